#!/usr/bin/env bash
# Measures the import of a year of 15-minute three-phase meter readings (35,040 rows, 385,440
# readings) into one measuring point through the real service behind nginx, against the limit:
# psql replaying the same INSERT ... ON CONFLICT DO NOTHING statements over one connection.
# Targets: the import takes at most 2 times the limit's time, and the service's peak resident
# memory is at most 5 times the size of its answer (which lists every reading).
# Runs as root on a throwaway PostgreSQL cluster of its own, stopped at exit with everything else
# it started.
#   BENCH_RUNS              measurements of each (default 1)
#   EWF_BENCH_IMPORT_BUILD  build directory (default build-bench-import, Release)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
source "$EWF_ROOT/scripts/lib/postgres.sh"
source "$EWF_ROOT/scripts/lib/odbc.sh"
source "$EWF_ROOT/scripts/lib/web.sh"
source "$EWF_ROOT/scripts/lib/test_stack.sh"
source "$EWF_ROOT/bench/rest/lib.sh"

RUNS=${BENCH_RUNS:-1}
BUILD=${EWF_BENCH_IMPORT_BUILD:-$EWF_ROOT/build-bench-import}
CONFIGURATION=$BUILD/etc/ewf_entities.json
READINGS=385440
TIME_TARGET=2
MEMORY_TARGET=5

[ "$(id -u)" = 0 ] || die "run as root (packages, the PostgreSQL cluster as the postgres user)"
install_packages
build_target "$BUILD" ewf_entities -DCMAKE_BUILD_TYPE=Release -DEWF_BUILD_TESTS=OFF \
  -DEWF_CONFIGURATION_PATH="$CONFIGURATION"

WORK=$(mktemp -d /var/tmp/ewf-bench-import.XXXXXX)
chmod 755 "$WORK"
NGINX_DIR=""
SERVICE_PIDS=()
cleanup() {
  set +e
  [ -n "$NGINX_DIR" ] && nginx_stop "$NGINX_DIR"
  service_stop
  [ -d "$WORK/stack/pg" ] && pg_stop "$WORK/stack/pg"
  rm -rf "$WORK"
}
trap cleanup EXIT

log "starting a throwaway PostgreSQL cluster"
test_stack_start "$WORK/stack" >"$WORK/stack.log" 2>&1 || { cat "$WORK/stack.log" >&2; die "no cluster"; }
# psql reaches the server as the service's data source does: TCP, with the password.
pg_use_password_file "$WORK/pgpass" "$EWF_TEST_DB_PASSWORD"
pg_client() {
  PGOPTIONS="-c client_min_messages=warning -c search_path=test" \
    psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$EWF_TEST_PG_PORT" -U "$EWF_TEST_DB_USER" "$@" "$EWF_TEST_DB_NAME"
}
empty_tables() {
  pg_client -c "TRUNCATE charge_unit, tension_unit, current_unit, energy_unit, event, event_entity" -c "VACUUM ANALYZE"
}
pg_client <<'SQL'
INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Reading index',NULL),(2,'Line 1',1),(3,'Line 2',1),
  (4,'Line 3',1),(5,'Neutral',1),(6,'Event status',NULL),(7,'info',6),(8,'warn',6);
INSERT INTO measuring_point (id, name, comment) VALUES (1,'Main board','bench');
SQL

FILE=$WORK/year.csv
awk -f "$EWF_ROOT/bench/import/year_file.awk" >"$FILE"
# The label that the service writes, with a time of the same length.
LABEL="imported:$(date -u +%Y-%m-%dT%H:%M:%SZ) measuring_point:1 fn: $FILE"
awk -v statements="$LABEL" -f "$EWF_ROOT/bench/import/year_file.awk" >"$WORK/statements.sql"
[ "$(grep -c '^INSERT' "$WORK/statements.sql")" = "$READINGS" ] || die "the statements are not $READINGS"

write_configuration "$CONFIGURATION" "$WORK/service/logs/ewf_entities.log" "$EWF_TEST_DSN" \
  "$EWF_TEST_DB_USER" "$EWF_TEST_DB_PASSWORD"
SOCKET=$WORK/fcgi.sock
NGINX_DIR=$WORK/nginx
# An import of a year answers after longer than nginx waits by default.
sed 's|^\([[:space:]]*\)fastcgi_pass ewf_entities;|&\n\1fastcgi_read_timeout 600s;|' \
  "$EWF_ROOT/deploy/nginx.conf.template" >"$WORK/nginx.conf.template"
on_low_port HTTP_PORT nginx_start_from "$WORK/nginx.conf.template" "$NGINX_DIR" "$SOCKET" 1 ||
  die "nginx did not start (see $NGINX_DIR/error.log)"

now() { date +%s.%N; }
LOAD=$(cut -d' ' -f1-3 /proc/loadavg)
results=()
for ((run = 1; run <= RUNS; run++)); do
  empty_tables
  log "run $run: limit, psql replaying $READINGS statements over one connection"
  start=$(now)
  pg_client -f "$WORK/statements.sql" >/dev/null
  limit=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')

  empty_tables
  # A new service process each run, so that its peak memory is this import's.
  service_start "$WORK/service" "$SOCKET" 1 "$BUILD/ewf_entities" || die "the service did not start"
  log "run $run: the service importing the file"
  start=$(now)
  status=$(curl -s -o "$WORK/answer.json" -w '%{http_code}' --max-time 900 \
    -d "{\"action\":{\"feature\":\"import_from_zem_csv_schneider_pm5500_csv\",\"arg1\":\"$FILE\",\"arg2\":\"1\"}}" \
    "http://127.0.0.1:$HTTP_PORT/measuring_point")
  service=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
  peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/${SERVICE_PIDS[0]}/status")
  service_stop
  [ "$status" = 200 ] || { head -c 2000 "$WORK/answer.json" >&2; die "the import answered $status"; }
  stored=$(pg_client -At -c "SELECT (SELECT count(*) FROM charge_unit) + (SELECT count(*) FROM tension_unit) + \
    (SELECT count(*) FROM current_unit)")
  [ "$stored" = "$READINGS" ] || die "the import stored $stored readings, not $READINGS"
  answer=$(stat -c %s "$WORK/answer.json")
  results+=("$limit $service $peak_kb $answer")
done

echo "Import of 35,040 three-phase rows ($READINGS readings), $(date -u '+%Y-%m-%d %H:%M UTC'), load average at start $LOAD"
for result in "${results[@]}"; do
  awk -v tt="$TIME_TARGET" -v mt="$MEMORY_TARGET" '{
    time_ratio = $2 / $1; memory_ratio = $3 * 1024 / $4
    printf "  limit (psql) %.1f s, service %.1f s: time ratio %.2f (target <= %d): %s\n", $1, $2, time_ratio, tt,
      time_ratio <= tt ? "MET" : "NOT MET"
    printf "  peak RSS %.1f MB, answer %.1f MB: memory ratio %.2f (target <= %d): %s\n", $3 / 1024, $4 / 1048576,
      memory_ratio, mt, memory_ratio <= mt ? "MET" : "NOT MET"
  }' <<<"$result"
done
