#!/bin/bash
# The structure a deck's geometry cards build, against nec2c's: for every
# example deck of the xnec2c package (where it is installed) and for decks
# made here (a deck for each geometry card and their combinations, and
# COUNT random decks of wires, arcs and helices moved, copied, reflected,
# rotated and scaled), every segment's centre, length, angles, radius and
# tag, every connection (I-, I, I+), every junction and every patch must
# be nec2c's to its printed digits (tests/deck_segmentation.awk). A deck nec2c refuses in
# its geometry must be refused by ours too, and the other way round.
#
#   deck_segmentation.sh DECK_SEGMENTS COUNT [EXAMPLES_DIR]
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 DECK_SEGMENTS COUNT [EXAMPLES_DIR]" >&2
  exit 2
fi
tool=$1
count=$2
examples=${3:-/usr/share/doc/xnec2c/examples}
compare=$(dirname "$0")/deck_segmentation.awk
need_command nec2c
export LC_ALL=C
make_work
ulimit -f 200000
failed=0
checked=0

# check DECK: one deck through both.
check() {
  local deck=$1 name
  name=$(basename "$deck")
  # The geometry cards and EN: nec2c prints the structure and solves nothing.
  awk '{ print } toupper(substr($0, 1, 2)) == "GE" { exit }' "$deck" >"$work/geometry.nec"
  echo EN >>"$work/geometry.nec"
  timeout 120 nec2c -i "$work/geometry.nec" -o "$work/nec.out" >/dev/null 2>&1
  "$tool" "$deck" >"$work/ours" 2>&1
  local ours=$?
  checked=$((checked + 1))
  # nec2c stops at a geometry it refuses.
  if grep -q "GEOMETRY DATA ERROR\|SEGMENT DATA ERROR\|NO SEGMENT HAS AN ITAG\|GEOMETRY DATA CARD ERROR" "$work/nec.out" ||
     ! grep -q "SEGMENTATION DATA\|SURFACE PATCH DATA" "$work/nec.out"; then
    if [ "$ours" -ne 1 ]; then
      echo "$name: nec2c refuses it ($(grep -m1 ERROR "$work/nec.out")), ours does not"
      failed=$((failed + 1))
    fi
    return
  fi
  if [ "$ours" -ne 0 ]; then
    echo "$name: ours refuses it: $(cat "$work/ours")"
    failed=$((failed + 1))
    return
  fi
  awk -v label="$name" -f "$compare" "$work/ours" "$work/nec.out" || failed=$((failed + 1))
}

if [ -d "$examples" ]; then
  for deck in "$examples"/*.nec; do
    check "$deck"
  done
else
  echo "example decks not checked: $examples is absent (the xnec2c package)"
fi

# A deck for each card, and the combinations whose order matters.
mkdir "$work/made" || exit 2
made() { cat >"$work/made/$1.nec"; }
end_cards='GE 0
FR 0 1 0 0 30 0
EN'
made gw <<EOF
CE
GW 1 7 0 0 0 0.3 0.7 1.1 0.002
GW 2 3 0.3 0.7 1.1 -1 0.2 0.4 0.001
$end_cards
EOF
# Large coordinates show each angle's constant in nec2c's printed digits.
made large <<EOF
CE
GA 1 7 10000 -37.3 311.7 0.001
GW 2 3 10000 20000 -3000 -7000 1234 5678 0.01
GH 3 7 1 100000.3 10000 10000 10000 10000 0.001
GM 10 2 33.3 -71.7 12.9 1000 -2000 3000 0
GR 100 7
$end_cards
EOF
made large_far <<EOF
CE
GW 1 1 1000000 0 0 1000000 1000 0 0.01
GA 2 7 1000000 -37.3 311.7 0.001
GM 10 1 33.3 -71.7 12.9 0 0 0 0
GR 100 7
$end_cards
EOF
made gm_copies_start_tag <<EOF
CE
GW 5 3 0 0 0 1 0 0 0.001
GW 2 2 1 0 0 1 1 0 0.001
GW 0 2 1 1 0 0 1 0.5 0.001
GW 9 1 0 1 0.5 0 0 0 0.001
GM 100 3 10 20 30 0.5 0.2 0.1 2
GM 1000 0 0 0 90 0 0 0 109.4
$end_cards
EOF
made gr_after_gx <<EOF
CE
GW 1 4 0.2 0.1 0.05 0.7 0.5 0.9 0.003
GX 10 111
GR 100 5
$end_cards
EOF
made gx_increments <<EOF
CE
GW 3 3 0.1 0.2 0.3 0.5 0.7 0.9 0.001
GW 0 2 0.5 0.7 0.9 0.6 0.1 1.3 0.001
GX 5 101
GX 7 010
$end_cards
EOF
made gs_then_gm <<EOF
CE
GW 1 5 0 0 0 10 0 3 0.1
GA 2 7 4 10 170 0.05
GS 0 0 0.0254
GM 3 2 0 0 0 0 0.3 0 0
$end_cards
EOF
made gc_chain <<EOF
CE
GW 1 6 0 0 0 2 0 0 0
GC 0 0 1.3 0.001 0.004
GW 2 5 2 0 0 2 0 2 0
GC 0 0 0.7 0.004 0.001
GW 3 1 2 0 2 0 0 0 0
GC 0 0 2 0.002 0.002
GM 0 0 15 0 0 0 0 0 0
$end_cards
EOF
made ga_odd <<EOF
CE
GA 1 11 1.3 -37.5 251.2 0.004
GA 2 5 0.7 190 12 0.002
GM 10 1 33 -71 12.5 0.1 -0.2 0.3 0
$end_cards
EOF
made gh_shapes <<EOF
CE
GH 1 37 0.173 1.01 0.2 0.25 0.31 0.15 0.002
GH 2 23 0.09 -0.65 0.1 0.1 0.1 0.1 0.001
GM 0 0 0 0 0 2 0 0 0
GH 3 80 0.0123 0.45 0.3 0.3 0.3 0.3 0.001
$end_cards
EOF
made ground_ends <<EOF
CE
GW 1 4 0 0 0 0 0 1 0.001
GW 2 4 1 0 0.0004 1 0 1 0.001
GW 3 4 2 0 1 2 0 0.0003 0.001
GM 10 1 0 0 0 0.5 0 0 0
GE 1
FR 0 1 0 0 30 0
EN
EOF
made ground_shared <<EOF
CE
GW 1 2 0 0 0 0 0 1 0.001
GW 2 2 0 0 0 1 0 1 0.001
GW 3 2 1 0 0.0003 2 0 1 0.001
GW 4 2 2 0 1 3 0 0.0002 0.001
GE 1
FR 0 1 0 0 30 0
EN
EOF
made near_ends <<EOF
CE
GW 1 1 0 0 0 1 0 0 0.001
GW 2 1 1 0 0.001 1 0 1 0.001
GW 3 1 2 0 0.0009 2 0 1 0.001
GW 4 1 1 0 0 2 0 0.0005 0.001
GW 5 2 3 0 0.005 3 0 10 0.001
GW 6 1 2.0004 0 1.0004 3 0 0.005 0.001
$end_cards
EOF
# A near end that meets a pair of coincident ends (a structure copied onto
# itself): its chain runs into the pair's cycle, and nothing moves.
made near_tail <<EOF
CE
GW 1 5 0.87787 0.44765 0.14235 -0.28887 -0.08255 1.05910 0.0099
GW 2 1 -0.28912 -0.08255 1.05917 0.76527 0.46135 0.99033 0.0035
GR 5 2
GR 1 2
$end_cards
EOF
made junctions <<EOF
CE
GW 5 1 0 0 0 0 0 1 0.01
GW 1 3 0 0 0 1 0 0 0.01
GW 2 2 0 1 0 0 0 0 0.01
GW 3 1 -1 0 0 0 0 0 0.01
GW 4 2 0 0 -1 0 0 0 0.01
GW 6 2 1 0 0 2 0 0 0.01
GW 7 2 1 1 0 1 0 0 0.01
$end_cards
EOF
made patches <<EOF
CE
SP 0 0 0.1 0.2 0.3 30 45 0.5
SP 0 1 0 0 0 1 0 0
SC 0 0 1 1 0
SP 0 2 0 0 1 1 0 1
SC 0 0 1 1 1.5
SP 0 3 0 0 2 1 0 2
SC 0 0 1 2 2 0 1 2
SM 3 2 0 0 3 1 0 3
SC 0 0 1 1 3.5
GM 0 1 20 0 90 0 0 1
GX 100 010
GS 0 0 2
$end_cards
EOF
# Wires ending on patches: each such patch split in four in its place.
made wires_on_patches <<EOF
CE
SP 0 0 0 0 0 90 0 0.04
SP 0 1 1 0 0 1.2 0 0
SC 0 0 1.2 0.2 0
SP 0 0 3 0 0 30 20 0.04
GW 1 3 0 0 0 0 0 1 0.001
GW 2 3 1.1 0.1 0 1.1 0.1 1 0.001
GW 3 3 3 0 0 3.5 0.3 1 0.001
GM 10 1 20 30 37 0 0 2 0
$end_cards
EOF
made patches_its <<EOF
CE
SP 0 0 0.1 0.2 0.3 30 45 0.5
GW 1 1 0 0 0 1 0 0 .001
GW 2 1 0 1 0 1 1 0 .001
GM 10 0 0 0 30 0 0 1 2
GM 10 2 0 0 30 0 0 1 2
$end_cards
EOF
made refused_patch_plane <<EOF
CE
SP 0 0 0.1 0.2 0 30 45 0.5
GX 1 001
$end_cards
EOF
made refused_its <<EOF
CE
GW 5 1 0 0 0 1 0 0 0.001
GM 100 1 0 0 0 0 0 1 7
$end_cards
EOF
made refused_plane <<EOF
CE
GW 5 1 0 0 -1 1 0 1 0.001
GX 1 001
$end_cards
EOF
made refused_below <<EOF
CE
GW 5 2 0 0 -0.1 1 0 1 0.001
GE 1
FR 0 1 0 0 30 0
EN
EOF
made refused_patch_string <<EOF
CE
SP 0 1 0 0 0 1 0 0
SC 0 0 1 1 0
SC 0 1 1 2 0
$end_cards
EOF
made refused_radius <<EOF
CE
GW 5 2 0 0 0 1 0 0 -0.001
$end_cards
EOF

# Random decks: a few wires, arcs and helices, then transforms in any
# order, each with odd angles, counts and tags. awk's generator, seeded
# by the deck's number, makes the same decks every run.
awk -v count="$count" -v dir="$work/made" 'BEGIN {
  for (d = 1; d <= count; d++) {
    srand(d); file = sprintf("%s/random_%03d.nec", dir, d); tag = 0
    print "CE" > file
    wires = 1 + int(rand() * 4)
    # A deck in five over ground (GE 1), its wires starting on it or just
    # above it; and wires that start near the end of the one before, within
    # a few thousandths, where the tolerance decides.
    ground = rand() < 0.2; ex = rand(); ey = rand(); ez = rand() + 0.1
    for (w = 0; w < wires; w++) {
      r = rand(); tag++
      if (r < 0.6) {
        x1 = rand(); y1 = rand(); z1 = rand() + 0.1
        if (w > 0 && rand() < 0.4) { x1 = ex + (rand() - 0.5) * 0.004; y1 = ey; z1 = ez + (rand() - 0.5) * 0.002 }
        if (ground && rand() < 0.5) z1 = rand() < 0.5 ? 0 : rand() * 0.001
        ex = rand() * 2 - 1; ey = rand() * 2 - 1; ez = rand() + 0.1
        printf "GW %d %d %.5f %.5f %.5f %.5f %.5f %.5f %.4f\n", tag, 1 + int(rand() * 7),
          x1, y1, z1, ex, ey, ez, 0.001 + rand() * 0.01 > file
      }
      else if (r < 0.8) printf "GA %d %d %.4f %.3f %.3f %.4f\n", tag, 1 + int(rand() * 9), 0.2 + rand(),
          rand() * 360 - 180, rand() * 360 - 180, 0.001 + rand() * 0.005 > file
      else printf "GH %d %d %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", tag, 2 + int(rand() * 30), 0.05 + rand() * 0.2,
          (rand() < 0.3 ? -1 : 1) * (0.1 + rand()), 0.05 + rand() * 0.3, 0.05 + rand() * 0.3,
          0.05 + rand() * 0.3, 0.05 + rand() * 0.3, 0.001 + rand() * 0.003 > file
    }
    transforms = ground ? 0 : int(rand() * 4)
    for (t = 0; t < transforms; t++) {
      r = rand()
      if (r < 0.45) printf "GM %d %d %.3f %.3f %.3f %.4f %.4f %.4f %d\n", int(rand() * 20), int(rand() * 3),
          rand() * 180, rand() * 180, rand() * 180, rand(), rand(), rand(), (rand() < 0.3 ? 1 + int(rand() * tag) : 0) > file
      else if (r < 0.65) printf "GR %d %d\n", int(rand() * 10), 2 + int(rand() * 4) > file
      else if (r < 0.85) printf "GX %d %d%d%d\n", int(rand() * 10), rand() < 0.5, rand() < 0.5, rand() < 0.5 > file
      else printf "GS 0 0 %.4f\n", 0.3 + rand() * 3 > file
    }
    print "GE " (ground ? 1 : 0) "\nFR 0 1 0 0 30 0\nEN" > file
    close(file)
  }
}'
for deck in "$work"/made/*.nec; do check "$deck"; done

echo "$checked decks, $failed differ"
[ "$failed" -eq 0 ] || exit 1
