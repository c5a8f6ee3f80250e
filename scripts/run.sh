#!/usr/bin/env bash
# Sets up and runs the service locally: packages, build, a PostgreSQL cluster with the
# "dev" schema and sample rows, ODBC data source files, a sample configuration and its import
# folder with the sample files, then EWF_PROCESSES service processes (default: half the cores)
# behind nginx.
#   EWF_RUN_STATE  the folder of the cluster, the data source, logs (default /var/tmp/ewf_entities-dev)
#   EWF_RUN_BUILD  the build folder (default build)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$EWF_ROOT/scripts/lib/postgres.sh"
source "$EWF_ROOT/scripts/lib/odbc.sh"
source "$EWF_ROOT/scripts/lib/web.sh"

[ "$(id -u)" = 0 ] || die "run as root (packages, /etc/opt/quellmar, PostgreSQL as the postgres user)"
install_packages
STATE=${EWF_RUN_STATE:-/var/tmp/ewf_entities-dev}
BUILD=${EWF_RUN_BUILD:-$EWF_ROOT/build}
CONFIG=/etc/opt/quellmar/ewf_entities.json
PROCESSES=${EWF_PROCESSES:-$(($(nproc) / 2))}
((PROCESSES >= 1)) || PROCESSES=1

log "building $BUILD"
cmake_build "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEWF_BUILD_TESTS=OFF -DEWF_CONFIGURATION_PATH="$CONFIG"

DSN=EWF_DEV
DB=ewf_dev
ROLE=ewf
mkdir -p "$STATE"
chmod 755 "$STATE"

# The sample configuration is written only when none exists; its password is the role's.
if [ ! -f "$CONFIG" ]; then
  log "writing sample configuration $CONFIG"
  mkdir -p "$(dirname "$CONFIG")"
  # Filled in by the shell itself: a password on a command line (sed's) is readable by every
  # local user.
  sample=$(<"$EWF_ROOT/deploy/ewf_entities.sample.json")
  sample=${sample//@DSN@/"$DSN"}
  sample=${sample//@USER@/"$ROLE"}
  password=$(random_secret)
  umask 077
  printf '%s\n' "${sample//@PASSWORD@/"$password"}" >"$CONFIG"
  umask 022
  unset sample password
fi
DB_PASSWORD=$(sed -n 's/.*"datasource_password"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' "$CONFIG" | head -n 1)
[ -n "$DB_PASSWORD" ] || die "$CONFIG has no datasource_password to give the database role"
# Imports read only from the configured import folder: it gets copies of the sample files.
IMPORT_FOLDER=$(jq -r '.current_system.environment as $e | .[$e].import_folder // empty' "$CONFIG")
if [ -n "$IMPORT_FOLDER" ]; then
  mkdir -p "$IMPORT_FOLDER"
  cp "$EWF_ROOT"/db/samples/*.csv "$IMPORT_FOLDER/"
  log "import folder $IMPORT_FOLDER (with the sample files of db/samples)"
else
  log "$CONFIG names no \"import_folder\": every import is refused"
fi

SERVICE_PIDS=()
TAILS=()
cleanup() {
  nginx_stop "$STATE/nginx"
  service_stop
  pg_stop "$STATE/pg"
  for pid in "${TAILS[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 0' INT TERM

log "starting PostgreSQL"
pg_init "$STATE/pg"
PG_PORT=""
on_low_port PG_PORT pg_start "$STATE/pg" || die "PostgreSQL did not start (see $STATE/pg/postgres.log)"
pg_ensure_database "$STATE/pg" "$PG_PORT" "$DB" "$ROLE" "$DB_PASSWORD"
# A cluster kept from an earlier run keeps its rows while the schema files are unchanged; when
# they changed, the dev schema is made anew from them (with the sample rows).
SCHEMA_SUM=$(cat "$EWF_ROOT/db/schema.sql" "$EWF_ROOT/db/sample_data.sql" | sha256sum | cut -d' ' -f1)
if [ -z "$(pg_sql "$STATE/pg" "$PG_PORT" "$DB" -tA -c "SELECT 1 FROM pg_namespace WHERE nspname = 'dev'")" ] ||
   [ "$(cat "$STATE/schema.sum" 2>/dev/null)" != "$SCHEMA_SUM" ]; then
  log "loading the dev schema and sample rows"
  pg_load_schema "$STATE/pg" "$PG_PORT" "$DB" "$ROLE" dev "$EWF_ROOT/db/sample_data.sql"
  echo "$SCHEMA_SUM" >"$STATE/schema.sum"
fi
odbc_write "$STATE/odbc" "$DSN" "$PG_PORT" "$DB"
odbc_env "$STATE/odbc"
log "database $DB (schema dev) on 127.0.0.1:$PG_PORT, data source $DSN in $STATE/odbc"

# Standard output shows the configuration reports and the access log; standard error the log.
SOCKET=$STATE/service/fcgi.sock
mkdir -p "$STATE/service"
: >"$STATE/service/stdout.log"
: >"$STATE/service/stderr.log"
tail -n +1 -F "$STATE/service/stdout.log" 2>/dev/null &
TAILS+=($!)
tail -n +1 -F "$STATE/service/stderr.log" >&2 2>/dev/null &
TAILS+=($!)
service_start "$STATE/service" "$SOCKET" "$PROCESSES" "$BUILD/ewf_entities" || die "the service did not start"
# nginx keeps as many connections to the service open as there are processes.
HTTP_PORT=""
on_low_port HTTP_PORT nginx_start "$STATE/nginx" "$SOCKET" "$PROCESSES" || die "nginx did not start (see $STATE/nginx)"
echo "$HTTP_PORT" >"$STATE/http.port"
log "serving http://127.0.0.1:$HTTP_PORT/ with $PROCESSES service processes (try /api/doc); Ctrl-C stops"
while true; do sleep 3600 & wait $!; done
