#!/usr/bin/env bash
# Installs the service on a Debian 12 server (as root): packages, the build, the user ewf, the
# binary and www/ folder, the import folder, the configuration (kept when one exists; the import
# folder is added to a kept one that has none), the ODBC data source, the systemd unit, the nginx
# site and the logrotate file; then enables and starts them.
#   EWF_PROCESSES    service processes and kept nginx connections (default: half the cores)
#   EWF_DB_PORT, EWF_DB_NAME, EWF_DB_USER   the PostgreSQL database on 127.0.0.1 (5432, ewf, ewf)
#   EWF_DB_PASSWORD  the role's password for a new configuration (asked for when not set)
#   EWF_DEPLOY_ROOT  installs below this folder as if it were /, every path in the installed
#                    files pointing inside it, and starts nothing (the tests use it)
#   EWF_DEPLOY_BUILD the build folder (default build-deploy)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
source "$EWF_ROOT/scripts/lib/odbc.sh"

[ "$(id -u)" = 0 ] || die "run as root"
ROOT=${EWF_DEPLOY_ROOT:-}
PROCESSES=${EWF_PROCESSES:-$(($(nproc) / 2))}
((PROCESSES >= 1)) || PROCESSES=1
DB_PORT=${EWF_DB_PORT:-5432}
DB_NAME=${EWF_DB_NAME:-ewf}
DB_USER=${EWF_DB_USER:-ewf}
BUILD=${EWF_DEPLOY_BUILD:-$EWF_ROOT/build-deploy}
SERVICE_USER=ewf
# Members of this group drop the files to import into IMPORT; the service only reads them.
IMPORT_GROUP=ewf-import
ETC=$ROOT/etc/opt/quellmar
CONFIG=$ETC/ewf_entities.json
WORK=$ROOT/var/opt/quellmar/ewf_entities
LOGS=$ROOT/var/log/quellmar
IMPORT=$ROOT/var/opt/quellmar/import
DEBIAN=$EWF_ROOT/deploy/debian

install_packages "${EWF_BUILD_PACKAGES[@]}" "${EWF_SERVE_PACKAGES[@]}"
[ -x /usr/sbin/nginx ] || install_packages nginx-light
build_target "$BUILD" ewf_entities -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEWF_BUILD_TESTS=OFF \
  -DEWF_CONFIGURATION_PATH="$CONFIG"

id -u "$SERVICE_USER" >/dev/null 2>&1 ||
  useradd --system --user-group --home-dir /nonexistent --no-create-home --shell /usr/sbin/nologin "$SERVICE_USER"
getent group "$IMPORT_GROUP" >/dev/null || groupadd --system "$IMPORT_GROUP"

# in_root: its input with the service's absolute paths moved below ROOT.
in_root() {
  sed -e "s#/etc/opt/quellmar#$ROOT/etc/opt/quellmar#g" -e "s#\([ =]\)/opt/quellmar#\1$ROOT/opt/quellmar#g" \
    -e "s#/var/opt/quellmar#$ROOT/var/opt/quellmar#g" -e "s#/var/log/quellmar#$ROOT/var/log/quellmar#g" \
    -e "s#/run/ewf_entities#$ROOT/run/ewf_entities#g"
}
# put MODE FILE: writes its input to FILE (owned by root), replacing it at once.
put() {
  local mode=$1 file=$2
  mkdir -p "$(dirname "$file")"
  cat >"$file.new"
  chmod "$mode" "$file.new"
  mv -f "$file.new" "$file"
}

log "installing below ${ROOT:-/}"
put 755 "$ROOT/opt/quellmar/bin/ewf_entities" <"$BUILD/ewf_entities"
put 755 "$ROOT/opt/quellmar/bin/ewf_entities-processes" <"$DEBIAN/ewf_entities-processes"
install -d -o "$SERVICE_USER" -g "$SERVICE_USER" -m 750 "$WORK" "$LOGS"
# The service reads (owner r-x, and the files through the group), the group writes; new files
# take the folder's group (setgid).
install -d -o "$SERVICE_USER" -g "$IMPORT_GROUP" -m 2570 "$IMPORT"
rm -rf "$WORK/www"
cp -r "$EWF_ROOT/deploy/www" "$WORK/www"

# The configuration: environment "prod" (the database schema "prod"), the sample's settings,
# the password of the role; readable by root and the service's group only.
if [ ! -f "$CONFIG" ]; then
  if [ -z "${EWF_DB_PASSWORD:-}" ]; then
    [ -t 0 ] || die "no configuration yet: set EWF_DB_PASSWORD to the password of role $DB_USER"
    read -rsp "password of the database role $DB_USER: " EWF_DB_PASSWORD
    echo
  fi
  log "writing $CONFIG"
  mkdir -p "$ETC"
  # The password reaches jq through its environment, never its command line.
  (umask 077 && EWF_DB_PASSWORD=$EWF_DB_PASSWORD jq --arg dsn EWF --arg user "$DB_USER" \
    --arg log "$ROOT/var/log/quellmar/ewf_entities.log" --arg folder "$IMPORT" \
    '.current_system.environment = "prod"
     | .prod = (.dev + {logger_level: "error", log_file_path: $log, import_folder: $folder,
                        datasource_name: $dsn, datasource_username: $user,
                        datasource_password: env.EWF_DB_PASSWORD})
     | del(.dev)' "$EWF_ROOT/deploy/ewf_entities.sample.json" >"$CONFIG")
elif ! jq -e '.current_system.environment as $e | .[$e] | has("import_folder")' "$CONFIG" >/dev/null; then
  # Imports are refused without the setting.
  log "adding the import folder $IMPORT to $CONFIG"
  (umask 077 && jq --arg folder "$IMPORT" '.current_system.environment as $e | .[$e].import_folder = $folder' "$CONFIG" >"$CONFIG.new")
  mv -f "$CONFIG.new" "$CONFIG"
fi
chown root:"$SERVICE_USER" "$CONFIG"
chmod 640 "$CONFIG"
odbc_write "$ETC" EWF "$DB_PORT" "$DB_NAME"
chmod 644 "$ETC/odbc.ini" "$ETC/odbcinst.ini"

# The process count goes to the unit's command line and to the site's kept connections.
sed "s#ewf_entities-processes [0-9]* #ewf_entities-processes $PROCESSES #" "$DEBIAN/ewf_entities.service" |
  in_root | put 644 "$ROOT/etc/systemd/system/ewf_entities.service"
sed "s#keepalive [0-9]*;#keepalive $PROCESSES;#" "$DEBIAN/ewf_entities.nginx" |
  in_root | put 644 "$ROOT/etc/nginx/sites-available/ewf_entities"
mkdir -p "$ROOT/etc/nginx/sites-enabled"
ln -sfn "$ROOT/etc/nginx/sites-available/ewf_entities" "$ROOT/etc/nginx/sites-enabled/ewf_entities"
# The site is the default server on port 80, as Debian's default site was.
rm -f "$ROOT/etc/nginx/sites-enabled/default"
in_root <"$DEBIAN/ewf_entities.logrotate" | put 644 "$ROOT/etc/logrotate.d/ewf_entities"

[ -z "$ROOT" ] || exit 0
systemctl daemon-reload
systemctl enable ewf_entities
systemctl restart ewf_entities
nginx -t
systemctl reload-or-restart nginx
log "serving on port 80 with $PROCESSES service processes"
