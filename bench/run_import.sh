#!/usr/bin/env bash
# Measures the import of a year of 15-minute three-phase meter readings (35,040 rows, 385,440
# readings) into one measuring point through the real service behind nginx, against the limit:
# psql replaying the same INSERT ... ON CONFLICT DO NOTHING statements over one connection.
# Targets: the import takes at most 2 times the limit's time; the service's peak resident
# memory is at most 5 times the size of its answer (which lists every reading); a third import
# of the file in the same process leaves its resident memory at most 5% of that peak above where
# the second left it (an import holds nothing once its request ends); after the imports the
# process's resident memory is back within 10% of the peak's growth above where it was before
# them (the service gives freed memory back after a large request); and the largest import
# allowed of each kind ("import_max_readings", 1,000,000 readings by default: 90,909 three-phase
# rows of 11 readings, or 1,000,000 rows of a platform export of one reading each) answers within
# the time nginx waits for the service (fastcgi_read_timeout of deploy/nginx.conf.template). It
# also prints the peak resident memory per reading with the largest label that an import writes
# into every reading's name (a path of 1,024 bytes, a key of 11 characters), for three-phase rows
# and for as many platform rows (each platform reading carries a copy of the label of its own).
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
HELD_TARGET_PERCENT=5
RETURNED_TARGET_PERCENT=10
# The largest imports allowed: the readings bound, in whole three-phase rows, and in platform
# rows of one reading each.
MAX_READINGS=1000000
LARGEST_ROWS=$((MAX_READINGS / 11))
LARGEST_READINGS=$((LARGEST_ROWS * 11))
PLATFORM_ROWS=$MAX_READINGS
# How long nginx waits for the service's answer (its own default when the template says nothing).
WAIT=$(sed -n 's/^[[:space:]]*fastcgi_read_timeout[[:space:]]*\([0-9]*\)s\{0,1\};.*/\1/p' \
  "$EWF_ROOT/deploy/nginx.conf.template" | head -n 1)
WAIT=${WAIT:-60}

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
# The project's tables: a VACUUM of the whole database would warn about each shared catalog,
# which only a superuser may vacuum.
TABLES=$(sed -n 's/^CREATE TABLE \([a-z_]*\).*/\1/p' "$EWF_ROOT/db/schema.sql" | paste -sd, - | sed 's/,/, /g')
[ -n "$TABLES" ] || die "no table in db/schema.sql"
empty_tables() {
  pg_client -c "TRUNCATE charge_unit, tension_unit, current_unit, energy_unit, event, event_entity" \
    -c "VACUUM ANALYZE $TABLES"
}
pg_client <<'SQL'
INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Reading index',NULL),(2,'Line 1',1),(3,'Line 2',1),
  (4,'Line 3',1),(5,'Neutral',1),(6,'Event status',NULL),(7,'info',6),(8,'warn',6);
INSERT INTO measuring_point (id, name, comment) VALUES (1,'Main board','bench');
SQL

# The service reads import files only inside its import folder: the work folder, so that the
# file's path, which every reading's name carries into the answer, stays as short as before.
IMPORTS=$WORK
FILE=$IMPORTS/year.csv
LARGEST=$IMPORTS/largest.csv
LARGEST_PLATFORM=$IMPORTS/largest_platform.csv
awk -f "$EWF_ROOT/bench/import/year_file.awk" >"$FILE"
awk -v rows="$LARGEST_ROWS" -f "$EWF_ROOT/bench/import/year_file.awk" >"$LARGEST"
awk -v platform=1 -v rows="$PLATFORM_ROWS" -f "$EWF_ROOT/bench/import/year_file.awk" >"$LARGEST_PLATFORM"
# The same file at a path of the longest length an import takes (1,024 bytes), imported with a key
# of the longest length (11 characters): the largest label, which every reading's name carries;
# beside it, as many readings in platform rows. Copies, not hard links: the service refuses a file
# with more than one link.
LONG_DIR=$IMPORTS
while ((${#LONG_DIR} + 201 + 10 < 1024)); do LONG_DIR+=/$(printf 'd%.0s' $(seq 200)); done
LONG_DIR+=/$(printf 'e%.0s' $(seq $((1024 - ${#LONG_DIR} - 10))))
mkdir -p "$LONG_DIR"
LONG_FILE=$LONG_DIR/year.csv
LONG_PLATFORM_FILE=$LONG_DIR/plat.csv
cp "$FILE" "$LONG_FILE"
awk -v platform=1 -v rows="$READINGS" -f "$EWF_ROOT/bench/import/year_file.awk" >"$LONG_PLATFORM_FILE"
for long_path in "$LONG_FILE" "$LONG_PLATFORM_FILE"; do
  [ "${#long_path}" = 1024 ] || die "the long path has ${#long_path} bytes, not 1024"
done
LONG_KEY=00000000001
# The label that the service writes, with a time of the same length.
LABEL="imported:$(date -u +%Y-%m-%dT%H:%M:%SZ) measuring_point:1 fn: $FILE"
awk -v statements="$LABEL" -f "$EWF_ROOT/bench/import/year_file.awk" >"$WORK/statements.sql"
[ "$(grep -c '^INSERT' "$WORK/statements.sql")" = "$READINGS" ] || die "the statements are not $READINGS"

write_configuration "$CONFIGURATION" "$WORK/service/logs/ewf_entities.log" "$EWF_TEST_DSN" \
  "$EWF_TEST_DB_USER" "$EWF_TEST_DB_PASSWORD" "$IMPORTS"
SOCKET=$WORK/fcgi.sock
NGINX_DIR=$WORK/nginx
# The benchmark's nginx waits longer than the deployed one, so that an import slower than the
# deployed wait is still measured, and compared with that wait below.
sed -e '/^[[:space:]]*fastcgi_read_timeout/d' \
  -e 's|^\([[:space:]]*\)fastcgi_pass ewf_entities;|&\n\1fastcgi_read_timeout 1800s;|' \
  "$EWF_ROOT/deploy/nginx.conf.template" >"$WORK/nginx.conf.template"
on_low_port HTTP_PORT nginx_start_from "$WORK/nginx.conf.template" "$NGINX_DIR" "$SOCKET" 1 ||
  die "nginx did not start (see $NGINX_DIR/error.log)"

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
# status_kb NAME: the field NAME (VmRSS, VmHWM) of the service process, in kB.
status_kb() { awk -v name="$1:" '$1 == name { print $2 }' "/proc/${SERVICE_PIDS[0]}/status"; }
# The service's resident memory once it is done with the requests before: the process gives freed
# memory back after it has sent an answer, and serves one request at a time, so a small request
# answered after them shows the process as a next request finds it.
settled_rss_kb() {
  curl -s -o /dev/null "http://127.0.0.1:$HTTP_PORT/measuring_point/1"
  status_kb VmRSS
}
# The peak of the service's resident memory counts from now on (as root).
reset_peak() { echo 5 >"/proc/${SERVICE_PIDS[0]}/clear_refs"; }
# import_file PATH ANSWER [FEATURE] [KEY]: the import of PATH (three-phase unless FEATURE says
# another kind) into measuring point 1 (KEY, when given, spells its key) through nginx, its
# answer in ANSWER; dies unless 200.
import_file() {
  local status feature=${3:-import_from_zem_csv_schneider_pm5500_csv} key=${4:-1}
  status=$(curl -s -o "$2" -w '%{http_code}' --max-time 1800 \
    -d "{\"action\":{\"feature\":\"$feature\",\"arg1\":\"$1\",\"arg2\":\"$key\"}}" \
    "http://127.0.0.1:$HTTP_PORT/measuring_point")
  [ "$status" = 200 ] || { head -c 2000 "$2" >&2; die "the import of $1 answered $status"; }
}
# label_peak PATH [FEATURE]: the peak resident memory (kB) of the import of PATH with the largest
# key into emptied tables, and the size of its answer (bytes).
label_peak() {
  empty_tables
  reset_peak
  import_file "$1" "$WORK/long.json" "${2:-}" "$LONG_KEY"
  echo "$(status_kb VmHWM) $(stat -c %s "$WORK/long.json")"
  settled_rss_kb >/dev/null
}
stored_readings() {
  pg_client -At -c "SELECT (SELECT count(*) FROM charge_unit) + (SELECT count(*) FROM tension_unit) + \
    (SELECT count(*) FROM current_unit)"
}
LOAD=$(cut -d' ' -f1-3 /proc/loadavg)
results=()
for ((run = 1; run <= RUNS; run++)); do
  empty_tables
  log "run $run: limit, psql replaying $READINGS statements over one connection"
  start=$(now)
  pg_client -f "$WORK/statements.sql" >/dev/null
  limit=$(since "$start")

  empty_tables
  # A new service process each run, so that its peak memory is this import's.
  service_start "$WORK/service" "$SOCKET" 1 "$BUILD/ewf_entities" || die "the service did not start"
  # The process has served a request before the first import, as a serving process has.
  curl -s -o /dev/null "http://127.0.0.1:$HTTP_PORT/measuring_point/1"
  rss_before=$(status_kb VmRSS)
  log "run $run: the service importing the file"
  start=$(now)
  import_file "$FILE" "$WORK/answer.json"
  service=$(since "$start")
  peak_kb=$(status_kb VmHWM)
  rss_first=$(settled_rss_kb)
  stored=$(stored_readings)
  [ "$stored" = "$READINGS" ] || die "the import stored $stored readings, not $READINGS"
  # A third import grows the process only by what an import keeps past its request.
  log "run $run: the same file twice again, in the same process"
  import_file "$FILE" "$WORK/again.json"
  rss_second=$(settled_rss_kb)
  import_file "$FILE" "$WORK/again.json"
  rss_third=$(settled_rss_kb)
  answer=$(stat -c %s "$WORK/answer.json")

  log "run $run: the file at a path of 1,024 bytes with a key of 11 characters (the largest label)"
  long=$(label_peak "$LONG_FILE")
  log "run $run: $READINGS platform rows with the largest label"
  long_platform=$(label_peak "$LONG_PLATFORM_FILE" import_from_abb_csv)

  empty_tables
  log "run $run: the largest three-phase import allowed, $LARGEST_READINGS readings"
  reset_peak
  start=$(now)
  import_file "$LARGEST" "$WORK/largest.json"
  largest=$(since "$start")
  peak_largest_kb=$(status_kb VmHWM)
  stored=$(stored_readings)
  [ "$stored" = "$LARGEST_READINGS" ] || die "the largest import stored $stored readings, not $LARGEST_READINGS"

  empty_tables
  log "run $run: the largest platform import allowed, $PLATFORM_ROWS readings"
  reset_peak
  start=$(now)
  import_file "$LARGEST_PLATFORM" "$WORK/largest.json" import_from_abb_csv
  largest_platform=$(since "$start")
  peak_platform_kb=$(status_kb VmHWM)
  rss_largest=$(settled_rss_kb)
  service_stop
  stored=$(stored_readings)
  [ "$stored" = "$PLATFORM_ROWS" ] || die "the largest platform import stored $stored readings, not $PLATFORM_ROWS"
  results+=("$limit $service $peak_kb $answer $rss_before $rss_first $rss_second $rss_third $largest \
$largest_platform $rss_largest $peak_largest_kb $peak_platform_kb $long $long_platform")
done

echo "Import of 35,040 three-phase rows ($READINGS readings), $(date -u '+%Y-%m-%d %H:%M UTC'), load average at start $LOAD"
for result in "${results[@]}"; do
  awk -v tt="$TIME_TARGET" -v mt="$MEMORY_TARGET" -v ht="$HELD_TARGET_PERCENT" -v rt="$RETURNED_TARGET_PERCENT" \
    -v wait="$WAIT" -v largest_readings="$LARGEST_READINGS" -v largest_rows="$LARGEST_ROWS" \
    -v platform_rows="$PLATFORM_ROWS" -v readings="$READINGS" '
  function against_wait(kind, readings, rows, seconds, peak_kb) {
    printf "  largest %s import allowed (%d readings, %d rows) %.1f s against the web server'\''s wait of %d s: %s\n",
      kind, readings, rows, seconds, wait, seconds < wait ? "MET" : "NOT MET"
    printf "    its peak RSS %.1f MB\n", peak_kb / 1024
  }
  {
    time_ratio = $2 / $1; memory_ratio = $3 * 1024 / $4
    printf "  limit (psql) %.1f s, service %.1f s: time ratio %.2f (target <= %d): %s\n", $1, $2, time_ratio, tt,
      time_ratio <= tt ? "MET" : "NOT MET"
    printf "  peak RSS %.1f MB, answer %.1f MB: memory ratio %.2f (target <= %d): %s\n", $3 / 1024, $4 / 1048576,
      memory_ratio, mt, memory_ratio <= mt ? "MET" : "NOT MET"
    held = $8 - $7
    printf "  service RSS before the import %.1f MB, after it %.1f MB, after a second and a third import of the file %.1f and %.1f MB (each once the service has answered a next request):\n", \
      $5 / 1024, $6 / 1024, $7 / 1024, $8 / 1024
    printf "    held by the third import %+.1f MB, %.1f%% of the peak (target <= %d%%): %s\n", held / 1024,
      100 * held / $3, ht, 100 * held / $3 <= ht ? "MET" : "NOT MET"
    returned = 100 * ($8 - $5) / ($3 - $5)
    printf "    after the imports %+.1f MB above before, %.1f%% of the peak'\''s growth of %.1f MB (target <= %d%%): %s\n",
      ($8 - $5) / 1024, returned, ($3 - $5) / 1024, rt, returned <= rt ? "MET" : "NOT MET"
    printf "  peak RSS per reading %d bytes; with the largest label (a path of 1,024 bytes, a key of 11 characters) %d bytes (peak %.1f MB, answer %.1f MB)\n",
      ($3 - $5) * 1024 / readings, ($14 - $5) * 1024 / readings, $14 / 1024, $15 / 1048576
    printf "  peak RSS per reading with the largest label in %d platform rows %d bytes (peak %.1f MB, answer %.1f MB)\n",
      readings, ($16 - $5) * 1024 / readings, $16 / 1024, $17 / 1048576
    against_wait("three-phase", largest_readings, largest_rows, $9, $12)
    against_wait("platform", platform_rows, platform_rows, $10, $13)
    printf "  service RSS after the largest imports %.1f MB\n", $11 / 1024
  }' <<<"$result"
done
