#!/usr/bin/env bash
# Measures the CSV reader on a year of 15-minute three-phase meter rows (35,040 rows of 12 cells)
# against the limit: the same text cut at line feeds and separators into cell texts with no quoting
# rules. Target: the reader takes at most 1.5 times the limit's CPU time.
#   BENCH_SECONDS   minimum seconds per measurement, 7 of each (default 0.5)
#   EWF_BENCH_BUILD build directory (default build-bench, Release)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
source "$EWF_ROOT/bench/lib.sh"

SECONDS_PER_RUN=${BENCH_SECONDS:-0.5}
BUILD=${EWF_BENCH_BUILD:-$EWF_ROOT/build-bench}
TARGET=1.5

bench_build "$BUILD" bench_csv_reader

OUT=$(mktemp /var/tmp/ewf-bench-csv.XXXXXX)
trap 'rm -f "$OUT" "$OUT.log"' EXIT
LOAD=$(cut -d' ' -f1-3 /proc/loadavg)
# Repetitions of the two interleaved, compared by their medians: other work on the machine hits both.
"$BUILD/bench/bench_csv_reader" --benchmark_min_time="$SECONDS_PER_RUN" --benchmark_repetitions=7 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_out="$OUT" --benchmark_out_format=csv >"$OUT.log" 2>&1 || { cat "$OUT.log" >&2; die "the benchmark failed"; }
# median cpu_time of each benchmark (column 4 of its csv line)
cpu_of() { awk -F, -v name="\"$1_median\"" '$1 == name { print $4 }' "$OUT"; }
READER=$(cpu_of BM_csv_reader)
LIMIT=$(cpu_of BM_split_limit)
[ -n "$READER" ] && [ -n "$LIMIT" ] || die "no figures in the benchmark output"

echo "CSV reader, 35,041 rows x 12 cells, $(date -u '+%Y-%m-%d %H:%M UTC'), load average at start $LOAD"
awk -v r="$READER" -v l="$LIMIT" -v t="$TARGET" 'BEGIN {
  printf "  reader (quoting rules, CR dropped)  %8.2f ms CPU per file (median)\n", r
  printf "  limit: plain split                  %8.2f ms CPU per file (median)\n", l
  printf "  reader/limit %.2f (target <= %.1f): %s\n", r / l, t, (r <= l * t) ? "MET" : "NOT MET"
}'
