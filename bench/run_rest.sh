#!/usr/bin/env bash
# Measures one-row GET requests through nginx (GET /test_company/1 of the service built with the
# test entity types, Release) with the deployed web server configuration (kept FastCGI connections,
# as many as service processes), against two limits measured in the same run: the statements of
# one request over one persistent database connection (pgbench), and a minimal FastCGI program
# (bench/rest/reference_fcgi.cpp) sending them over one kept ODBC connection behind the same nginx.
# One service process under one client, then N processes (N = nproc/2, at least 2) under N
# clients; the service's CPU time, system calls, statements and database sessions per request;
# and the same one process without kept FastCGI connections. Each answer is checked first.
# Uses the test stack of the environment (EWF_TEST_*), in a database of its own on that server so
# that concurrent tests (which drop test_company) cannot disturb it; without a stack it starts a
# throwaway PostgreSQL cluster. Everything it starts is stopped at exit, also on failure.
#   BENCH_SECONDS         seconds per wrk/pgbench measurement (default 8, at most 10)
#   EWF_BENCH_REST_BUILD  build directory (default build-bench-rest, Release)
#   BENCH_PROCESSES       N (default nproc/2, at least 2)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
source "$EWF_ROOT/scripts/lib/postgres.sh"
source "$EWF_ROOT/scripts/lib/odbc.sh"
source "$EWF_ROOT/scripts/lib/web.sh"
source "$EWF_ROOT/bench/rest/lib.sh"

SECONDS_PER_RUN=${BENCH_SECONDS:-8}
((SECONDS_PER_RUN >= 1 && SECONDS_PER_RUN <= 10)) || die "BENCH_SECONDS must be 1..10"
BUILD=${EWF_BENCH_REST_BUILD:-$EWF_ROOT/build-bench-rest}
BIN=$BUILD/tests/ewf_entities_test_types
CONFIGURATION=$BUILD/etc/ewf_entities.json
PROCESSES=${BENCH_PROCESSES:-$(($(nproc) / 2))}
((PROCESSES >= 2)) || PROCESSES=2
# The configuration's environment is "test": the service sets that schema at each connect.
SCHEMA="test"
EXPECTED_BODY='{"content" : {"id":1,"name":"ACME"} }'
# The targets: CPU ms and system calls per request at most; ratios at least.
CPU_TARGET=0.30
SYSCALL_TARGET=25
MINIMAL_TARGET=0.7
LIMIT_TARGET=0.25
LIMIT_KEPT_TARGET=0.30
SCALING_TARGET=0.8

# Only root can install; anyone can build when the packages are there.
if [ "$(id -u)" = 0 ]; then install_packages; fi
for tool in wrk spawn-fcgi curl strace /usr/sbin/nginx "$PG_BIN/pgbench"; do
  command -v "$tool" >/dev/null || die "$tool is missing (run as root to install it)"
done

build_target "$BUILD" ewf_entities_test_types -DCMAKE_BUILD_TYPE=Release -DEWF_BUILD_TESTS=ON \
  -DEWF_CONFIGURATION_PATH="$CONFIGURATION"

WORK=$(mktemp -d /var/tmp/ewf-bench-rest.XXXXXX)
chmod 755 "$WORK"
OWN_STACK=""
BENCH_DB_CREATED=""
NGINX_DIR=""
SERVICE_PIDS=()

web_stop() {
  if [ -n "$NGINX_DIR" ]; then
    nginx_stop "$NGINX_DIR"
    local i
    for ((i = 0; i < 50; i++)); do [ -f "$NGINX_DIR/nginx.pid" ] || break; sleep 0.1; done
    NGINX_DIR=""
  fi
  service_stop
}
cleanup() {
  set +e
  web_stop
  if [ -n "$BENCH_DB_CREATED" ]; then
    # The shared server may be restarting under other work: try a few times.
    local dropped=""
    for _ in 1 2 3 4 5; do
      pg_sql "$EWF_TEST_PG_HOST" "$EWF_TEST_PG_PORT" postgres \
        -c "DROP DATABASE IF EXISTS \"$BENCH_DB_CREATED\" WITH (FORCE)" >/dev/null 2>&1 && { dropped=yes; break; }
      sleep 1
    done
    [ -n "$dropped" ] || log "WARNING: could not drop the database $BENCH_DB_CREATED"
  fi
  if [ -n "$OWN_STACK" ]; then pg_stop "$OWN_STACK/pg"; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- the database ---------------------------------------------------------------------------
if [ -z "${EWF_TEST_DSN:-}" ]; then
  [ "$(id -u)" = 0 ] || die "no test stack (EWF_TEST_DSN) and not root: cannot start PostgreSQL"
  OWN_STACK=$WORK/stack
  log "starting a throwaway PostgreSQL cluster"
  pg_start_with_database "$OWN_STACK/pg" ewf_test ewf
  odbc_write "$OWN_STACK/odbc" EWF_TEST "$PG_PORT" ewf_test
  odbc_env "$OWN_STACK/odbc"
  export EWF_TEST_DSN=EWF_TEST EWF_TEST_DB_USER=ewf EWF_TEST_DB_PASSWORD=$DB_PASSWORD
  export EWF_TEST_PG_HOST=$OWN_STACK/pg EWF_TEST_PG_PORT=$PG_PORT EWF_TEST_DB_NAME=ewf_test
  DSN=$EWF_TEST_DSN
  DB_NAME=$EWF_TEST_DB_NAME
else
  export ODBCINI=${ODBCINI:-${ODBCSYSINI:-/etc}/odbc.ini}
  [ -f "$ODBCINI" ] || die "no $ODBCINI"
  DB_NAME=ewf_bench_rest_$$
  DSN=EWF_BENCH_REST
  if [ "$(id -u)" = 0 ] && [ -d "$EWF_TEST_PG_HOST" ] &&
     pg_sql "$EWF_TEST_PG_HOST" "$EWF_TEST_PG_PORT" postgres \
       -c "CREATE DATABASE \"$DB_NAME\" OWNER \"$EWF_TEST_DB_USER\"" >/dev/null 2>"$WORK/createdb.err"; then
    BENCH_DB_CREATED=$DB_NAME
    mkdir -p "$WORK/odbc"
    { cat "$ODBCINI"; echo; dsn_copy "$ODBCINI" "$EWF_TEST_DSN" "$DSN" "$DB_NAME"; } >"$WORK/odbc/odbc.ini"
    export ODBCINI=$WORK/odbc/odbc.ini
    log "using the running stack's server, database $DB_NAME of its own"
  else
    log "WARNING: cannot create a database of its own; using $EWF_TEST_DB_NAME, where concurrent tests may drop test_company"
    DB_NAME=$EWF_TEST_DB_NAME
    DSN=$EWF_TEST_DSN
  fi
fi

# psql and pgbench reach the server the way the data source does (TCP, with the password), so
# that the limit has the transport of the measured requests.
PG_HOST=$(dsn_value "$ODBCINI" "$DSN" Servername)
PG_HOST=${PG_HOST:-$EWF_TEST_PG_HOST}
pg_use_password_file "$WORK/pgpass" "$EWF_TEST_DB_PASSWORD"
pg_client() {  # TOOL [options...]
  local tool=$1; shift
  PGOPTIONS="-c client_min_messages=warning" \
    "$tool" -h "$PG_HOST" -p "$EWF_TEST_PG_PORT" -U "$EWF_TEST_DB_USER" "$@" "$DB_NAME"
}

log "creating $SCHEMA.test_company with one row"
pg_client psql -X -q -v ON_ERROR_STOP=1 >/dev/null <<SQL
CREATE SCHEMA IF NOT EXISTS $SCHEMA;
SET search_path TO $SCHEMA;
DROP TABLE IF EXISTS test_company CASCADE;
CREATE TABLE test_company (id serial PRIMARY KEY, name text);
INSERT INTO test_company (name) VALUES ('ACME');
SQL

write_configuration "$CONFIGURATION" "$WORK/service/logs/ewf_entities.log" "$DSN" \
  "$EWF_TEST_DB_USER" "$EWF_TEST_DB_PASSWORD"

# Counters of the database (its own when possible): "sessions transactions". A backend adds its
# figures when it ends, so they are read with no service process running.
db_counters() {
  pg_client psql -X -At -F ' ' \
    -c "SELECT sessions, xact_commit + xact_rollback FROM pg_stat_database WHERE datname = current_database()"
}

LOAD=$(cut -d' ' -f1-3 /proc/loadavg)

# --- the limit --------------------------------------------------------------------------------
log "limit: pgbench, one persistent connection (${SECONDS_PER_RUN}s)"
printf 'SET search_path TO %s;\nSELECT * FROM ONLY test_company WHERE id = 1;\n' "$SCHEMA" >"$WORK/request.sql"
pg_client "$PG_BIN/pgbench" -n -c 1 -T "$SECONDS_PER_RUN" -f "$WORK/request.sql" >"$WORK/pgbench.log" 2>&1 ||
  { cat "$WORK/pgbench.log" >&2; die "pgbench failed"; }
LIMIT=$(sed -n 's/^tps = \([0-9.]*\) (without initial connection time)$/\1/p' "$WORK/pgbench.log")
[ -n "$LIMIT" ] || { cat "$WORK/pgbench.log" >&2; die "no tps in the pgbench output"; }

# --- the service behind nginx -----------------------------------------------------------------
# web_start PROCESSES PROGRAM [ARGS...]: PROCESSES copies of PROGRAM on one FastCGI socket, nginx
# in front on HTTP_PORT, configured from NGINX_TEMPLATE (the deployed one unless changed).
NGINX_TEMPLATE=$EWF_ROOT/deploy/nginx.conf.template
web_start() {
  local processes=$1; shift
  local socket=$WORK/service/fcgi.sock
  service_start "$WORK/service" "$socket" "$processes" "$@" || die "the service did not start"
  NGINX_DIR=$WORK/nginx
  rm -rf "$NGINX_DIR"
  HTTP_PORT=""
  on_low_port HTTP_PORT nginx_start_from "$NGINX_TEMPLATE" "$NGINX_DIR" "$socket" "$processes" ||
    die "nginx did not start"
}

# check_answer PATH EXPECTED_BODY: one 200 answer with that body (waits for start-up).
CHECK_REQUESTS=0
check_answer() {
  local path=$1 expected=$2 status="" i
  for ((i = 0; i < 50; i++)); do
    CHECK_REQUESTS=$((CHECK_REQUESTS + 1))
    status=$(curl -s -o "$WORK/answer" -w '%{http_code}' "http://127.0.0.1:$HTTP_PORT$path" || true)
    [ "$status" = 200 ] && break
    sleep 0.1
  done
  [ "$status" = 200 ] || die "GET $path answered $status: $(head -c 300 "$WORK/answer" 2>/dev/null)"
  if [ -n "$expected" ] && [ "$(cat "$WORK/answer")" != "$expected" ]; then
    die "GET $path answered: $(head -c 300 "$WORK/answer"), not $expected"
  fi
}

# run_wrk NAME CONNECTIONS SECONDS PATH: a wrk run, failing on any non-200 answer or socket error.
run_wrk() {
  local name=$1 connections=$2 seconds=$3 path=$4
  wrk -t"$connections" -c"$connections" -d"${seconds}s" -s "$EWF_ROOT/bench/rest/statuses.lua" \
    "http://127.0.0.1:$HTTP_PORT$path" >"$WORK/$name.wrk" 2>&1 ||
    { cat "$WORK/$name.wrk" >&2; die "wrk failed ($name)"; }
  local failures
  failures=$(wrk_failures "$WORK/$name.wrk")
  [ -z "$failures" ] || { cat "$WORK/$name.wrk" >&2; die "$name: $failures"; }
  [ -n "$(wrk_rate "$WORK/$name.wrk")" ] || { cat "$WORK/$name.wrk" >&2; die "no rate in the wrk output ($name)"; }
}

# cpu_ticks: user and system clock ticks of the running service processes, summed.
cpu_ticks() {
  local pid total_user=0 total_system=0 fields
  for pid in "${SERVICE_PIDS[@]}"; do
    read -r -a fields <<<"$(sed 's/^.*) //' "/proc/$pid/stat")"
    total_user=$((total_user + fields[11])) total_system=$((total_system + fields[12]))
  done
  echo "$total_user $total_system"
}

# count_syscalls NAME PATH: the system calls of the one service process per request, over a short
# run with strace attached (strace slows the process: the rate of this run is not used).
count_syscalls() {
  local name=$1 path=$2 tracer
  strace -c -f -p "${SERVICE_PIDS[0]}" -o "$WORK/$name.strace" 2>/dev/null &
  tracer=$!
  sleep 0.5
  run_wrk "$name-traced" 1 2 "$path"
  sleep 0.2
  kill -INT "$tracer" 2>/dev/null
  wait "$tracer" 2>/dev/null || true
  awk -v n="$(wrk_requests "$WORK/$name-traced.wrk")" '$NF == "total" { printf "%.1f\n", $4 / n }' \
    "$WORK/$name.strace" >"$WORK/$name.syscalls"
}

# measure NAME PROCESSES SECONDS PATH EXPECTED PROGRAM [ARGS...]: PROCESSES processes, as many
# clients. Writes NAME.wrk, and NAME.cost: the server sessions and statements the whole run caused
# (read once the processes have ended) and the processes' CPU time per measured request. With
# SYSCALLS set (and one process), also NAME.syscalls.
measure() {
  local name=$1 processes=$2 seconds=$3 path=$4 expected=$5; shift 5
  local before after cpu_before cpu_after requests measured traced=0
  log "$name: $processes process(es), wrk -t$processes -c$processes -d${seconds}s, GET $path"
  read -r -a before <<<"$(db_counters)"
  CHECK_REQUESTS=0
  web_start "$processes" "$@"
  check_answer "$path" "$expected"
  # Each process's first request logs in and looks up types; the warm-up keeps that out.
  run_wrk "$name-warmup" "$processes" 1 "$path"
  read -r -a cpu_before <<<"$(cpu_ticks)"
  run_wrk "$name" "$processes" "$seconds" "$path"
  read -r -a cpu_after <<<"$(cpu_ticks)"
  if [ -n "${SYSCALLS:-}" ]; then
    count_syscalls "$name" "$path"
    traced=$(wrk_requests "$WORK/$name-traced.wrk")
  fi
  web_stop
  sleep 0.5
  read -r -a after <<<"$(db_counters)"
  measured=$(wrk_requests "$WORK/$name.wrk")
  requests=$((CHECK_REQUESTS + $(wrk_requests "$WORK/$name-warmup.wrk") + measured + traced))
  # Less the session of the psql that read "before".
  awk -v s="$((after[0] - before[0] - 1))" -v t="$((after[1] - before[1]))" -v r="$requests" -v m="$measured" \
      -v u="$((cpu_after[0] - cpu_before[0]))" -v k="$((cpu_after[1] - cpu_before[1]))" -v hz="$(getconf CLK_TCK)" \
      'BEGIN { printf "%d %d %.2f %.3f %.3f\n", s, r, t / r, u * 1000 / hz / m, k * 1000 / hz / m }' >"$WORK/$name.cost"
}

REFERENCE=$BUILD/bench-rest/reference_fcgi
log "building the minimal FastCGI reference"
mkdir -p "$(dirname "$REFERENCE")"
g++ -O2 -std=c++20 -Wall -Wextra -o "$REFERENCE" "$EWF_ROOT/bench/rest/reference_fcgi.cpp" -lfcgi -lodbc ||
  die "the reference program did not build"
export BENCH_DSN=$DSN BENCH_DB_USER=$EWF_TEST_DB_USER BENCH_DB_PASSWORD=$EWF_TEST_DB_PASSWORD BENCH_SCHEMA=$SCHEMA

# The deployed configuration: kept FastCGI connections, as many as processes.
SYSCALLS=yes measure one 1 "$SECONDS_PER_RUN" /test_company/1 "$EXPECTED_BODY" "$BIN"
measure minimal 1 "$SECONDS_PER_RUN" /test_company/1 "$EXPECTED_BODY" "$REFERENCE" db
measure many "$PROCESSES" "$SECONDS_PER_RUN" /test_company/1 "$EXPECTED_BODY" "$BIN"
REFERENCE_SECONDS=$((SECONDS_PER_RUN < 3 ? SECONDS_PER_RUN : 3))
measure minimal-many "$PROCESSES" "$REFERENCE_SECONDS" /test_company/1 "$EXPECTED_BODY" "$REFERENCE" db
measure bare 1 "$REFERENCE_SECONDS" /test_company/1 "$EXPECTED_BODY" "$REFERENCE" fixed
# The same nginx opening a FastCGI connection per request.
no_keepalive_template "$EWF_ROOT/deploy/nginx.conf.template" >"$WORK/no-keepalive.template"
NGINX_TEMPLATE=$WORK/no-keepalive.template
measure one-unkept 1 "$SECONDS_PER_RUN" /test_company/1 "$EXPECTED_BODY" "$BIN"
measure minimal-unkept 1 "$REFERENCE_SECONDS" /test_company/1 "$EXPECTED_BODY" "$REFERENCE" db
LOAD_END=$(cut -d' ' -f1-3 /proc/loadavg)

rate() { wrk_rate "$WORK/$1.wrk"; }
latency() { awk '$1 == "Latency" { print $2; exit }' "$WORK/$1.wrk"; }
cpu_per_request() { awk '{ printf "%.3f", $4 + $5 }' "$WORK/$1.cost"; }
cost() {  # NAME: what a request of the run cost the service processes and the database
  local sessions requests statements user system
  read -r sessions requests statements user system <"$WORK/$1.cost"
  printf 'latency %s; CPU/request %s ms user + %s ms system; %s statements/request; %s db session(s) for %s requests' \
    "$(latency "$1")" "$user" "$system" "$statements" "$sessions" "$requests"
}

echo
echo "One-row GET through nginx (GET /test_company/1) on $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "load average at start $LOAD, at end $LOAD_END (other work on the machine shows in the figures)"
awk -v l="$LIMIT" -v o="$(rate one)" -v m="$(rate many)" -v n="$PROCESSES" -v k="$(rate minimal)" \
    -v km="$(rate minimal-many)" \
    -v b="$(rate bare)" -v u="$(rate one-unkept)" -v ku="$(rate minimal-unkept)" \
    -v oc="$(cost one)" -v mc="$(cost many)" -v kc="$(cost minimal)" -v uc="$(cost one-unkept)" \
    -v cpu="$(cpu_per_request one)" -v sys="$(cat "$WORK/one.syscalls")" \
    -v ct="$CPU_TARGET" -v yt="$SYSCALL_TARGET" -v mt="$MINIMAL_TARGET" -v lt="$LIMIT_TARGET" \
    -v lkt="$LIMIT_KEPT_TARGET" -v st="$SCALING_TARGET" '
function verdict(ok) { return ok ? "MET" : "NOT MET" }
BEGIN {
  printf "  limit: pgbench, 1 persistent connection       %9.1f tps    [SET search_path; SELECT ... WHERE id = 1]\n", l
  print  "  deployed configuration (nginx keeps as many FastCGI connections as there are processes):"
  printf "    service, 1 process, wrk -t1 -c1              %9.1f req/s  [%s]\n", o, oc
  printf "    minimal FastCGI, 1 kept ODBC connection      %9.1f req/s  [%s]\n", k, kc
  printf "    service, %d processes, wrk -t%d -c%d            %9.1f req/s  [%s]\n", n, n, n, m, mc
  printf "    minimal FastCGI, %d processes                  %9.1f req/s  = %.3f of %d x its 1 process\n", n, km, km / (n * k), n
  printf "    minimal FastCGI, no database                 %9.1f req/s\n", b
  print  "  nginx opening a FastCGI connection per request:"
  printf "    service, 1 process                           %9.1f req/s  [%s]\n", u, uc
  printf "    minimal FastCGI, 1 kept ODBC connection      %9.1f req/s\n", ku
  print  "  targets:"
  printf "    service CPU per request, ms                  %9.3f        <= %.2f: %s\n", cpu, ct, verdict(cpu <= ct)
  printf "    system calls per request                     %9.1f        <= %d: %s\n", sys, yt, verdict(sys <= yt)
  printf "    one process / minimal FastCGI                %9.3f        >= %.2f: %s\n", o / k, mt, verdict(o / k >= mt)
  printf "    one process / limit (kept connections)       %9.3f        >= %.2f: %s\n", o / l, lkt, verdict(o / l >= lkt)
  printf "    one process / limit (connection per request) %9.3f        >= %.2f: %s\n", u / l, lt, verdict(u / l >= lt)
  printf "    %d processes / (%d x one process)              %9.3f        >= %.2f: %s\n", n, n, m / (n * o), st, verdict(m / (n * o) >= st)
  printf "  (minimal FastCGI / limit: %.3f kept, %.3f per request)\n", k / l, ku / l
}'
