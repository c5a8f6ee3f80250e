# Helpers of the benchmark scripts that build in a Release build of their own and measure on
# the test stack's server. Source, don't execute; needs scripts/lib (common, postgres, odbc,
# test_stack) sourced first.
# shellcheck shell=bash

# bench_build BUILD TARGET: TARGET built in BUILD (Release, benchmarks on, tests off).
bench_build() {
  # Only root can install; anyone can build when the packages are there.
  if [ "$(id -u)" = 0 ]; then install_packages; fi
  build_target "$1" "$2" -DCMAKE_BUILD_TYPE=Release -DEWF_BUILD_BENCHMARKS=ON -DEWF_BUILD_TESTS=OFF
}

# bench_work_and_stack NAME: WORK, a directory of its own removed at exit, and the test stack of
# the environment (EWF_TEST_*) or, without one, a throwaway PostgreSQL cluster started in WORK
# (as root) and stopped at exit.
bench_work_and_stack() {
  WORK=$(mktemp -d "/var/tmp/ewf-$1.XXXXXX")
  chmod 755 "$WORK"
  OWN_STACK=""
  trap 'if [ -n "$OWN_STACK" ]; then pg_stop "$OWN_STACK/pg"; fi; rm -rf "$WORK"' EXIT
  if [ -z "${EWF_TEST_DSN:-}" ]; then
    [ "$(id -u)" = 0 ] || die "no test stack (EWF_TEST_DSN) and not root: cannot start PostgreSQL"
    OWN_STACK=$WORK/stack
    log "starting a throwaway PostgreSQL cluster"
    test_stack_start "$OWN_STACK"
  fi
}

# json_number FILE BENCHMARK FIELD: FIELD of BENCHMARK (its exact name, or a name it begins
# with, then "/") in a Google Benchmark JSON output.
json_number() {
  awk -v name="\"$2" -v field="\"$3\":" '
    $1 == "\"name\":" { here = ($2 == name "\"," || index($2, name "/") == 1) }
    here && $1 == field { gsub(/,/, "", $2); print $2; exit }
  ' "$1"
}
