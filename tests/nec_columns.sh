#!/bin/bash
# Every nec deck fits a solver's cards and holds no segment of length 0: for
# each description of the corpus of tests/lib.sh (every golden input, the
# examples, the format inputs and COUNT random descriptions from
# GENERATOR), exported as nec with a short
# radius and one of the longest texts a radius can have, a run that writes a
# deck (status 0 or 1) has no line over 132 characters, every GW card has
# its ten fields and two different ends; a run that refuses (status 2 or 3)
# writes nothing.
#
#   nec_columns.sh WIREMESH GENERATOR COUNT SOURCE_DIR
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -ne 4 ]; then
  echo "usage: $0 WIREMESH GENERATOR COUNT SOURCE_DIR" >&2
  exit 2
fi
wiremesh=$1
generator=$2
count=$3
source=$4
export LC_ALL=C
make_work
mkdir "$work/inputs" || exit 2
corpus "$work/inputs" "$source" "$generator" "$count" || exit 2
fail=0
decks=0
for input in "$work"/inputs/*.txt; do
  # 1.17549435e-38 is written 1.1754944e-38, 13 characters.
  for radius in 0.001 1.17549435e-38; do
    "$wiremesh" --format=nec --radius=$radius <"$input" >"$work/deck" 2>/dev/null
    status=$?
    case $status in
      0|1)
        decks=$((decks + 1))
        if ! awk '
          length($0) > 132 { print "line " NR " has " length($0) " characters"; bad = 1 }
          $1 == "GW" && (NF != 10 || ($4 + 0 == $7 + 0 && $5 + 0 == $8 + 0 && $6 + 0 == $9 + 0)) {
            print "line " NR " is not a GW card of two ends: " $0; bad = 1 }
          END { exit bad }' "$work/deck"; then
          echo "$input (radius $radius): the deck above"; fail=1
        fi
        ;;
      2|3)
        if [ -s "$work/deck" ]; then echo "$input: status $status with output"; fail=1; fi
        ;;
      *)
        echo "$input: status $status"; fail=1
        ;;
    esac
  done
done
echo "$decks decks checked"
[ "$decks" -gt 0 ] || fail=1
exit $fail
