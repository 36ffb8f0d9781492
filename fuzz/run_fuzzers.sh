#!/bin/bash
# Builds the fuzz targets with clang and runs each for a bounded time on a
# scratch copy of the seed corpus.
# usage: fuzz/run_fuzzers.sh [SECONDS_EACH] [BUILD_DIR]
set -euo pipefail
seconds=${1:-60}
build=${2:-build-fuzz}
top=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DWIREMESH_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target field_reader_fuzz wiremesh_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in field_reader_fuzz wiremesh_fuzz; do
  mkdir -p "$work/$target"
  echo "== $target for ${seconds}s"
  if ! "$build/fuzz/$target" -max_len=4096 -timeout=20 -max_total_time="$seconds" \
      -print_final_stats=1 -artifact_prefix="$work/$target-" \
      "$work/$target" "$top/fuzz/corpus" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    for artifact in "$work/$target"-*; do
      [ -e "$artifact" ] && { echo "finding: $artifact"; od -c "$artifact" | head -20; }
    done
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$work/$target.log" || true
done
exit $status
