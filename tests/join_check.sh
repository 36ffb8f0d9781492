#!/bin/sh
# --join read by meshio and gmsh: the examples' grid is one connected part
# of 33 points and 36 segments. Its three lines along x (5 nodes each, at
# y = 0, 1, 2) and three along y (9 nodes each, at x = 0, 1, 2) meet at 9
# points: 15 + 27 - 9 = 33; its segments are 3 * 4 + 3 * 8 = 36.
#
#   join_check.sh WIREMESH SOURCE_DIR
. "$(dirname "$0")/lib.sh"
bin=$1
src=$2
/usr/bin/python3 -c 'import meshio' 2>/dev/null || skip "python3-meshio is not installed"
need_command gmsh
exec /usr/bin/python3 "$src/tests/join_check.py" "$bin" "$src/examples/grid.txt" 33 1 36
