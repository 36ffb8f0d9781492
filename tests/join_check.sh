#!/bin/sh
# --join read by meshio and gmsh: the examples' grid is one connected part
# of 33 points and 36 segments. Its three lines along x (5 nodes each, at
# y = 0, 1, 2) and three along y (9 nodes each, at x = 0, 1, 2) meet at 9
# points: 15 + 27 - 9 = 33; its segments are 3 * 4 + 3 * 8 = 36. And a
# grid whose crossings the solver joins though they are not equal in
# single precision: 341 points, one part, 440 segments.
#
#   join_check.sh WIREMESH SOURCE_DIR
. "$(dirname "$0")/lib.sh"
bin=$1
src=$2
/usr/bin/python3 -c 'import meshio' 2>/dev/null || skip "python3-meshio is not installed"
need_command gmsh
/usr/bin/python3 "$src/tests/join_check.py" "$bin" "$src/examples/grid.txt" 33 1 36 || exit 1
# Nodes 1e-7 apart, joined as the solver joins them (tests/format_inputs/README).
exec /usr/bin/python3 "$src/tests/join_check.py" "$bin" "$src/tests/format_inputs/repeat_grid.txt" 341 1 440
