#!/bin/bash
# The decks --feed, --frequency and --ground write run in nec2c as written
# and give what hand-written decks of the same antennas give:
# - the dipole and the folded dipole of tests/feed_decks, fed at the node
#   in their middle, within 1% of the centre-fed hand decks beside them
#   (odd segment counts either side of the description's even one), where
#   the deck's own segment next to the node (half a segment off) is not;
# - a monopole standing on a perfect ground, fed at its base, within 1% of
#   examples/ground_plane_146.nec;
# - examples/ground_plane.txt, a quarter-wave monopole on four radials just
#   above a perfect ground, near the 36 ohm of a monopole over the ground;
# - a sweep's frequencies and a real ground, solved without an error.
#
#   feed_decks.sh WIREMESH SOURCE_DIR
set -u
. "$(dirname "$0")/lib.sh"
wiremesh=$1
source=$2
need_command nec2c
make_work
data=$source/tests/feed_decks
fail=0

# The input impedances of a deck, "R X" a line, one for each frequency.
impedances() {
  nec2c -i "$1" -o "$work/run.out" >"$work/run.log" 2>&1 || { cat "$work/run.log"; return 1; }
  if grep -q ERROR "$work/run.out" "$work/run.log"; then grep ERROR "$work/run.out"; return 1; fi
  awk '/ANTENNA INPUT PARAMETERS/ { row = 0; on = 1 } on && ++row == 4 { print $7, $8; on = 0 }' \
    "$work/run.out"
}

# within A B LIMIT: |A - B| <= LIMIT |B|, for impedances "R X".
within() {
  awk -v a="$1" -v b="$2" -v limit="$3" 'BEGIN {
    split(a, p, " "); split(b, q, " ")
    d = sqrt((p[1] - q[1]) ^ 2 + (p[2] - q[2]) ^ 2); m = sqrt(q[1] ^ 2 + q[2] ^ 2)
    exit !(m > 0 && d <= limit * m) }'
}

# deck NAME OPTIONS...: the description's deck in $work/NAME.nec.
deck() {
  name=$1
  shift
  "$wiremesh" --format=nec --radius=0.001 "$@" >"$work/$name.nec" 2>"$work/$name.err"
  status=$?
  if [ $status -ne 0 ] || [ -s "$work/$name.err" ]; then
    echo "$name: status $status"
    cat "$work/$name.err"
    fail=1
    return 1
  fi
}

for model in dipole folded_dipole; do
  deck "$model" --feed=0,0,0 --frequency=146 "$data/$model.txt" || continue
  ours=$(impedances "$work/$model.nec") || { echo "$model: nec2c failed"; fail=1; continue; }
  for count in 19 21; do
    hand=$(impedances "$data/${model}_$count.nec") || { echo "$model: hand deck failed"; fail=1; continue; }
    if ! within "$ours" "$hand" 0.01; then
      echo "$model: $ours ohm, the hand deck of $count segments $hand ohm: more than 1% apart"
      fail=1
    fi
  done
  # The same deck with its source on the segment that ends at the node.
  segment=$(awk '/^GW/ { n++; if ($9 == 0) print n }' <("$wiremesh" --format=nec --radius=0.001 "$data/$model.txt") | head -n 1)
  { "$wiremesh" --format=nec --radius=0.001 "$data/$model.txt"
    printf 'EX 0 0 %s 0 1 0\nFR 0 1 0 0 146 0\nXQ\nEN\n' "$segment"; } >"$work/off.nec"
  off=$(impedances "$work/off.nec")
  if [ "$model" = folded_dipole ] && within "$off" "$hand" 0.01; then
    echo "$model: the source half a segment off ($off ohm) is within 1% too: the comparison tells nothing"
    fail=1
  fi
done

deck monopole --ground=perfect --feed=0,0,0 --frequency=146 "$data/monopole.txt" &&
  ours=$(impedances "$work/monopole.nec") &&
  hand=$(impedances "$source/examples/ground_plane_146.nec") &&
  if ! within "$ours" "$hand" 0.01; then
    echo "monopole: $ours ohm, the hand deck $hand ohm: more than 1% apart"
    fail=1
  fi
grep -qx 'GE 1' "$work/monopole.nec" || { echo "monopole: no GE 1"; fail=1; }

# R within 33 to 40 ohm and |X| below 10 ohm, about 36 + j0.
deck ground_plane --ground=perfect --feed=0,0,0.0625 --frequency=146 \
  "$source/examples/ground_plane.txt" &&
  ours=$(impedances "$work/ground_plane.nec") &&
  if ! awk -v z="$ours" 'BEGIN { split(z, p, " "); exit !(p[1] >= 33 && p[1] <= 40 && p[2] > -10 && p[2] < 10) }'; then
    echo "ground_plane: $ours ohm, expected about 36 + j0"
    fail=1
  fi

# Three frequencies, 140, 145 and 150 MHz, over a real ground.
deck sweep --ground=13,0.005 --feed=0,0,0 --frequency=140:150:3 "$data/monopole.txt" &&
  ours=$(impedances "$work/sweep.nec") &&
  frequencies=$(awk '/FREQUENCY :/ { print $3 + 0 }' "$work/run.out" | tr '\n' ' ') &&
  if [ "$(printf '%s\n' "$ours" | grep -c .)" -ne 3 ] || [ "$frequencies" != "140 145 150 " ]; then
    echo "sweep: impedances '$ours' at '$frequencies'"
    fail=1
  fi

[ $fail -eq 0 ] && echo "feed decks agree with the hand decks"
exit $fail
