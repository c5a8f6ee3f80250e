#!/usr/bin/env bash
# Installs the deployment (deploy/install.sh) into a scratch root and checks it: the service
# started with its systemd unit's command line, user, groups and folders (systemd itself is not
# needed), behind Debian's nginx configuration with the site file, the README's API walkthrough
# answered as the README shows, and logrotate's rotation followed by the service's next lines.
# As root; leaves nothing running. Ends with "N passed, N failed".
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$EWF_ROOT/scripts/lib/postgres.sh"

[ "$(id -u)" = 0 ] || die "run as root (installs a user and files, PostgreSQL as the postgres user)"
PROCESSES=2
ROOT=$(mktemp -d /var/tmp/ewf-deploy.XXXXXX)
chmod 755 "$ROOT"
SUPERVISOR=""
cleanup() {
  [ -f "$ROOT/run/nginx.pid" ] && kill -QUIT "$(cat "$ROOT/run/nginx.pid")" 2>/dev/null || true
  [ -n "$SUPERVISOR" ] && kill -TERM "$SUPERVISOR" 2>/dev/null && wait "$SUPERVISOR" 2>/dev/null || true
  pg_stop "$ROOT/pg"
  rm -rf "$ROOT"
}
trap cleanup EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); printf 'ok - %s\n' "$1"; }
fail() { failed=$((failed + 1)); printf 'FAIL - %s\n' "$1"; }
# expect NAME COMMAND...: passes when COMMAND succeeds.
expect() {
  local name=$1; shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}

# The database: schema "prod" of the configuration that install.sh writes, with the sample rows.
log "starting PostgreSQL"
pg_start_with_database "$ROOT/pg" ewf_deploy ewf
pg_load_schema "$ROOT/pg" "$PG_PORT" ewf_deploy ewf prod "$EWF_ROOT/db/sample_data.sql"

log "installing into $ROOT"
EWF_DEPLOY_ROOT=$ROOT EWF_PROCESSES=$PROCESSES EWF_DB_PORT=$PG_PORT EWF_DB_NAME=ewf_deploy \
  EWF_DB_PASSWORD=$DB_PASSWORD bash "$EWF_ROOT/deploy/install.sh"

UNIT=$ROOT/etc/systemd/system/ewf_entities.service
# unit_value KEY: the value of KEY= in the installed unit.
unit_value() { sed -n "s/^$1=//p" "$UNIT"; }

# The service as systemd starts it: the runtime folder owned by the unit's user and group, the
# unit's user, groups, umask, folder, environment and no-new-privileges flag, then ExecStart.
# Its standard outputs stand in for the journal; a stop signals it alone (KillMode=mixed).
start_service() {
  local user group supplementary no_new_privileges=()
  user=$(unit_value User)
  group=$(unit_value Group)
  supplementary=$(unit_value SupplementaryGroups)
  [ "$(unit_value NoNewPrivileges)" = yes ] && no_new_privileges=(--no-new-privs)
  install -d -o "$user" -g "$group" -m 755 "$ROOT/run/$(unit_value RuntimeDirectory)"
  mkdir -p "$ROOT/journal"
  # shellcheck disable=SC2046 # the unit's words, as systemd splits them
  (cd "$(unit_value WorkingDirectory)" && umask "$(unit_value UMask)" &&
    exec setpriv --reuid="$user" --regid="$group" --groups="${supplementary// /,}" --inh-caps=-all "${no_new_privileges[@]}" \
      env -i PATH=/usr/bin:/bin $(unit_value Environment) $(unit_value ExecStart)) \
    >>"$ROOT/journal/stdout.log" 2>>"$ROOT/journal/stderr.log" &
  SUPERVISOR=$!
}

# Debian's nginx configuration with its paths below ROOT, and temporary folders of its own.
nginx_configure() {
  local file
  mkdir -p "$ROOT/etc/nginx/conf.d" "$ROOT/var/log/nginx" "$ROOT/run" "$ROOT/var/lib/nginx"
  for file in nginx.conf fastcgi_params mime.types; do
    sed -e "s#/etc/nginx#$ROOT/etc/nginx#g" -e "s#/var/log/nginx#$ROOT/var/log/nginx#g" \
      -e "s#/run/nginx.pid#$ROOT/run/nginx.pid#g" "/etc/nginx/$file" >"$ROOT/etc/nginx/$file"
  done
  mkdir -p "$ROOT/etc/nginx/modules-enabled"
  for file in client_body proxy fastcgi uwsgi scgi; do
    install -d -o www-data -g www-data "$ROOT/var/lib/nginx/$file"
    echo "${file}_temp_path $ROOT/var/lib/nginx/$file;"
  done >"$ROOT/etc/nginx/conf.d/temp_paths.conf"
}
# nginx_start PORT: the site listening on 127.0.0.1:PORT instead of port 80.
nginx_start() {
  local site=$ROOT/etc/nginx/sites-available/ewf_entities
  sed -i "s#^\( *listen \)[^;]*\( default_server;\)#\1127.0.0.1:$1\2#" "$site"
  /usr/sbin/nginx -c "$ROOT/etc/nginx/nginx.conf" -e "$ROOT/var/log/nginx/error.log" 2>>"$ROOT/var/log/nginx/start.log"
}

start_service
nginx_configure
HTTP_PORT=""
on_low_port HTTP_PORT nginx_start || die "nginx did not start (see $ROOT/var/log/nginx)"
log "serving on 127.0.0.1:$HTTP_PORT"
for ((i = 0; i < 50; i++)); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$HTTP_PORT/company/1")" = 200 ] && break
  sleep 0.2
done

# The walkthrough of the README: each "$ command" line of the section run from the repository's
# root with localhost:80 reaching the site, its output compared with the lines shown below it;
# the installed folders (the import folder) are those below ROOT in both.
run_walkthrough() {
  local line command="" expected="" in_section=0
  curl() { command curl --connect-to "localhost:80:127.0.0.1:$HTTP_PORT" "$@"; }
  export -f curl
  export HTTP_PORT
  while IFS= read -r line; do
    case $line in
      "### API walkthrough") in_section=1; continue ;;
      "## "*) ((in_section)) && break ;;
    esac
    ((in_section)) || continue
    if [[ $line == "    \$ "* ]]; then
      [ -n "$command" ] && check_command "$command" "$expected"
      command=${line#    \$ }
      expected=""
    elif [[ -n $command && $line == "    "* ]]; then
      expected+=${expected:+$'\n'}${line#    }
    else
      [ -n "$command" ] && check_command "$command" "$expected"
      command=""
    fi
  done <"$EWF_ROOT/README.md"
  [ -n "$command" ] && check_command "$command" "$expected"
  return 0
}
# check_command COMMAND EXPECTED: COMMAND succeeds and prints EXPECTED (trailing line ends aside).
check_command() {
  local actual command expected installed=/var/opt/quellmar
  command=${1//"$installed"/"$ROOT$installed"}
  expected=${2//"$installed"/"$ROOT$installed"}
  if actual=$(cd "$EWF_ROOT" && bash -c "set -o pipefail; $command" 2>&1) && [ "$actual" = "$expected" ]; then
    pass "walkthrough: $1"
  else
    fail "walkthrough: $1"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | sed 's/^/    /' || true
  fi
}
run_walkthrough
((passed >= 10)) || fail "the README's walkthrough has its ten or more commands"

# Files and processes as the unit, the site and the install make them.
unit_verified() {
  local complaints
  complaints=$(systemd-analyze verify "$UNIT" 2>&1) && [ -z "$complaints" ] && return 0
  printf '    %s\n' "$complaints"
  return 1
}
expect "systemd accepts the unit without a complaint" unit_verified
service_pids() { pgrep -P "$SUPERVISOR" -x ewf_entities; }
owner_mode() { stat -c '%U:%G %a' "$1"; }
expect "the configuration is root:ewf 0640" [ "$(owner_mode "$ROOT/etc/opt/quellmar/ewf_entities.json")" = "root:ewf 640" ]
# grep reads the password as its pattern file, from printf (a builtin), not from its command line.
holds_password() { grep -F -f <(printf '%s\n' "$DB_PASSWORD") "$@"; }
expect "the password is in the configuration file only" \
  [ "$(holds_password -rl "$ROOT/etc" "$ROOT/opt" "$ROOT/var" "$ROOT/run" "$ROOT/journal" 2>/dev/null)" = "$ROOT/etc/opt/quellmar/ewf_entities.json" ]
no_password_in_command_lines() {
  local pid
  for pid in "$SUPERVISOR" $(service_pids); do
    tr '\0' ' ' <"/proc/$pid/cmdline" | holds_password -q && return 1
    tr '\0' '\n' <"/proc/$pid/environ" | holds_password -q && return 1
  done
  return 0
}
expect "no service process has the password on its command line or in its environment" no_password_in_command_lines
expect "$PROCESSES service processes, as many as the site's kept connections" \
  [ "$(service_pids | wc -l)" = "$PROCESSES" -a "$(grep -c "keepalive $PROCESSES;" "$ROOT/etc/nginx/sites-available/ewf_entities")" = 1 ]
expect "the service processes run as ewf, group www-data, in the working folder" \
  [ "$(ps -o user=,group= -p "$(service_pids | paste -sd,)" | sort -u | tr -s ' ')" = "ewf www-data" -a \
    "$(readlink "/proc/$(service_pids | head -n 1)/cwd")" = "$ROOT/var/opt/quellmar/ewf_entities" ]
IMPORT=$ROOT/var/opt/quellmar/import
expect "the import folder is ewf:ewf-import 2570 (the service reads, the group drops files)" \
  [ "$(owner_mode "$IMPORT")" = "ewf:ewf-import 2570" ]
expect "the configuration names the import folder" \
  [ "$(jq -r .prod.import_folder "$ROOT/etc/opt/quellmar/ewf_entities.json")" = "$IMPORT" ]
expect "the service processes are in the group ewf-import" \
  grep -qw "$(getent group ewf-import | cut -d: -f3)" <(grep '^Groups:' "/proc/$(service_pids | head -n 1)/status")
expect "the socket is ewf:www-data 0660" [ "$(owner_mode "$ROOT/run/ewf_entities/fcgi.sock")" = "ewf:www-data 660" ]
expect "the site waits 600 s for an answer" \
  [ "$(grep -c 'fastcgi_read_timeout 600s;' "$ROOT/etc/nginx/sites-available/ewf_entities")" = 1 ]
expect "nginx's workers run as www-data" \
  [ "$(ps -o user= --ppid "$(cat "$ROOT/run/nginx.pid")" | sort -u | tr -d ' ')" = "www-data" ]

# Rotation: the files move aside, and the next request's lines (an unknown key is logged as an
# error, the configured level) go to new files under the same paths.
LOG_FILES=("$ROOT/var/opt/quellmar/ewf_entities/system.log" "$ROOT/var/log/quellmar/ewf_entities.log")
logged_error() { curl -s -o /dev/null "http://127.0.0.1:$HTTP_PORT/company/424242"; }
logged_error
logrotate -f -s "$ROOT/var/lib/logrotate.status" "$ROOT/etc/logrotate.d/ewf_entities" 2>"$ROOT/logrotate.err" ||
  { cat "$ROOT/logrotate.err"; fail "logrotate ran"; }
rotated_sizes() { local f; for f in "${LOG_FILES[@]}"; do stat -c %s "$f.1" 2>/dev/null || echo none; done; }
before=$(rotated_sizes)
moved_aside() { [ ! -e "$1" ] && grep -q ODBC_ERROR "$1.1"; }
for file in "${LOG_FILES[@]}"; do
  expect "logrotate moved ${file##*/} with its lines aside" moved_aside "$file"
done
logged_error
for file in "${LOG_FILES[@]}"; do
  expect "a request after the rotation writes to a new ${file##*/}" grep -q ODBC_ERROR "$file"
done
expect "nothing more went to the moved files" [ "$(rotated_sizes)" = "$before" ]

# The unit's restart on failure relies on ExecStart ending with a failure when a process ends,
# and a stop (KillMode=mixed) on its ending cleanly after SIGTERM with every process gone.
# wait_supervisor: its exit status in STATUS.
wait_supervisor() { STATUS=0; wait "$SUPERVISOR" || STATUS=$?; SUPERVISOR=""; }
kill -KILL "$(service_pids | head -n 1)"
wait_supervisor
expect "a killed service process ends ExecStart with a failure" [ "$STATUS" != 0 ]
expect "and no service process is left" [ -z "$(pgrep -f "^$ROOT/opt/quellmar/bin/ewf_entities$")" ]
start_service
for ((i = 0; i < 50; i++)); do [ "$(service_pids | wc -l)" = "$PROCESSES" ] && break; sleep 0.1; done
kill -TERM "$SUPERVISOR"
wait_supervisor
expect "SIGTERM ends ExecStart cleanly" [ "$STATUS" = 0 ]
expect "and no service process is left" [ -z "$(pgrep -f "^$ROOT/opt/quellmar/bin/ewf_entities$")" ]

echo "$passed passed, $failed failed"
((failed == 0))
