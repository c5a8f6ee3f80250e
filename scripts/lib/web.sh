# The service behind nginx: spawn-fcgi hands it the listening socket on fd 0.
# shellcheck shell=bash

# nginx_start DIR HTTP_PORT FCGI_PORT
nginx_start() {
  local dir=$1 http_port=$2 fcgi_port=$3
  mkdir -p "$dir"
  sed -e "s|@PREFIX@|$dir|g" -e "s|@HTTP_PORT@|$http_port|g" -e "s|@FCGI_PORT@|$fcgi_port|g" \
    "$EWF_ROOT/deploy/nginx.conf.template" >"$dir/nginx.conf"
  /usr/sbin/nginx -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log"
}

nginx_stop() {
  local dir=$1
  [ -f "$dir/nginx.pid" ] && kill -QUIT "$(cat "$dir/nginx.pid")" 2>/dev/null || true
}

# service_start WORK_DIR FCGI_PORT BINARY: a background job; its pid in SERVICE_PID.
service_start() {
  local work=$1 port=$2 binary=$3
  mkdir -p "$work"
  rm -rf "$work/www"
  cp -r "$EWF_ROOT/deploy/www" "$work/www"
  spawn-fcgi -n -a 127.0.0.1 -p "$port" -d "$work" -- "$binary" &
  SERVICE_PID=$!
}
