#!/usr/bin/env bash
# Restarts the run command's database while requests run, and shows the first request after the
# restart answered 200. The database listens below the kernel's ephemeral range, so no outgoing
# connection can hold its port when it starts again, and each service process replaces the dead
# connection its pool hands out at the first statement of its next request.
# Starts the run command (scripts/run.sh, as root) with a state folder and a build folder of its
# own (EWF_RUN_STATE, EWF_RUN_BUILD), so a running development instance is left alone; it reads
# /etc/opt/quellmar/ewf_entities.json as the run command does (and writes the sample one when
# there is none). Everything is stopped at exit.
#   BENCH_SECONDS       seconds of load before the restart, and after it (default 5)
#   EWF_RESTART_BUILD   build folder of the run command (default build-run)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
source "$EWF_ROOT/scripts/lib/postgres.sh"
source "$EWF_ROOT/bench/rest/lib.sh"

[ "$(id -u)" = 0 ] || die "run as root (the run command needs it)"
SECONDS_PER_PHASE=${BENCH_SECONDS:-5}
PATH_UNDER_LOAD=/company
CLIENTS=4

WORK=$(mktemp -d /var/tmp/ewf-restart.XXXXXX)
chmod 755 "$WORK"
export EWF_RUN_STATE=$WORK/state EWF_RUN_BUILD=${EWF_RESTART_BUILD:-$EWF_ROOT/build-run}
RUN_PID=""
LOAD_PID=""
cleanup() {
  set +e
  [ -n "$LOAD_PID" ] && kill "$LOAD_PID" 2>/dev/null
  if [ -n "$RUN_PID" ]; then
    kill -TERM "$RUN_PID" 2>/dev/null
    wait "$RUN_PID" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

log "starting the run command (state $EWF_RUN_STATE, build $EWF_RUN_BUILD)"
bash "$EWF_ROOT/scripts/run.sh" >"$WORK/run.out" 2>"$WORK/run.err" &
RUN_PID=$!
for ((i = 0; i < 1200; i++)); do
  [ -f "$EWF_RUN_STATE/http.port" ] && break
  kill -0 "$RUN_PID" 2>/dev/null || { tail -n 30 "$WORK/run.err" >&2; die "the run command ended"; }
  sleep 0.5
done
[ -f "$EWF_RUN_STATE/http.port" ] || die "the run command did not start serving"
URL=http://127.0.0.1:$(cat "$EWF_RUN_STATE/http.port")$PATH_UNDER_LOAD
PG_PORT=$(dsn_value "$EWF_RUN_STATE/odbc/odbc.ini" EWF_DEV Port)

status_of() { curl -s -o "$WORK/answer" -w '%{http_code}' "$URL" || true; }
[ "$(status_of)" = 200 ] || die "GET $PATH_UNDER_LOAD does not answer 200: $(head -c 300 "$WORK/answer")"

log "load: wrk -t2 -c$CLIENTS on GET $PATH_UNDER_LOAD; the database (port $PG_PORT) restarts after ${SECONDS_PER_PHASE}s"
wrk -t2 -c"$CLIENTS" -d"$((3 * SECONDS_PER_PHASE))s" -s "$EWF_ROOT/bench/rest/statuses.lua" "$URL" \
  >"$WORK/during.wrk" 2>&1 &
LOAD_PID=$!
sleep "$SECONDS_PER_PHASE"
STOPPED_AT=$(date +%s.%N)
pg_stop "$EWF_RUN_STATE/pg"
# The same port: nothing may have taken it meanwhile.
pg_start "$EWF_RUN_STATE/pg" "$PG_PORT" || die "PostgreSQL could not start again on port $PG_PORT"
STARTED_AT=$(date +%s.%N)
FIRST=$(status_of)
FIRST_BODY=$(head -c 200 "$WORK/answer")
wait "$LOAD_PID" || true
LOAD_PID=""

log "after the restart: wrk for ${SECONDS_PER_PHASE}s, every answer must be 200"
wrk -t2 -c"$CLIENTS" -d"${SECONDS_PER_PHASE}s" -s "$EWF_ROOT/bench/rest/statuses.lua" "$URL" >"$WORK/after.wrk" 2>&1 ||
  die "wrk failed after the restart"

echo
echo "Database restart under load (the run command, GET $PATH_UNDER_LOAD, $CLIENTS clients), $(date -u '+%Y-%m-%d %H:%M UTC')"
awk -v a="$STOPPED_AT" -v b="$STARTED_AT" -v p="$PG_PORT" \
  'BEGIN { printf "  PostgreSQL stopped and started again on port %s in %.2f s\n", p, b - a }'
printf '  first request after the restart: %s %s\n' "$FIRST" "$([ "$FIRST" = 200 ] || echo "$FIRST_BODY")"
printf '  load around the restart: %s requests, %s\n' "$(wrk_requests "$WORK/during.wrk")" \
  "$(wrk_failures "$WORK/during.wrk" | head -n 1 | sed 's/^ *//' || true)"
AFTER_FAILURES=$(wrk_failures "$WORK/after.wrk")
printf '  load after the restart: %s requests, %s\n' "$(wrk_requests "$WORK/after.wrk")" \
  "${AFTER_FAILURES:-all answered 200}"
[ "$FIRST" = 200 ] && [ -z "$AFTER_FAILURES" ] || die "a request after the restart was not answered 200"
echo "  result: the first request after the restart and all later ones answered 200"
