#!/usr/bin/env bash
# Installs, builds (normal and sanitizer), starts the test stack, runs every test and
# stops what it started, also on failure. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$EWF_ROOT/scripts/lib/postgres.sh"
source "$EWF_ROOT/scripts/lib/odbc.sh"
source "$EWF_ROOT/scripts/lib/test_stack.sh"

[ "$(id -u)" = 0 ] || die "run as root (packages, and PostgreSQL runs as the postgres user)"
install_packages
log "checking include layers, formatting and that no script puts a password on a command line"
bash "$EWF_ROOT/scripts/check_layers.sh"
bash "$EWF_ROOT/scripts/check_format.sh"
bash "$EWF_ROOT/scripts/check_passwords.sh"

# Test builds read their configuration from the build tree, never from /etc.
build_for_tests() {
  local dir=$1; shift
  log "building $dir"
  cmake_build "$EWF_ROOT/$dir" -DEWF_CONFIGURATION_PATH="$EWF_ROOT/$dir/etc/ewf_entities.json" "$@"
}
build_for_tests build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_for_tests build-asan -DCMAKE_BUILD_TYPE=Debug -DEWF_SANITIZE=ON

STACK=$(mktemp -d /var/tmp/ewf-test.XXXXXX)
chmod 755 "$STACK"
cleanup() {
  pg_stop "$STACK/pg"
  rm -rf "$STACK"
}
trap cleanup EXIT

log "starting PostgreSQL"
test_stack_start "$STACK"
export EWF_ROOT

status=0
for dir in build-test build-asan; do
  log "running tests of $dir"
  ctest --test-dir "$EWF_ROOT/$dir" --no-tests=error --output-on-failure -j "$(nproc)" || status=1
done

# The Debian deployment installed into a scratch root, serving the README's walkthrough.
log "testing the deployment"
bash "$EWF_ROOT/scripts/test_deploy.sh" || status=1

# Each reader's fuzz target for a short while: one that no longer builds or fails at once is caught.
log "fuzzing each target briefly"
FUZZ_JOBS=2 bash "$EWF_ROOT/tests/fuzz/run.sh" 30 || status=1
exit $status
