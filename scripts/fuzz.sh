#!/usr/bin/env bash
# Runs fuzz targets one after another, each for SECONDS (default 600), at the lowest priority,
# and prints a line per target: executions, coverage and what was found. The targets come
# from a fuzz build (see cmake/Fuzzing.cmake):
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPILVIKKO_BUILD_FUZZERS=ON -DPILVIKKO_BUILD_TESTS=OFF
#   cmake --build build-fuzz --target fuzz_gif ...
#   scripts/fuzz.sh build-fuzz WORKDIR [SECONDS] [TARGET...]
# Each target's corpus grows in WORKDIR/TARGET (seeded from the repository), its log is
# WORKDIR/TARGET.log and a failing input is kept as WORKDIR/TARGET-crash-... (or -leak-,
# -timeout-, -oom-).
set -euo pipefail
build=$(realpath "$1")
work=$(mkdir -p "$2" && realpath "$2")
seconds=${3:-600}
shift $(( $# < 3 ? $# : 3 ))
source=$(realpath "$(dirname "$0")/..")

declare -A seeds=(
  [fuzz_gif]=readers/tests/corpus/gif
  [fuzz_bmp]=readers/tests/corpus/bmp
  [fuzz_jpeg]=readers/tests/corpus/jpeg
  [fuzz_png]=readers/tests/corpus/png
  [fuzz_macro]=demo/macros
  [fuzz_transfer]=telvari/fuzz/seeds/transfer
  [fuzz_archive]=paksari/fuzz/seeds
  [fuzz_profile]=platform/core/fuzz/seeds/profile
  [fuzz_timestamp]=platform/core/fuzz/seeds/timestamp
  [fuzz_wrappedfile]=orviko/fetch/fuzz/seeds
  [fuzz_import]=orviko/model/fuzz/seeds
  [fuzz_capabilities]=verkkohaku/fuzz/seeds
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_profile fuzz_timestamp fuzz_macro fuzz_archive fuzz_transfer fuzz_wrappedfile fuzz_import fuzz_capabilities
                                     fuzz_gif fuzz_bmp fuzz_jpeg fuzz_png)

for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  status=0
  nice -n 19 "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=2048 -artifact_prefix="$work/$target-" -print_final_stats=1 \
    "$work/$target" "$source/${seeds[$target]}" >"$work/$target.log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$' || echo "?")
  coverage=$(grep -o 'cov: [0-9]*' "$work/$target.log" | tail -1 || true)
  found=$(ls "$work" | grep -E "^$target-(crash|leak|timeout|oom|slow-unit)-" || true)
  echo "$target: exit $status, $runs executions, $coverage, found: ${found:-nothing}"
done
