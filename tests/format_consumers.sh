#!/bin/sh
# The export formats read by the programs they are for:
#   format_consumers.sh BINARY SOURCE_DIR meshio|gmsh|nec2c|rsvg
# A consumer that is not installed makes the test skip (status 77).
. "$(dirname "$0")/lib.sh"
bin=$1
src=$2
consumer=$3
make_work
cases="$src/examples/bent.txt $src/examples/dipole.txt $src/examples/grid.txt
       $src/examples/ladder.txt $src/tests/golden/format_vtk_small/input
       $src/tests/format_inputs/far_point.txt $src/tests/format_inputs/huge_span.txt
       $src/tests/format_inputs/empty.txt"

# Node and segment counts of the report of description $1.
report_counts() {
  "$bin" <"$1" | awk '
    /^XXXX$/ && !done { done = 1; next }
    /^GXYZ$/ || /^DNODE$/ { next }
    !done { nodes++ }
    / \/ wire: / { segments++ }
    END { print nodes + 0, segments + 0 }'
}

fail=0
case $consumer in
meshio)
  /usr/bin/python3 -c 'import meshio' 2>/dev/null || skip "meshio is not installed"
  # shellcheck disable=SC2086
  /usr/bin/python3 "$src/tests/format_meshio_check.py" "$bin" $cases || fail=1
  ;;

gmsh)
  need_command gmsh
  for desc in $cases; do
    "$bin" --format=msh <"$desc" >"$work/mesh.msh" || { echo "$desc: run failed"; fail=1; }
    # -check reads the file and then checks its coherence (in the working
    # directory, where it may write a file of duplicate nodes: wires that
    # meet have a node each, by design). Only the reading is judged.
    (cd "$work" && timeout 120 gmsh -check mesh.msh) >"$work/log" 2>&1
    reading=$(sed -n "/Reading 'mesh.msh'/,/Done reading/p" "$work/log")
    if ! printf '%s\n' "$reading" | grep -q 'Done reading'; then
      echo "$desc: gmsh did not finish reading:"; cat "$work/log"; fail=1; continue
    fi
    if printf '%s\n' "$reading" | grep -q -E '^(Warning|Error)'; then
      echo "$desc: gmsh complained while reading:"; printf '%s\n' "$reading"; fail=1
    fi
    got=$(printf '%s\n' "$reading" | awk '/ nodes?$/ { n = $3 } / elements?$/ { e = $3 }
                                          END { print n + 0, e + 0 }')
    want=$(report_counts "$desc")
    if [ "$got" != "$want" ]; then
      echo "$desc: gmsh read nodes and elements $got, the report has $want"; fail=1
    fi
  done
  ;;

nec2c)
  need_command nec2c
  # examples/dipole.txt is a straight wire from z = 9.25 to 10.75: L = 1.5 m
  # in 8 segments (maximum 0.25: 6 + 1 = 7 divisions, made even). Given a
  # radius of 5 mm (L / a = 300), fed on segment 4, whose centre is half a
  # segment (0.09375 m) from the middle:
  # - At f0 = c / 2L = 299.792458 / 3 = 99.93 MHz it is a half-wave dipole.
  #   The induced-EMF theory gives 73.1 + j42.5 ohm at the centre; half a
  #   segment off centre the sinusoidal current is cos(k * 0.09375) = 0.98
  #   of its maximum, so about 76 + j44 ohm. A thick wire (L / a = 300) in
  #   eight segments departs from that thin-wire theory by up to about a
  #   quarter: R within 57 to 95 ohm, X within 25 to 65 ohm, both positive
  #   (a half-wave dipole is just past its resonance).
  # - At f0 / 2 = 49.97 MHz the wire is a quarter wave long, a short dipole:
  #   R = 20 pi^2 (L / lambda)^2 = 12.3 ohm, X = -120 (ln(L / 2a) - 1) /
  #   tan(pi L / lambda) = -481 ohm. Allowing for the approximations (they
  #   are for L much below lambda): R within 6 to 25 ohm, X within -800 to
  #   -250 ohm.
  # A wrong scale, a segment missing or a broken wire would land far outside.
  {
    "$bin" --format=nec --radius=0.005 "$src/examples/dipole.txt"
    printf 'EX 0 1 4 0 1 0\nFR 0 2 0 0 49.965409667 49.965409667\nXQ\nEN\n'
  } >"$work/dipole.nec"
  (cd "$work" && timeout 120 nec2c -i dipole.nec -o dipole.out) >"$work/log" 2>&1
  status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$work/dipole.out" ]; then
    echo "nec2c failed, status $status:"; cat "$work/log"; exit 1
  fi
  # The impedance is columns 7 and 8 of the line under the input
  # parameters' three heading lines.
  awk '/ANTENNA INPUT PARAMETERS/ { row = NR + 3 } NR == row { print $7, $8 }' \
    "$work/dipole.out" >"$work/impedances"
  cat "$work/impedances"
  if ! awk 'NR == 1 { ok1 = $1 >= 6 && $1 <= 25 && $2 >= -800 && $2 <= -250 }
            NR == 2 { ok2 = $1 >= 57 && $1 <= 95 && $2 >= 25 && $2 <= 65 }
            END { exit !(NR == 2 && ok1 && ok2) }' "$work/impedances"; then
    echo "input impedances (quarter wave, then half wave) outside the physical range"
    fail=1
  fi
  # Geometries whose cards once broke a solver: each deck must run through
  # nec2c with every segment read and no card error, fed on its first tag.
  #   NAME: description, radius, feed segment, MHz, segments by the division rule.
  # - loop: the octagon of radius 0.5 at z = 1.3, vertices written with six
  #   decimals (sides 0.383 long: 4 divisions each at maximum 0.1, 32 in all);
  # - helix: 100 vertices, 10 a turn of radius 0.05, rising 0.002 each (chords
  #   0.031, maximum 0.05: 2 divisions each, 198 in all);
  # - tilted: the dipole of examples/dipole.txt, centre (0, 0, 10), turned onto
  #   the diagonal (halves 0.433013 on each axis, 0.75 long: 8 divisions);
  # - array: a repeat record, four such dipoles along z 0.5 apart in x (32).
  awk 'BEGIN { print "0.1 1"; print "9 0"
               for (k = 0; k <= 8; k++) printf "%.6f %.6f 1.3\n", 0.5 * cos(k * atan2(1, 1)), 0.5 * sin(k * atan2(1, 1))
               print 0 }' >"$work/loop.txt"
  awk 'BEGIN { print "0.05 1"; print "100 0"
               for (k = 0; k < 100; k++) printf "%.6f %.6f %.6f\n", 0.05 * cos(k * atan2(1, 1) * 0.8), 0.05 * sin(k * atan2(1, 1) * 0.8), 0.002 * k
               print 0 }' >"$work/helix.txt"
  printf '0.25 1\n2 0\n-0.433013 -0.433013 9.566987\n0.433013 0.433013 10.433013\n0\n' >"$work/tilted.txt"
  printf '0.25 1\n2 0\n0 0 -0.75\n0 0 0.75\n-3 0\n0.5 0 0\n0\n' >"$work/array.txt"
  for deck in "loop 0.002 1 95 32" "helix 0.001 1 300 198" "tilted 0.005 4 99.930819333 8" \
              "array 0.005 4 99.930819333 32"; do
    set -- $deck
    {
      "$bin" --format=nec --radius="$2" "$work/$1.txt"
      printf 'EX 0 1 %s 0 1 0\nFR 0 1 0 0 %s\nXQ\nEN\n' "$3" "$4"
    } >"$work/$1.nec"
    (cd "$work" && timeout 120 nec2c -i "$1.nec" -o "$1.out") >"$work/log" 2>&1
    status=$?
    if [ "$status" -ne 0 ] || grep -q ERROR "$work/log" "$work/$1.out" ||
       ! grep -q "TOTAL SEGMENTS USED: $5 " "$work/$1.out" ||
       ! grep -q "ANTENNA INPUT PARAMETERS" "$work/$1.out"; then
      echo "$1: nec2c status $status, not $5 segments read or a card error:"; cat "$work/log"
      grep -E "ERROR|TOTAL SEGMENTS" "$work/$1.out"; fail=1
    fi
  done
  # In free space the tilted dipole is the straight one turned: its input
  # impedance at the half-wave frequency must be the straight one's. The
  # coordinates differ only in their last single-precision digits (and the
  # length by 6e-7 m), which moves R and X by far less than 0.5 ohm.
  tilted=$(awk '/ANTENNA INPUT PARAMETERS/ { row = NR + 3 } NR == row { print $7, $8 }' "$work/tilted.out")
  straight=$(sed -n 2p "$work/impedances")
  echo "tilted $tilted, straight $straight"
  if ! echo "$tilted $straight" | awk '{ d = $1 - $3; e = $2 - $4
      exit !(NF == 4 && d < 0.5 && d > -0.5 && e < 0.5 && e > -0.5) }'; then
    echo "the tilted dipole's input impedance is not the straight one's"; fail=1
  fi
  ;;

rsvg)
  need_command rsvg-convert
  for desc in $cases; do
    "$bin" --format=svg <"$desc" >"$work/mesh.svg" || { echo "$desc: run failed"; fail=1; }
    if ! rsvg-convert "$work/mesh.svg" -o "$work/mesh.png" 2>"$work/log" || [ -s "$work/log" ]; then
      echo "$desc: rsvg-convert failed:"; cat "$work/log"; fail=1
    fi
    if [ "$(head -c 8 "$work/mesh.png" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
      echo "$desc: no PNG image"; fail=1
    fi
    # The title's counts are the report's; each wire is drawn once in each
    # of the four views.
    set -- $(report_counts "$desc")
    nodes=$1
    segments=$2
    if ! /usr/bin/python3 - "$work/mesh.svg" "$nodes" "$segments" <<'PYTHON'; then
import sys
import xml.dom.minidom
document = xml.dom.minidom.parse(sys.argv[1])
texts = [node.firstChild.data for node in document.getElementsByTagName("text") if node.firstChild]
counts = [text for text in texts if " nodes" in text or " node," in text][0].split()
wires, nodes, segments = int(counts[0]), int(counts[2]), int(counts[4])
lines = len(document.getElementsByTagName("polyline"))
if (nodes, segments) != (int(sys.argv[2]), int(sys.argv[3])) or lines != 4 * wires:
    sys.exit(f"title {counts}, {lines} polylines; report {sys.argv[2]} nodes {sys.argv[3]} segments")
PYTHON
      echo "$desc: svg not as expected"; fail=1
    fi
  done
  ;;

*)
  echo "usage: $0 BINARY SOURCE_DIR meshio|gmsh|nec2c|rsvg" >&2
  exit 2
  ;;
esac
exit $fail
