# The service behind nginx: spawn-fcgi hands each service process the listening socket on fd 0.
# shellcheck shell=bash

# nginx_conf TEMPLATE DIR FCGI_SOCKET PROCESSES HTTP_PORT: the configuration from a template.
nginx_conf() {
  local template=$1 dir=$2 socket=$3 processes=$4 http_port=$5
  sed -e "s|@PREFIX@|$dir|g" -e "s|@HTTP_PORT@|$http_port|g" -e "s|@FCGI_SOCKET@|$socket|g" \
    -e "s|@FCGI_PROCESSES@|$processes|g" "$template"
}

# nginx_start_from TEMPLATE DIR FCGI_SOCKET PROCESSES HTTP_PORT
nginx_start_from() {
  local template=$1 dir=$2
  mkdir -p "$dir"
  nginx_conf "$@" >"$dir/nginx.conf"
  /usr/sbin/nginx -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" 2>>"$dir/start.log"
}

# nginx_start DIR FCGI_SOCKET PROCESSES HTTP_PORT: with the deployed configuration.
nginx_start() {
  nginx_start_from "$EWF_ROOT/deploy/nginx.conf.template" "$@"
}

nginx_stop() {
  local dir=$1
  [ -f "$dir/nginx.pid" ] && kill -QUIT "$(cat "$dir/nginx.pid")" 2>/dev/null || true
}

# service_start WORK_DIR FCGI_SOCKET PROCESSES BINARY [ARGS...]: PROCESSES copies of BINARY on one
# socket, in WORK_DIR (with the deployed www folder); their pids in SERVICE_PIDS. spawn-fcgi gives
# the children it forks /dev/null as outputs: theirs are appended to WORK_DIR/stdout.log and
# WORK_DIR/stderr.log.
service_start() {
  local work=$1 socket=$2 processes=$3; shift 3
  mkdir -p "$work"
  rm -rf "$work/www"
  cp -r "$EWF_ROOT/deploy/www" "$work/www"
  rm -f "$work/service.pids"
  local status=0
  # shellcheck disable=SC2016 # expanded by the child's shell
  spawn-fcgi -s "$socket" -F "$processes" -d "$work" -P "$work/service.pids" -- \
    /bin/sh -c 'out=$1 err=$2; shift 2; exec "$@" >>"$out" 2>>"$err"' service \
    "$work/stdout.log" "$work/stderr.log" "$@" >"$work/spawn.log" 2>&1 || status=$?
  # The children that did start are stopped with the others even when one failed.
  SERVICE_PIDS=()
  if [ -f "$work/service.pids" ]; then mapfile -t SERVICE_PIDS <"$work/service.pids"; fi
  ((status == 0)) || { cat "$work/spawn.log" >&2; return 1; }
  ((${#SERVICE_PIDS[@]} == processes)) || { log "spawn-fcgi started ${#SERVICE_PIDS[@]} of $processes"; return 1; }
}

# service_stop: ends the processes of SERVICE_PIDS (SIGTERM: each finishes the request in hand).
service_stop() {
  local pid i
  for pid in "${SERVICE_PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${SERVICE_PIDS[@]}"; do
    for ((i = 0; i < 50; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  SERVICE_PIDS=()
}
