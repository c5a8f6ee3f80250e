#!/usr/bin/env bash
# Builds the fuzz targets (clang 14 with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for a given time, one process per target, from a copy of its
# committed seeds (tests/fuzz/NAME/corpus) with its dictionary. Prints libFuzzer's final figures per
# target and exits non-zero when a target crashed, broke a property, hung or ran out of memory; the
# folder with the failing input and the log is then kept and named.
#   bash tests/fuzz/run.sh [SECONDS [TARGET...]]   default 30 s for each of: json rest_request csv date_time
#   FUZZ_JOBS        targets run at once, one core each (default 1, at most 2)
#   EWF_FUZZ_BUILD   build directory (default build-fuzz)
#   FUZZ_WORK        folder for the grown corpora, logs and failing inputs (default: a new folder
#                    under /var/tmp, removed when every target passed)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"

SECONDS_PER_TARGET=${1:-30}
(($# > 0)) && shift
TARGETS=("$@")
((${#TARGETS[@]})) || TARGETS=(json rest_request csv date_time)
JOBS=${FUZZ_JOBS:-1}
((JOBS >= 1 && JOBS <= 2)) || die "FUZZ_JOBS must be 1 or 2"
BUILD=${EWF_FUZZ_BUILD:-$EWF_ROOT/build-fuzz}
for name in "${TARGETS[@]}"; do
  [ -d "$EWF_ROOT/tests/fuzz/$name/corpus" ] || die "no fuzz target '$name'"
done

if [ "$(id -u)" = 0 ]; then install_packages; fi
# A folder configured with another compiler would be reset by CMake, options and all.
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14$' "$BUILD/CMakeCache.txt"; then
  rm -rf "$BUILD"
fi
build_target "$BUILD" fuzzers -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEWF_BUILD_FUZZERS=ON -DEWF_BUILD_TESTS=OFF

KEEP_WORK=1
if [ -z "${FUZZ_WORK:-}" ]; then
  FUZZ_WORK=$(mktemp -d /var/tmp/ewf-fuzz.XXXXXX)
  KEEP_WORK=""
fi

# run_target NAME: leaves fuzzer.out and the exit status in FUZZ_WORK/NAME.
run_target() {
  local name=$1 dir=$FUZZ_WORK/$1 status=0
  local dictionary=$EWF_ROOT/tests/fuzz/$name/$name.dict options=()
  mkdir -p "$dir/corpus" "$dir/crashes"
  cp -n "$EWF_ROOT/tests/fuzz/$name/corpus/"* "$dir/corpus/"
  [ -f "$dictionary" ] && options+=(-dict="$dictionary")
  # Standard error closed: the targets' own logging is not under test (reports still get through).
  (cd "$dir" && UBSAN_OPTIONS=print_stacktrace=1 "$BUILD/tests/fuzz/fuzz_$name" \
    -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -close_fd_mask=2 -artifact_prefix="$dir/crashes/" "${options[@]}" "$dir/corpus" \
    >"$dir/fuzzer.out" 2>&1) || status=$?
  echo "$status" >"$dir/status"
}

log "fuzzing ${TARGETS[*]}: ${SECONDS_PER_TARGET}s each, $JOBS at a time"
for name in "${TARGETS[@]}"; do
  while (($(jobs -rp | wc -l) >= JOBS)); do wait -n || true; done
  run_target "$name" &
done
wait

failed=0
printf '%-14s %12s %8s %8s %8s %8s\n' target executions cov ft corpus crashes
for name in "${TARGETS[@]}"; do
  dir=$FUZZ_WORK/$name
  runs=$(sed -n 's/^Done \([0-9]*\) runs in .*/\1/p' "$dir/fuzzer.out" | tail -n 1)
  read -r cov ft corpus < <(sed -n 's/.*DONE .*cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\)\/.*/\1 \2 \3/p' \
    "$dir/fuzzer.out" | tail -n 1) || true
  crashes=$(find "$dir/crashes" -type f | wc -l)
  printf '%-14s %12s %8s %8s %8s %8s\n' "$name" "${runs:--}" "${cov:--}" "${ft:--}" "${corpus:--}" "$crashes"
  if [ "$(cat "$dir/status")" != 0 ] || ((crashes > 0)); then
    failed=1
    echo "--- $name failed (exit $(cat "$dir/status")); its log ends:" >&2
    tail -n 40 "$dir/fuzzer.out" >&2
    find "$dir/crashes" -type f -printf 'failing input: %p\n' >&2
  fi
done
if ((failed)); then
  echo "the fuzz work folder is kept: $FUZZ_WORK" >&2
  exit 1
fi
[ -n "$KEEP_WORK" ] || rm -rf "$FUZZ_WORK"
