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
[ "$fail" = 0 ] && echo "every format takes --frequency and --wavelength"
exit $fail
