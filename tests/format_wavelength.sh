#!/bin/bash
# --frequency and --wavelength with every format: a format run takes them
# and writes what it writes without them, byte for byte, with the same
# status (but svg, which marks the model check's findings with them:
# tests/svg_marks.sh); a report run without --strict or --check still
# refuses them.
#   format_wavelength.sh WIREMESH SOURCE_DIR
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
src=$2
make_work
fail=0
input=$src/examples/grid.txt
for format in "--format=report" "--format=vtk" "--format=msh" \
              "--format=nec --radius=0.001" "--format=vtk --join"; do
  for option in --frequency=300 --wavelength=1; do
    # nec's --frequency writes the FR card (tests/feed_decks.sh).
    [ "$format $option" = "--format=nec --radius=0.001 --frequency=300" ] && continue
    # shellcheck disable=SC2086
    "$bin" $format "$input" >"$work/plain" 2>"$work/plain.err"
    want=$?
    # shellcheck disable=SC2086
    "$bin" $format "$option" "$input" >"$work/with" 2>"$work/with.err"
    got=$?
    if [ "$got" != "$want" ] || ! cmp -s "$work/plain" "$work/with" ||
       ! cmp -s "$work/plain.err" "$work/with.err"; then
      echo "FAIL: $format $option: status $got against $want, or its output differs"
      head -3 "$work/with.err"
      fail=1
    fi
  done
done
"$bin" --frequency=300 "$input" >/dev/null 2>"$work/err"
status=$?
if [ "$status" != 2 ] || ! grep -q 'apply only to --check, --strict and --format' "$work/err"; then
  echo "FAIL: a plain report run with --frequency: status $status"
  fail=1
fi
# --strict takes --radius with every format and enforces its rules: a
# span of 0.5 under a maximum of 1 is 2 segments of 0.25, 1.25 radii of
# 0.2 long, under the 2 of either kernel (worked by hand). The strict vtk
# run is refused with the check's findings; without --radius it writes
# the plain vtk.
printf '1 1\n2 0  0 0 0  0.5 0 0\n0\n' >"$work/fat.txt"
"$bin" --strict --format=vtk --radius=0.2 "$work/fat.txt" >"$work/strict.out" 2>"$work/strict.err"
status=$?
"$bin" --check --format=vtk --radius=0.2 "$work/fat.txt" 2>/dev/null | grep -v '^summary: ' >"$work/findings"
if [ "$status" != 2 ] || [ -s "$work/strict.out" ] || ! cmp -s "$work/strict.err" "$work/findings" ||
   ! grep -q 'segments of 0.25 are 1.25 radii long, expected at least 2: too fat for either kernel' \
     "$work/strict.err"; then
  echo "FAIL: --strict --format=vtk --radius=0.2: status $status, or not the check's findings"
  head -3 "$work/strict.err"
  fail=1
fi
"$bin" --strict --format=vtk "$work/fat.txt" >"$work/strict.out" 2>&1
status=$?
"$bin" --format=vtk "$work/fat.txt" >"$work/plain.out" 2>&1
if [ "$status" != 0 ] || ! cmp -s "$work/strict.out" "$work/plain.out"; then
  echo "FAIL: --strict --format=vtk without --radius: status $status, or not the plain vtk"
  fail=1
fi
[ "$fail" = 0 ] && echo "every format takes --frequency and --wavelength, and --strict --radius"
exit $fail
