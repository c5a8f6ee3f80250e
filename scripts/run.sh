#!/usr/bin/env bash
# Sets up and runs the service locally: packages, build, a PostgreSQL cluster with the
# "dev" schema and sample rows, ODBC data source files and a sample configuration.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$EWF_ROOT/scripts/lib/postgres.sh"
source "$EWF_ROOT/scripts/lib/odbc.sh"
source "$EWF_ROOT/scripts/lib/web.sh"

[ "$(id -u)" = 0 ] || die "run as root (packages, /etc/opt/quellmar, PostgreSQL as the postgres user)"
install_packages
log "building"
cmake_build "$EWF_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEWF_BUILD_TESTS=OFF

STATE=/var/tmp/ewf_entities-dev
CONFIG=/etc/opt/quellmar/ewf_entities.json
DSN=EWF_DEV
DB=ewf_dev
ROLE=ewf
mkdir -p "$STATE"
chmod 755 "$STATE"

# The sample configuration is written only when none exists; its password is the role's.
if [ ! -f "$CONFIG" ]; then
  log "writing sample configuration $CONFIG"
  mkdir -p "$(dirname "$CONFIG")"
  umask 077
  sed -e "s|@DSN@|$DSN|" -e "s|@USER@|$ROLE|" -e "s|@PASSWORD@|$(random_secret)|" \
    "$EWF_ROOT/deploy/ewf_entities.sample.json" >"$CONFIG"
  umask 022
fi
DB_PASSWORD=$(sed -n 's/.*"datasource_password"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' "$CONFIG" | head -n 1)
[ -n "$DB_PASSWORD" ] || die "$CONFIG has no datasource_password to give the database role"

SERVICE_PID=
cleanup() {
  nginx_stop "$STATE/nginx"
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  pg_stop "$STATE/pg"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

log "starting PostgreSQL"
pg_init "$STATE/pg"
PG_PORT=$(free_port 55432)
pg_start "$STATE/pg" "$PG_PORT"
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
FCGI_PORT=$(free_port 9000)
HTTP_PORT=$(free_port 8080)
service_start "$STATE/service" "$FCGI_PORT" "$EWF_ROOT/build/ewf_entities"
nginx_start "$STATE/nginx" "$HTTP_PORT" "$FCGI_PORT"
log "serving http://127.0.0.1:$HTTP_PORT/ (try /api/doc); Ctrl-C stops"
while true; do sleep 3600 & wait $!; done
