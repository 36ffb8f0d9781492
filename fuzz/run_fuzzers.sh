#!/bin/bash
# Builds the fuzz targets with clang and runs each for a bounded time,
# seeded with the corpus of tests/lib.sh (the golden cases' descriptions,
# the bundled examples and the format inputs) and the example decks.
# usage: fuzz/run_fuzzers.sh [SECONDS_EACH] [BUILD_DIR]
set -euo pipefail
seconds=${1:-60}
build=${2:-build-fuzz}
top=$(cd "$(dirname "$0")/.." && pwd)
targets=(field_reader_fuzz wiremesh_fuzz wiremesh_block_edge_fuzz deck_reader_fuzz)

cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DWIREMESH_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The seeds, read-only to the fuzzers (new inputs go to each target's
# scratch corpus).
mkdir "$work/seeds"
. "$top/tests/lib.sh"
corpus "$work/seeds" "$top"
for example in "$work"/seeds/example_*.txt; do
  # wiremesh_fuzz runs --check (first byte 0xf1) or an export format (0xf2
  # to 0xf5) on the rest of an input that starts so.
  for mode in 1 2 3 4 5; do
    { printf "\\36$mode"; cat "$example"; } >"${example%.txt}-mode$mode"
  done
done
# The card reader's: the example decks, where they are installed.
for deck in /usr/share/doc/xnec2c/examples/*.nec; do
  [ -e "$deck" ] && cp "$deck" "$work/seeds/deck_$(basename "$deck")"
done
echo "== $(ls "$work/seeds" | wc -l) seeds from tests/golden, examples and tests/format_inputs"

status=0
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  echo "== $target for ${seconds}s"
  if ! "$build/fuzz/$target" -max_len=4096 -timeout=20 -max_total_time="$seconds" \
      -print_final_stats=1 -artifact_prefix="$work/$target-" \
      "$work/$target" "$work/seeds" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    for artifact in "$work/$target"-*; do
      [ -e "$artifact" ] && { echo "finding: $artifact"; od -c "$artifact" | head -20; }
    done
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$work/$target.log" || true
done
exit $status
