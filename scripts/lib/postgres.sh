# A PostgreSQL cluster of our own, run as the postgres user (initdb refuses root).
# shellcheck shell=bash

# pg_init DIR: a new cluster in DIR/data unless one is there.
pg_init() {
  local dir=$1
  mkdir -p "$dir"
  chmod 755 "$dir"
  chown postgres:postgres "$dir"
  [ -f "$dir/data/PG_VERSION" ] && return 0
  runuser -u postgres -- "$PG_BIN/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 >/dev/null
}

# pg_start DIR PORT
pg_start() {
  local dir=$1 port=$2
  runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off" start >/dev/null
}

pg_stop() {
  local dir=$1
  [ -f "$dir/data/postmaster.pid" ] || return 0
  runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
}

# pg_sql DIR PORT DATABASE [psql options...]: psql over the cluster's socket as postgres.
pg_sql() {
  local dir=$1 port=$2 db=$3; shift 3
  PGOPTIONS="-c client_min_messages=warning" runuser -u postgres -- \
    psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -d "$db" "$@"
}

# pg_ensure_database DIR PORT DATABASE ROLE PASSWORD
pg_ensure_database() {
  local dir=$1 port=$2 db=$3 role=$4 password=$5
  # The password goes to psql on its standard input, as an SQL literal (quotes doubled): on a
  # command line every local user could read it (ps).
  {
    cat <<'SQL'
SELECT format('CREATE ROLE %I LOGIN', :'role')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') \gexec
SQL
    printf 'ALTER ROLE :"role" PASSWORD %s;\n' "$(sql_literal "$password")"
  } | pg_sql "$dir" "$port" postgres -v role="$role"
  if [ -z "$(pg_sql "$dir" "$port" postgres -tA -c "SELECT 1 FROM pg_database WHERE datname = '$db'")" ]; then
    pg_sql "$dir" "$port" postgres -c "CREATE DATABASE \"$db\" OWNER \"$role\""
  fi
}

# sql_literal TEXT: TEXT as an SQL string literal ('...', quotes doubled; standard strings, so a
# backslash is itself).
sql_literal() {
  local quote="'"
  printf "'%s'" "${1//$quote/$quote$quote}"
}

# pg_use_password_file FILE PASSWORD: the psql and pgbench that this shell starts read PASSWORD
# from FILE (mode 0600, for any server, database and role), not from a command line or their
# environment.
pg_use_password_file() {
  local file=$1 password=$2
  password=${password//\\/\\\\}
  password=${password//:/\\:}
  (umask 077 && printf '*:*:*:*:%s\n' "$password" >"$file")
  export PGPASSFILE=$file
}

# pg_start_with_database DIR DATABASE ROLE: a cluster in DIR started on a free low port, with
# DATABASE owned by ROLE and a new random password for ROLE; the port is left in PG_PORT, the
# password in DB_PASSWORD.
pg_start_with_database() {
  local dir=$1 db=$2 role=$3
  pg_init "$dir"
  PG_PORT=""
  on_low_port PG_PORT pg_start "$dir" || die "PostgreSQL did not start (see $dir/postgres.log)"
  DB_PASSWORD=$(random_secret)
  pg_ensure_database "$dir" "$PG_PORT" "$db" "$role" "$DB_PASSWORD"
}

# pg_load_schema DIR PORT DATABASE ROLE SCHEMA [DATA_FILE...]: drop and re-create SCHEMA.
pg_load_schema() {
  local dir=$1 port=$2 db=$3 role=$4 schema=$5; shift 5
  pg_sql "$dir" "$port" "$db" -c "DROP SCHEMA IF EXISTS \"$schema\" CASCADE" \
    -c "CREATE SCHEMA \"$schema\" AUTHORIZATION \"$role\""
  local file
  for file in "$EWF_ROOT/db/schema.sql" "$@"; do
    PGOPTIONS="-c search_path=$schema" runuser -u postgres -- \
      psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -d "$db" -U "$role" -f "$file" >/dev/null
  done
}
