#!/bin/sh
# Node and wire numbering past 32767 in the export formats: the report's
# 16-bit numbers would repeat there, the formats' numbers must not.
#
# The description is one span from x = 0 to 16383 with the maximum 0.5000001
# (as a single, 0.50000011920928955): the quotient is 32765.99..., so the
# span has 32766 divisions and its nodes lie exactly at x = j / 2, j = 0 to
# 32766. A repeat makes a second copy at y = 1. That is 65534 nodes and
# 65532 segments; the expected outputs are written below from that pattern.
. "$(dirname "$0")/lib.sh"
bin=$1
make_work
dir=$work
printf '0.5000001 1\n2 0\n0 0 0\n16383 0 0\n-1 0\n0 1 0\n0\n' >"$dir/input"

# x of node j: j / 2 as the shortest decimal.
half='function half(j) { return j % 2 == 0 ? j / 2 : (j - 1) / 2 ".5" }'

awk "$half"'
BEGIN {
  print "# vtk DataFile Version 3.0"; print "wiremesh mesh of <stdin>"; print "ASCII"
  print "DATASET UNSTRUCTURED_GRID"; print "POINTS 65534 float"
  for (w = 1; w <= 2; w++) for (j = 0; j <= 32766; j++) print half(j), w - 1, 0
  print "CELLS 65532 196596"
  for (w = 1; w <= 2; w++) for (k = 0; k < 32766; k++) print 2, (w - 1) * 32767 + k, (w - 1) * 32767 + k + 1
  print "CELL_TYPES 65532"
  for (c = 0; c < 65532; c++) print 3
  print "CELL_DATA 65532"; print "SCALARS wire long 1"; print "LOOKUP_TABLE default"
  for (w = 1; w <= 2; w++) for (k = 0; k < 32766; k++) print w
}' >"$dir/vtk"

awk "$half"'
BEGIN {
  print "$MeshFormat"; print "4.1 0 8"; print "$EndMeshFormat"
  print "$Entities"; print "0 2 0 0"
  print "1 0 0 0 16383 0 0 0 0"; print "2 0 1 0 16383 1 0 0 0"
  print "$EndEntities"
  print "$Nodes"; print "2 65534 1 65534"
  for (w = 1; w <= 2; w++) {
    print 1, w, 0, 32767
    for (j = 0; j <= 32766; j++) print (w - 1) * 32767 + j + 1
    for (j = 0; j <= 32766; j++) print half(j), w - 1, 0
  }
  print "$EndNodes"
  print "$Elements"; print "2 65532 1 65532"
  for (w = 1; w <= 2; w++) {
    print 1, w, 1, 32766
    for (k = 0; k < 32766; k++) print (w - 1) * 32766 + k + 1, (w - 1) * 32767 + k + 1, (w - 1) * 32767 + k + 2
  }
  print "$EndElements"
}' >"$dir/msh"

awk "$half"'
BEGIN {
  print "CM wiremesh mesh of <stdin>"; print "CE"
  for (w = 1; w <= 2; w++) for (k = 0; k < 32766; k++) print "GW", w, 1, half(k), w - 1, 0, half(k + 1), w - 1, 0, 0.5
  print "GE 0"
}' >"$dir/nec"

fail=0
for format in vtk msh nec; do
  set -- "--format=$format"
  [ "$format" = nec ] && set -- "$@" --radius=0.5
  "$bin" "$@" <"$dir/input" >"$dir/out" 2>"$dir/err"
  status=$?
  if [ "$status" -ne 0 ] || [ -s "$dir/err" ]; then
    echo "$format: status $status, stderr:"; cat "$dir/err"; fail=1
  fi
  if ! cmp -s "$dir/$format" "$dir/out"; then
    echo "$format: output differs from the pattern:"; diff "$dir/$format" "$dir/out" | head -10
    fail=1
  fi
done
exit $fail
