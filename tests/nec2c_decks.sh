#!/bin/bash
# nec2c reads every deck: the decks of the corpus of tests/lib.sh (every
# golden input, example and format input, and COUNT random descriptions
# from GENERATOR) whose run writes one (status 0 or 1) and, given the
# bench binary, of the bench workloads at a small scale. Each is read with the program cards GE and
# EN only, which print the geometry and solve nothing: nec2c must exit 0
# with no error and count as many segments as the deck has GW cards.
# Two limits of nec2c itself are told apart, not failed: a deck of no GW
# card (every wire a lone vertex) makes it stop after counting 0 segments,
# and a segment of 1e-20 m or shorter is a SEGMENT DATA ERROR. A deck
# with ends joined from one side only, which the model check warns about,
# can make nec2c abort or loop gathering the junction: such decks are
# counted and left out. nec2c
# connects the segments pair by pair (32768 take it seconds), so decks of
# more than MAX segments are left out.
#
#   nec2c_decks.sh WIREMESH GENERATOR COUNT SOURCE_DIR MAX [BENCH]
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -lt 5 ] || [ $# -gt 6 ]; then
  echo "usage: $0 WIREMESH GENERATOR COUNT SOURCE_DIR MAX [BENCH]" >&2
  exit 2
fi
wiremesh=$1
generator=$2
count=$3
source=$4
max=$5
bench=${6:-}
need_command nec2c
export LC_ALL=C
make_work
# A deck nec2c misread could make it write without end.
ulimit -f 200000
mkdir "$work/inputs" || exit 2
corpus "$work/inputs" "$source" "$generator" "$count" || exit 2
if [ -n "$bench" ]; then
  # At scale 0.001 a workload has some ten thousand segments, which nec2c
  # connects in well under a second; the repeat workload is a fixed
  # record of 32768 copies (a million segments), cut to 300 copies.
  "$bench" "$wiremesh" --scale 0.001 --keep "$work/bench" >"$work/bench.log" 2>&1 ||
    { echo "the bench failed:"; cat "$work/bench.log"; exit 1; }
  for workload in "$work"/bench/*.txt; do
    awk '$1 == -32768 { $1 = -300 } { print }' "$workload" >"$work/inputs/bench_$(basename "$workload")"
  done
fi

fail=0
decks=0
segments=0
empty=0
tiny=0
refused=0
left=0
one_sided=0
for input in "$work"/inputs/*.txt; do
  name=${input##*/}
  "$wiremesh" --format=nec --radius=0.001 "$input" >"$work/deck.nec" 2>/dev/null
  status=$?
  if [ $status -gt 1 ]; then refused=$((refused + 1)); continue; fi
  # The GW cards and their shortest segment, as nec2c reads them.
  set -- $(awk '$1 == "GW" { n++; l = sqrt(($7 - $4) ^ 2 + ($8 - $5) ^ 2 + ($9 - $6) ^ 2)
                             if (n == 1 || l < low) low = l }
                END { printf "%d %s\n", n, n ? (low <= 1e-20 ? "tiny" : low < 1.1e-20 ? "either" : "fine") : "none" }' \
           "$work/deck.nec")
  cards=$1
  shortest=$2
  if [ "$cards" -gt "$max" ]; then left=$((left + 1)); continue; fi
  if "$wiremesh" --check --radius=0.001 "$input" 2>/dev/null | grep -q "joins them from one side only"; then
    one_sided=$((one_sided + 1))
    continue
  fi
  decks=$((decks + 1))
  echo EN >>"$work/deck.nec"
  rm -f "$work/run.out"
  timeout 120 nec2c -i "$work/deck.nec" -o "$work/run.out" >"$work/run.log" 2>&1
  status=$?
  # The segments nec2c counted, then its error lines.
  counted=$(awk '/TOTAL SEGMENTS USED:/ && !seen { print $4; seen = 1 }' "$work/run.out" 2>/dev/null)
  errors=$(awk '/ERROR/ { sub(/^ */, ""); if (!($0 in said)) print; said[$0] = 1 }' "$work/run.out" "$work/run.log" 2>/dev/null)
  segments=$((segments + cards))
  if [ "$counted" != "$cards" ]; then
    echo "$name: nec2c counted '$counted' segments, the deck has $cards GW cards (status $status) $errors"
    fail=1
  elif [ "$shortest" = none ]; then
    # No segment: nec2c counts 0 and stops on a division by zero.
    empty=$((empty + 1))
    [ -z "$errors" ] || { echo "$name: the empty deck gave $errors"; fail=1; }
  elif [ "$errors" = "SEGMENT DATA ERROR" ] && [ "$shortest" != fine ]; then
    tiny=$((tiny + 1))
  elif [ $status -ne 0 ] || [ -n "$errors" ]; then
    echo "$name: nec2c status $status, shortest segment $shortest: $errors"
    cat "$work/run.log"
    fail=1
  elif [ "$shortest" = tiny ]; then
    echo "$name: a segment of 1e-20 or less read without a SEGMENT DATA ERROR"
    fail=1
  fi
done
echo "$decks decks read ($segments segments; $empty without a segment, $tiny with one of 1e-20 or less), $refused runs refused, $left decks over $max segments and $one_sided with a one-sided join left out"
[ "$decks" -gt 0 ] || fail=1
exit $fail
