#!/usr/bin/env bash
# Measures the monthly energy series ("items_monthly_energy") of one measuring point with a month
# of one-minute charge readings (44,640) as the service answers it (bench/bench_series.cpp: the
# request's whole path in process, Release), against the limit: psql running the same SELECT.
# Reports the time of a request and the process's peak RSS, and both as ratios to psql's.
# Uses the server of the environment's test stack (EWF_TEST_*), in the schema "dev" of its
# database, which the tests leave alone; without a stack it starts a throwaway PostgreSQL cluster
# (as root) and stops it at exit.
#   BENCH_REPETITIONS  repetitions of the benchmark and runs of the SELECT (default 5)
#   EWF_BENCH_BUILD    build directory (default build-bench, Release)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
source "$EWF_ROOT/scripts/lib/postgres.sh"
source "$EWF_ROOT/scripts/lib/odbc.sh"
source "$EWF_ROOT/scripts/lib/test_stack.sh"
source "$EWF_ROOT/bench/lib.sh"
source "$EWF_ROOT/bench/rest/lib.sh"

REPETITIONS=${BENCH_REPETITIONS:-5}
((REPETITIONS >= 1)) || die "BENCH_REPETITIONS must be 1 or more"
BUILD=${EWF_BENCH_BUILD:-$EWF_ROOT/build-bench}
BIN=$BUILD/bench/bench_series
# The environment the benchmark's configuration names, and so its schema.
SCHEMA=dev

bench_build "$BUILD" bench_series
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (run as root to install it)"
bench_work_and_stack bench-series
[ "$(id -u)" = 0 ] || die "not root: cannot lay out the schema $SCHEMA (pg_load_schema runs as postgres)"
export ODBCINI=${ODBCINI:-${ODBCSYSINI:-/etc}/odbc.ini}

# Measuring point 1 holds a month of one-minute readings of the index "Neutral" (each hour
# averaging 1295 W, so 31.08 kWh a day), the same month of "Line 1" readings, which the series
# leaves out, and a day of readings before and after the month.
log "laying out the schema $SCHEMA: 44,640 readings of March 2019 and 47,520 others"
cat >"$WORK/readings.sql" <<'SQL'
INSERT INTO enumerate (id, name, enumerate_id) VALUES (1, 'Reading index', NULL), (2, 'Line 1', 1), (5, 'Neutral', 1);
INSERT INTO measuring_point (id, name, comment) VALUES (1, 'Main board', 'benchmark');
INSERT INTO charge_unit (name, value, "timestamp", measuring_point_id, an_index_id)
SELECT 'bench', 1000 + 10 * (m % 60), timestamp '2019-03-01 00:00:00' + m * interval '1 minute', 1, i
  FROM generate_series(0, 44639) m, (VALUES (2), (5)) AS indexes (i);
INSERT INTO charge_unit (name, value, "timestamp", measuring_point_id, an_index_id)
SELECT 'bench', 500, timestamp '2019-02-28 00:00:00' + m * interval '1 minute', 1, 5
  FROM generate_series(0, 1439) m
UNION ALL
SELECT 'bench', 500, timestamp '2019-04-01 00:00:00' + m * interval '1 minute', 1, 5
  FROM generate_series(0, 1439) m;
ANALYZE charge_unit;
SQL
pg_load_schema "$EWF_TEST_PG_HOST" "$EWF_TEST_PG_PORT" "$EWF_TEST_DB_NAME" "$EWF_TEST_DB_USER" "$SCHEMA" \
  "$WORK/readings.sql"

LOAD=$(cut -d' ' -f1-3 /proc/loadavg)
log "the service: $REPETITIONS repetitions of the monthly series"
if ! (cd "$WORK" && EWF_BENCH_SELECT_FILE=$WORK/series.sql "$BIN" --benchmark_repetitions="$REPETITIONS" \
        --benchmark_out="$WORK/series.json" --benchmark_out_format=json >"$WORK/series.log" 2>&1); then
  tail -n 20 "$WORK/series.log" >&2
  die "the benchmark failed"
fi
SERVICE_MS=$(json_number "$WORK/series.json" BM_monthly_energy_series/real_time_median real_time)
ANSWER_BYTES=$(json_number "$WORK/series.json" BM_monthly_energy_series/real_time_median answer_bytes)
read -r SERVICE_PEAK SERVICE_BEFORE < <(sed -n 's/^bench_series: peak RSS \([0-9]*\) kB, \([0-9]*\) kB before.*/\1 \2/p' "$WORK/series.log")
[ -n "$SERVICE_MS" ] && [ -n "${SERVICE_PEAK:-}" ] || { cat "$WORK/series.log" >&2; die "no figures in the benchmark's output"; }

# psql reaches the server the way the data source does (TCP, with the password).
PG_HOST=$(dsn_value "$ODBCINI" "$EWF_TEST_DSN" Servername)
PG_HOST=${PG_HOST:-$EWF_TEST_PG_HOST}
pg_use_password_file "$WORK/pgpass" "$EWF_TEST_DB_PASSWORD"
export PGOPTIONS="-c search_path=$SCHEMA"
PSQL=(psql -X -q -h "$PG_HOST" -p "$EWF_TEST_PG_PORT" -U "$EWF_TEST_DB_USER" -d "$EWF_TEST_DB_NAME")
ROWS=$("${PSQL[@]}" -At -f "$WORK/series.sql" | wc -l)
# Every reading of the month but the one of 00:00:00, before the first instant.
[ "$ROWS" = 44639 ] || die "the series' SELECT gives $ROWS rows, not 44639"

log "the limit: psql running the same SELECT $REPETITIONS times on one connection"
{
  echo '\timing on'
  echo '\o /dev/null'
  for ((i = 0; i < REPETITIONS; i++)); do cat "$WORK/series.sql"; done
} >"$WORK/repeated.sql"
"${PSQL[@]}" -f "$WORK/repeated.sql" >"$WORK/psql.log"
PSQL_MS=$(sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' "$WORK/psql.log" | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
[ -n "$PSQL_MS" ] || { cat "$WORK/psql.log" >&2; die "no time in psql's output"; }
# Peak RSS of one psql process running the SELECT, and of one running SELECT 1.
peak_kb() { /usr/bin/time -f '%M' -o "$WORK/time.out" "$@" >/dev/null && tail -n 1 "$WORK/time.out"; }
PSQL_PEAK=$(peak_kb "${PSQL[@]}" -o /dev/null -f "$WORK/series.sql")
PSQL_BASE=$(peak_kb "${PSQL[@]}" -o /dev/null -c 'SELECT 1')

echo
echo "Monthly energy series, one measuring point, 44,640 one-minute charge readings (March 2019),"
echo "on $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC'), load average at start $LOAD"
awk -v s="$SERVICE_MS" -v p="$PSQL_MS" -v b="$ANSWER_BYTES" -v sp="$SERVICE_PEAK" -v sb="$SERVICE_BEFORE" \
    -v pp="$PSQL_PEAK" -v pb="$PSQL_BASE" -v n="$REPETITIONS" 'BEGIN {
  printf "  service, POST items_monthly_energy (in process)  %8.1f ms   median of %d; answer %d bytes\n", s, n, b
  printf "  limit: psql, the same SELECT, one connection     %8.1f ms   median of %d\n", p, n
  printf "  time, service / psql                             %8.2f\n", s / p
  printf "  peak RSS, service process                        %8.1f MB   (%.1f MB before its first series: +%.1f MB)\n", sp / 1024, sb / 1024, (sp - sb) / 1024
  printf "  peak RSS, psql process                           %8.1f MB   (%.1f MB for SELECT 1: +%.1f MB)\n", pp / 1024, pb / 1024, (pp - pb) / 1024
  printf "  peak RSS, service / psql                         %8.2f      (what the series adds: %.2f)\n", sp / pp, (sp - sb) / (pp - pb)
}'
