#!/usr/bin/env bash
# Measures the database cycle of one request (connect with schema, one one-row SELECT,
# disconnect) through our layer, with unixODBC pooling and without, against the limit: the same
# statements over one persistent connection (pgbench). Uses the test stack of the environment
# (EWF_TEST_*); without one it starts a throwaway PostgreSQL cluster and stops it at exit.
#   BENCH_SECONDS   seconds per measurement (default 5)
#   EWF_BENCH_BUILD build directory (default build-bench, Release)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
source "$EWF_ROOT/scripts/lib/postgres.sh"
source "$EWF_ROOT/scripts/lib/odbc.sh"
source "$EWF_ROOT/scripts/lib/test_stack.sh"
source "$EWF_ROOT/bench/lib.sh"

SECONDS_PER_RUN=${BENCH_SECONDS:-5}
BUILD=${EWF_BENCH_BUILD:-$EWF_ROOT/build-bench}
BIN=$BUILD/bench/bench_connection
# The environment the configuration names is "test", and so is its schema.
SCHEMA=test
CHECK_CYCLES=20

bench_build "$BUILD" bench_connection
bench_work_and_stack bench

# Pooling is the driver manager's, read from odbcinst.ini: one copy says Yes, one says No.
# The data sources stay where they are (ODBCINI), only ODBCSYSINI changes between the runs.
SOURCE_SYSINI=${ODBCSYSINI:-/etc}
export ODBCINI=${ODBCINI:-$SOURCE_SYSINI/odbc.ini}
[ -f "$SOURCE_SYSINI/odbcinst.ini" ] || die "no $SOURCE_SYSINI/odbcinst.ini"

# odbcinst_with_pooling VALUE: the stack's odbcinst.ini with [ODBC] Pooling = VALUE.
odbcinst_with_pooling() {
  local value=$1 file=$SOURCE_SYSINI/odbcinst.ini
  grep -qi '^[[:space:]]*\[ODBC\]' "$file" || printf '[ODBC]\nPooling = %s\n\n' "$value"
  awk -v value="$value" '
    /^[[:space:]]*\[/ {
      if (in_odbc && !done) { print "Pooling = " value; done = 1 }
      in_odbc = (toupper($0) ~ /^[[:space:]]*\[ODBC\]/)
      print; next
    }
    in_odbc && tolower($0) ~ /^[[:space:]]*pooling[[:space:]]*=/ {
      if (!done) print "Pooling = " value
      done = 1; next
    }
    { print }
    END { if (in_odbc && !done) print "Pooling = " value }
  ' "$file"
}
for variant in pooled:Yes unpooled:No; do
  mkdir -p "$WORK/${variant%%:*}"
  odbcinst_with_pooling "${variant#*:}" >"$WORK/${variant%%:*}/odbcinst.ini"
done

# pgbench and psql reach the server the way the data source does (TCP, with the password),
# so that the limit has the same transport as the measured cycle.
dsn_server() {
  awk -v dsn="[$EWF_TEST_DSN]" '
    /^[[:space:]]*\[/ { here = ($1 == dsn); next }
    here && tolower($0) ~ /^[[:space:]]*servername[[:space:]]*=/ { sub(/^[^=]*=[[:space:]]*/, ""); sub(/[[:space:]]*$/, ""); print; exit }
  ' "$ODBCINI" 2>/dev/null
}
PG_HOST=$(dsn_server)
PG_HOST=${PG_HOST:-$EWF_TEST_PG_HOST}
pg_use_password_file "$WORK/pgpass" "$EWF_TEST_DB_PASSWORD"
pg_client() {
  "$@" -h "$PG_HOST" -p "$EWF_TEST_PG_PORT" -U "$EWF_TEST_DB_USER" "$EWF_TEST_DB_NAME"
}
# Sessions the server has opened so far (each psql adds its own once it has ended).
server_sessions() {
  sleep 1  # a backend counts its session when it ends
  pg_client psql -X -At -c "SELECT sessions FROM pg_stat_database WHERE datname = current_database()"
}

json_context() {
  sed -n "s/^ *\"$2\": \"\\(.*\\)\",\\{0,1\\}$/\\1/p" "$1" | head -n 1
}

# run_cycle NAME FILTER: one run of the binary under the named odbcinst.ini.
run_cycle() {
  local name=$1 filter=$2 before after
  log "measuring the connection cycle, $name (${SECONDS_PER_RUN}s)"
  before=$(server_sessions)
  if ! (cd "$WORK" && ODBCSYSINI=$WORK/$name "$BIN" --benchmark_filter="$filter" \
          --benchmark_min_time="$SECONDS_PER_RUN" --benchmark_out="$WORK/$name.json" \
          --benchmark_out_format=json >"$WORK/$name.log" 2>&1); then
    tail -n 20 "$WORK/$name.log" >&2
    die "the $name run failed"
  fi
  after=$(server_sessions)
  # The first psql's session is in the difference.
  echo $((after - before - 1)) >"$WORK/$name.sessions"
  sed -n 's/^bench_connection: \([0-9]*\) connection cycles in all$/\1/p' "$WORK/$name.log" >"$WORK/$name.cycles"
}
# Other work on the machine shows in the figures: the report gives the load it started under.
LOAD=$(cut -d' ' -f1-3 /proc/loadavg)
run_cycle pooled 'BM_connection_cycle|BM_kept_connection'

# The limit right after the pooled run: the target compares the two, and the load of the machine
# changes over a minute.
log "measuring the limit: pgbench, one persistent connection (${SECONDS_PER_RUN}s)"
printf 'SET search_path TO %s;\nSELECT 1;\n' "$SCHEMA" >"$WORK/cycle.sql"
pg_client "$PG_BIN/pgbench" -n -c 1 -T "$SECONDS_PER_RUN" -f "$WORK/cycle.sql" >"$WORK/pgbench.log" 2>&1 ||
  { cat "$WORK/pgbench.log" >&2; die "pgbench failed"; }
LIMIT=$(sed -n 's/^tps = \([0-9.]*\) (without initial connection time)$/\1/p' "$WORK/pgbench.log")
[ -n "$LIMIT" ] || { cat "$WORK/pgbench.log" >&2; die "no tps in the pgbench output"; }

run_cycle unpooled 'BM_connection_cycle'

# For the unpooled figure: the same with a new connection per transaction (what a bare log-in costs).
log "measuring pgbench with a new connection per transaction (${SECONDS_PER_RUN}s)"
pg_client "$PG_BIN/pgbench" -n -C -c 1 -T "$SECONDS_PER_RUN" -f "$WORK/cycle.sql" >"$WORK/pgbench-C.log" 2>&1 ||
  { cat "$WORK/pgbench-C.log" >&2; die "pgbench -C failed"; }
CONNECTING=$(sed -n 's/^tps = \([0-9.]*\) (including reconnection times)$/\1/p' "$WORK/pgbench-C.log")

POOLED=$(json_number "$WORK/pooled.json" BM_connection_cycle cycles_per_s)
UNPOOLED=$(json_number "$WORK/unpooled.json" BM_connection_cycle cycles_per_s)
KEPT=$(json_number "$WORK/pooled.json" BM_kept_connection statements_per_s)
[ -n "$POOLED" ] && [ -n "$UNPOOLED" ] || die "a run reported no rate (see its log)"

report_line() {  # NAME: how many server backends and sessions the run used
  local name=$1 backends
  backends=$(json_context "$WORK/$name.json" "backends_in_${CHECK_CYCLES}_cycles")
  printf '%s backend(s) in %s checked cycles; %s server sessions for %s cycles' \
    "$backends" "$CHECK_CYCLES" "$(cat "$WORK/$name.sessions")" "$(cat "$WORK/$name.cycles")"
}

echo
echo "Database connection cycle (connect + schema, SELECT 1, disconnect) on $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC'), load average at start $LOAD"
awk -v p="$POOLED" -v u="$UNPOOLED" -v l="$LIMIT" -v k="$KEPT" -v c="$CONNECTING" -v rp="$(report_line pooled)" -v ru="$(report_line unpooled)" -v host="$PG_HOST" 'BEGIN {
  printf "  pooled cycle (unixODBC pooling)     %10.1f cycles/s   [%s]\n", p, rp
  printf "  unpooled cycle (Pooling = No)       %10.1f cycles/s   [%s]\n", u, ru
  printf "  limit: pgbench, one connection      %10.1f tps        [SET search_path; SELECT 1 over %s]\n", l, host
  if (k != "") printf "  (kept connection through our layer %10.1f statement pairs/s)\n", k
  if (c != "") printf "  (pgbench, new connection each      %10.1f tps)\n", c
  printf "  pooled/limit   %.3f\n", p / l
  printf "  unpooled/limit %.3f\n", u / l
  printf "  pooled/unpooled %.1f\n", p / u
  printf "  target pooled >= half the limit: %s\n", (p >= l / 2) ? "MET" : "NOT MET"
}'

# The two runs must really differ: one backend for every pooled cycle, one per unpooled cycle.
pooled_backends=$(json_context "$WORK/pooled.json" "backends_in_${CHECK_CYCLES}_cycles")
unpooled_backends=$(json_context "$WORK/unpooled.json" "backends_in_${CHECK_CYCLES}_cycles")
[ "$pooled_backends" = 1 ] || log "WARNING: the pooled run used $pooled_backends backends in $CHECK_CYCLES cycles: not pooled"
[ "$unpooled_backends" = "$CHECK_CYCLES" ] ||
  log "WARNING: the unpooled run used $unpooled_backends backends in $CHECK_CYCLES cycles: still pooled"
