# Helpers of bench/run_rest.sh: the database it measures against, the service's configuration,
# and reading wrk and pgbench outputs. Source, don't execute.
# shellcheck shell=bash

# dsn_value FILE DSN KEY: the value of KEY in section [DSN] of an odbc.ini.
dsn_value() {
  awk -v dsn="[$2]" -v key="$3" '
    /^[[:space:]]*\[/ { here = ($1 == dsn); next }
    here {
      line = $0; sub(/^[[:space:]]*/, "", line)
      name = line; sub(/[[:space:]]*=.*$/, "", name)
      if (tolower(name) == tolower(key)) { sub(/^[^=]*=[[:space:]]*/, "", line); sub(/[[:space:]]*$/, "", line); print line; exit }
    }
  ' "$1"
}

# dsn_copy FILE DSN NEW_DSN DATABASE: section [DSN] of FILE renamed NEW_DSN, on DATABASE, so
# that every other driver setting of the stack stays as it is.
dsn_copy() {
  awk -v dsn="[$2]" -v new="[$3]" -v db="$4" '
    /^[[:space:]]*\[/ { here = ($1 == dsn); if (here) { print new; seen = 0 }; next }
    here && tolower($0) ~ /^[[:space:]]*database[[:space:]]*=/ { print "Database = " db; seen = 1; next }
    here { print }
    END { if (!seen) print "Database = " db }
  ' "$1"
}

json_escape() { printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g'; }

# write_configuration PATH LOG_FILE DSN USER PASSWORD [IMPORT_FOLDER]: what the service reads at
# start-up; imports read files only inside IMPORT_FOLDER.
write_configuration() {
  local path=$1 import_folder=""
  mkdir -p "$(dirname "$path")"
  if [ -n "${6:-}" ]; then import_folder=$(printf ', "import_folder": "%s"' "$(json_escape "$6")"); fi
  printf '{"current_system": {"environment": "test"}, "test": {"logger_level": "error", "ewf_listening_port": 9999, "log_file_path": "%s", "datasource_name": "%s", "datasource_username": "%s", "datasource_password": "%s"%s}}\n' \
    "$(json_escape "$2")" "$(json_escape "$3")" "$(json_escape "$4")" "$(json_escape "$5")" "$import_folder" >"$path.tmp"
  mv "$path.tmp" "$path"
}

# wrk_rate FILE: requests/s of a wrk output; wrk_requests FILE: the requests it counted.
wrk_rate() { sed -n 's/^Requests\/sec:[[:space:]]*\([0-9.]*\).*/\1/p' "$1"; }
wrk_requests() { sed -n 's/^[[:space:]]*\([0-9]*\) requests in .*/\1/p' "$1"; }
# Anything but 2xx answers, and socket errors, make a rate meaningless.
wrk_failures() { grep -E 'Non-2xx or 3xx responses|Socket errors|Answers other than 200' "$1" || true; }

# no_keepalive_template SOURCE: the nginx template without kept FastCGI connections, for
# comparison: nginx then opens a connection to the service for every request.
no_keepalive_template() {
  sed -e '/^[[:space:]]*keepalive @FCGI_PROCESSES@;/d' -e '/^[[:space:]]*fastcgi_keep_conn on;/d' "$1"
}
