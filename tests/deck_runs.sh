#!/bin/sh
# The runs of a NEC-2 card deck: which inputs are read as decks, a refused
# deck, the report of a small deck worked by hand, vtk and msh read by
# meshio and gmsh with their cell data, the picture drawn by rsvg-convert,
# and --join joining the ends the solver connects. The readers' parts are
# skipped, with their reason, where the reader is not installed.
#   deck_runs.sh BINARY
. "$(dirname "$0")/lib.sh"
bin=$1
case $bin in */*) [ "${bin#/}" = "$bin" ] && bin=$PWD/$bin ;; esac
make_work
cd "$work" || exit 2
fail=0
say() {
  echo "$*"
  fail=1
}

# A wire along x in 2 segments and an arc of radius 1 from 0 to 60 degrees
# in 3, in the x-z plane about the origin (the guide's GA): its segment
# ends at 0, 20, 40 and 60 degrees.
cat >small.nec <<'EOF'
CM a wire and an arc
CE
GW 1 2 0 0 0 1 0 0 0.001
GA 2 3 1 0 60 0.002
GE 0
EX 0 1 1 0 1 0
FR 0 1 0 0 100
EN
EOF
# The report, worked by hand: one wire of the report a wire of the deck,
# nodes numbered on from 1. The arc's nodes are (cos a, 0, sin a), written
# as %G writes them: cos 20 = 0.9396926..., sin 20 = 0.3420201...,
# cos 40 = 0.7660444..., sin 40 = 0.6427876..., sin 60 = 0.8660254...
{
  printf 'GXYZ\n'
  printf '%s\t  / \tw%d s%d \n' '0  0  0' 1 1 '0.5  0  0' 1 2 '1  0  0' 1 3 \
    '1  0  0' 2 4 '0.939693  0  0.34202' 2 5 '0.766044  0  0.642788' 2 6 \
    '0.5  0  0.866025' 2 7
  printf 'XXXX\nDNODE\n'
  printf '  1 2  / wire: 1\n2 3  / wire: 1\n  4 5  / wire: 2\n5 6  / wire: 2\n6 7  / wire: 2\n'
  printf 'XXXX\n'
} >small.report
: >empty

# The same deck under other names and on standard input. A FILE's name
# ending in .nec in any case makes it a deck, and so does --input=nec for
# any input; --input=description reads any FILE as a description.
cp small.nec SMALL.NEC
cp small.nec small.Nec
cp small.nec small.txt
for run in "small.nec" "SMALL.NEC" "small.Nec" "--input=nec small.txt" "--input=nec -" \
  "--input=nec --format=report small.txt"; do
  # shellcheck disable=SC2086
  run_capture out err "$bin" $run <small.nec
  same_run small.report empty 0 out err "$status" >diff || {
    say "wiremesh $run:"
    cat diff
  }
done
# Read as a description, a deck's first field is no count: the report
# covers nothing, and the status says the terminator is missing.
for run in "small.txt" "--input=description small.nec" "-"; do
  # shellcheck disable=SC2086
  run_capture out err "$bin" $run <small.nec
  if [ "$status" != 1 ] || ! grep -q "record head could not be read at 'C'" err; then
    say "wiremesh $run read the deck as a deck (status $status): $(cat err)"
  fi
done

# A refused deck: status 2, one diagnostic naming the problem's line,
# nothing on standard output, in every format.
printf 'CM\nCE\nGW 1 2 0 0 0 1 0 0 0.001\nZZ 1 2 3\nGE 0\nEN\n' >refused.nec
for format in report vtk msh svg; do
  run_capture out err "$bin" --format=$format refused.nec
  if [ "$status" != 2 ] || [ -s out ] || [ "$(wc -l <err)" != 1 ] ||
    ! grep -q '^wiremesh: line 4\b' err; then
    say "--format=$format of a deck with an unknown card on line 4: status $status," \
      "$(wc -c <out) bytes out, error: $(cat err)"
  fi
done

# --check of a deck: a refused deck's problem is an error at its line
# (status 2); a centre-fed dipole of 11 segments of 1/22 wavelength, each
# 45 radii long, breaks no rule (status 0); --radius and --frequency take
# the place of the deck's: a radius of 0.2 makes every segment shorter
# than its radius, 3000 MHz makes them 0.45 wavelength (status 1, warnings).
printf 'CM dipole\nCE\nGW 1 11 0 0 -0.25 0 0 0.25 0.001\nGE 0\nEX 0 1 6 0 1 0\nFR 0 1 0 0 299.8\nEN\n' \
  >clean.nec
run_capture out err "$bin" --check refused.nec
if [ "$status" != 2 ] || [ -s err ] || ! grep -q '^refused.nec:4:1: error: ' out; then
  say "--check of refused.nec: status $status, output $(cat out err)"
fi
for run in "--check clean.nec:0" "--check --radius=0.2 clean.nec:1" \
  "--check --frequency=3000 clean.nec:1" "--check --wavelength=0.1 clean.nec:1"; do
  # shellcheck disable=SC2086
  run_capture out err "$bin" ${run%:*}
  findings=$(grep -c -E '^clean.nec:[0-9]+:[0-9]+: (warning|error): ' out)
  if [ "$status" != "${run##*:}" ] || [ -s err ] ||
    { [ "$status" = 0 ] && [ "$findings" != 0 ]; } || { [ "$status" = 1 ] && [ "$findings" = 0 ]; }; then
    say "wiremesh ${run%:*}: status $status, expected ${run##*:}: $(cat out err)"
  fi
done
# --strict: a clean deck's run is the plain run; one the check warns about
# is refused (status 2), its findings on standard error, nothing out.
"$bin" clean.nec >plain
run_capture out err "$bin" --strict clean.nec
same_run plain empty 0 out err "$status" >diff || {
  say "--strict clean.nec:"
  cat diff
}
run_capture out err "$bin" --strict --format=vtk small.nec
if [ "$status" != 2 ] || [ -s out ] || ! grep -q '^small.nec:3:1: warning: ' err; then
  say "--strict of small.nec (0.17 wavelength segments): status $status, $(cat err)"
fi
# A deck's wires have their radii: --format=nec needs no --radius, and
# --radius is for --check only.
run_capture out err "$bin" --format=nec small.nec
[ "$status" = 0 ] && [ -s out ] && [ ! -s err ] || say "--format=nec small.nec: status $status, $(cat err)"
run_capture out err "$bin" --format=nec --radius=0.001 small.nec
if [ "$status" != 2 ] || [ -s out ] || ! grep -q 'radius applies to a nec input only with --check' err; then
  say "--radius without --check on a deck: status $status, $(cat err)"
fi

# Tags 7 and 9, radii 1 mm and 2.5 mm, then a copy of both 1 m up with
# tags 10 higher: wires 1 to 4, with 2, 3, 2 and 3 segments.
cat >cells.nec <<'EOF'
GW 7 2 0 0 0 1 0 0 0.001
GW 9 3 1 0 0 1 1.5 0 0.0025
GM 10 1 0 0 0 0 0 1 0
GE 0
EN
EOF
tags='7 7 9 9 9 17 17 19 19 19'
wires='1 1 2 2 2 3 3 4 4 4'
radii='0.001 0.001 0.0025 0.0025 0.0025 0.001 0.001 0.0025 0.0025 0.0025'
if /usr/bin/python3 -c 'import meshio' 2>/dev/null; then
  for format in vtk msh; do
    "$bin" --format=$format cells.nec >cells.$format || say "--format=$format of cells.nec failed"
  done
  /usr/bin/python3 - cells.vtk cells.msh "$tags" "$wires" "$radii" <<'PYTHON' || fail=1
import sys
import meshio
import numpy

expected = {"tag": [int(t) for t in sys.argv[3].split()],
            "wire": [int(w) for w in sys.argv[4].split()],
            "radius": [float(r) for r in sys.argv[5].split()]}
points = [(0, 0, 0), (0.5, 0, 0), (1, 0, 0), (1, 0, 0), (1, 0.5, 0), (1, 1, 0), (1, 1.5, 0)]
points = points + [(x, y, z + 1) for x, y, z in points]
bad = False
for path in sys.argv[1:3]:
    mesh = meshio.read(path)
    if not numpy.array_equal(mesh.points, numpy.array(points, dtype=mesh.points.dtype)):
        print(f"{path}: points {mesh.points.tolist()}")
        bad = True
    for name, want in expected.items():
        if name not in mesh.cell_data:
            print(f"{path}: no cell data {name}: {sorted(mesh.cell_data)}")
            bad = True
            continue
        got = numpy.concatenate([numpy.ravel(block) for block in mesh.cell_data[name]])
        # Radii are written in single precision.
        want = numpy.array(want, dtype=numpy.float32 if name == "radius" else numpy.int64)
        if got.astype(want.dtype).tolist() != want.tolist():
            print(f"{path}: cell data {name} {got.tolist()}, expected {want.tolist()}")
            bad = True
sys.exit(1 if bad else 0)
PYTHON
else
  echo "skipped the meshio reading: meshio is not installed"
fi

# Surface patches in vtk and msh, after the segments: an SP triangle
# given by its corners (SP and SC), an SP of shape 0 (centre (2, 2, 2),
# its normal up, area 0.25) drawn as a square of that area, and an SM of 2
# by 2 patches over the unit square at z = 3; each with tag, wire and
# radius 0. In msh each is a surface of its own: 3 + 3 + 4 * 5 = 26 nodes,
# 2 + 6 elements.
cat >patch.nec <<'EOF'
GW 1 2 0 0 0 1 0 0 0.001
SP 0 2 0 0 1 1 0 1
SC 0 0 1 1 1
SP 0 0 2 2 2 90 0 0.25
SM 2 2 0 0 3 1 0 3
SC 0 0 1 1 3
GE 0
EN
EOF
if /usr/bin/python3 -c 'import meshio' 2>/dev/null; then
  for format in vtk msh; do
    "$bin" --format=$format patch.nec >patch.$format || say "--format=$format of patch.nec failed"
  done
  /usr/bin/python3 - patch.vtk patch.msh <<'PYTHON' || fail=1
import sys
import meshio
import numpy

# The wire's two segments, then the six patches.
expected_data = {"tag": [1, 1] + [0] * 6, "wire": [1, 1] + [0] * 6,
                 "radius": [0.001, 0.001] + [0] * 6}
third = round(2 / 3, 6), round(1 / 3, 6), 1.0
expected = sorted([("triangle", 0.5, third), ("quad", 0.25, (2.0, 2.0, 2.0))] +
                  [("quad", 0.25, (x, y, 3.0)) for y in (0.25, 0.75) for x in (0.25, 0.75)])
bad = False
for path in sys.argv[1:]:
    mesh = meshio.read(path)
    # Area and centroid of each patch, from its corners in order round it.
    found = []
    for block in mesh.cells:
        if block.type == "line":
            continue
        for cell in block.data:
            corners = mesh.points[cell].astype(float)
            area = sum(numpy.linalg.norm(numpy.cross(corners[k] - corners[0],
                                                     corners[k + 1] - corners[0])) / 2
                       for k in range(1, len(corners) - 1))
            found.append((block.type, round(area, 6), tuple(numpy.round(corners.mean(axis=0), 6))))
    if sorted(found) != expected:
        print(f"{path}: patches {sorted(found)}, expected {expected}")
        bad = True
    for name, want in expected_data.items():
        got = numpy.concatenate([numpy.ravel(block) for block in mesh.cell_data.get(name, [[]])])
        if len(got) != len(want) or not numpy.allclose(got, want, rtol=1e-7, atol=0):
            print(f"{path}: cell data {name} {got.tolist()}, expected {want}")
            bad = True
sys.exit(1 if bad else 0)
PYTHON
fi

if command -v gmsh >/dev/null 2>&1; then
  "$bin" --format=msh patch.nec >patch.msh
  (timeout 120 gmsh -check patch.msh) >log 2>&1
  reading=$(sed -n "/Reading 'patch.msh'/,/Done reading/p" log)
  if ! printf '%s\n' "$reading" | grep -q 'Done reading' ||
    printf '%s\n' "$reading" | grep -q -E '^(Warning|Error)' ||
    ! printf '%s\n' "$reading" | grep -q 'Info *: 26 nodes' ||
    ! printf '%s\n' "$reading" | grep -q 'Info *: 8 elements'; then
    say "gmsh read patch.msh as:"
    cat log
  fi
  "$bin" --format=msh cells.nec >cells.msh
  # The element data as gmsh's views, in their order: their least and
  # greatest values.
  printf 'Merge "cells.msh";\nFor i In {0:PostProcessing.NbViews-1}\n' >views.geo
  printf '  Printf("view %%g %%g %%g", i, View[i].Min, View[i].Max);\nEndFor\n' >>views.geo
  timeout 120 gmsh -nopopup -parse_and_exit views.geo >log 2>&1
  got=$(grep '^view ' log | tr '\n' '|')
  if [ "$got" != 'view 0 7 19|view 1 1 4|view 2 0.001 0.0025|' ] || grep -q -E '^(Warning|Error)' log; then
    say "gmsh read cells.msh as [$got]:"
    cat log
  fi
  if ! grep -q 'Info *: 14 nodes' log || ! grep -q 'Info *: 10 elements' log; then
    say "gmsh did not read 14 nodes and 10 elements of cells.msh:"
    cat log
  fi
else
  echo "skipped the gmsh reading: gmsh is not installed"
fi

if command -v rsvg-convert >/dev/null 2>&1; then
  "$bin" --format=svg small.nec >small.svg || say "--format=svg of small.nec failed"
  if ! rsvg-convert small.svg -o small.png 2>log || [ -s log ] ||
    [ "$(head -c 8 small.png | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    say "rsvg-convert did not draw small.svg: $(cat log)"
  fi
  # A deck numbers its nodes from 1: the title says nothing of another start.
  grep -q '>2 wires, 7 nodes, 5 segments</text>' small.svg ||
    say "small.svg's title does not count 2 wires, 7 nodes, 5 segments alone"
else
  echo "skipped the picture: rsvg-convert is not installed"
fi

# --join joins what the solver connects: the end of a segment and an end
# of another within 1e-3 of the first one's length (|dx| + |dy| + |dz|).
# A wire along x from the origin, and one from near its end (or its
# middle) up along z: in segments of 0.5 (a reach of 5e-4), met exactly,
# 1e-4 apart (joined, though not the same point), 1e-3 apart (not
# joined); and the second wire's end 2e-4 from the middle node of a first
# wire of 1-long segments (a junction there). Points: vtk's POINTS and
# msh's nodes, 6 without --join.
join_case() {
  printf 'GW 1 2 0 0 0 %s 0 0 0.001\nGW 2 2 %s 0 1 0.001\nGE 0\nEN\n' "$1" "$2" >join.nec
  got=$("$bin" --format=vtk --join join.nec | sed -n 's/^POINTS \([0-9]*\) float$/\1/p')
  got_msh=$("$bin" --format=msh --join join.nec | awk '/^\$Nodes$/ { getline; print $2 }')
  plain=$("$bin" --format=vtk join.nec | sed -n 's/^POINTS \([0-9]*\) float$/\1/p')
  if [ "$got" != "$3" ] || [ "$got_msh" != "$3" ] || [ "$plain" != 6 ]; then
    say "--join of $(tr '\n' ';' <join.nec): $got vtk points, $got_msh msh nodes," \
      "expected $3 ($plain without --join, expected 6)"
  fi
}
join_case 1 '1 0 0 1' 5
join_case 1 '1.0001 0 0 1' 5
join_case 1 '1.001 0 0 1' 6
join_case 2 '1 0.0002 0 1' 5
# A segment of 1 and one of 0.1, 5e-4 apart: within the long one's reach
# (1e-3), beyond the short one's (1e-4). The solver connects them from the
# long one's side (its segmentation data: I+ of segment 1 is 2, I- of 2 is
# 0), and so they are joined: 3 points, 4 without --join.
printf 'GW 1 1 0 0 0 1 0 0 0.001\nGW 2 1 1.0005 0 0 1.0005 0.1 0 0.0001\nGE 0\nEN\n' >join.nec
got=$("$bin" --format=vtk --join join.nec | sed -n 's/^POINTS \([0-9]*\) float$/\1/p')
plain=$("$bin" --format=vtk join.nec | sed -n 's/^POINTS \([0-9]*\) float$/\1/p')
[ "$got" = 3 ] && [ "$plain" = 4 ] || say "--join of a long and a short segment 5e-4 apart: $got points ($plain without)"

# Every example deck of the xnec2c package, in every format (joined too):
# each runs to its end, status 0, with something written and nothing
# said; its check ends with a status of its own (0 to 2), nothing said on
# standard error. (Their segments against nec2c's are deck_segmentation's.)
examples=/usr/share/doc/xnec2c/examples
if [ -d "$examples" ]; then
  for deck in "$examples"/*.nec; do
    for run in "--format=report" "--format=vtk --join" "--format=msh --join" "--format=svg" \
      "--format=nec"; do
      # shellcheck disable=SC2086
      run_capture out err "$bin" $run "$deck"
      if [ "$status" != 0 ] || [ ! -s out ] || [ -s err ]; then
        say "wiremesh $run $(basename "$deck"): status $status, $(head -c 300 err)"
      fi
    done
    run_capture out err "$bin" --check "$deck"
    if [ "$status" -gt 2 ] || [ -s err ]; then
      say "wiremesh --check $(basename "$deck"): status $status, $(head -c 300 err)"
    fi
  done
else
  echo "skipped the example decks: $examples is absent (the xnec2c package)"
fi

exit $fail
