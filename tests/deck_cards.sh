#!/bin/bash
# The card reader against the solver's own reading. On every example deck
# of the xnec2c package, each program card the solver echoes ("DATA CARD
# No:") must be the card the reader made, field for field to the echo's
# six digits, and the deck must read with no problem. On small decks of
# the odd forms the solver refuses (a point or an exponent in an integer
# field, a letter in a real one), the reader's problem must stand at the
# column the solver names. The cards that make the solver compute (XQ RP
# NE NH) are left out of what it is given, so that it only reads.
#
#   deck_cards.sh DECK_CARDS
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -ne 1 ]; then
  echo "usage: $0 DECK_CARDS" >&2
  exit 2
fi
tool=$1
need_command nec2c
examples=/usr/share/doc/xnec2c/examples
[ -d "$examples" ] || skip "the xnec2c package's example decks are not installed"
export LC_ALL=C
make_work
failed=0
decks=0
cards=0

# The solver's echo of the program cards, one a line as the tool prints them.
solver_cards() {
  awk '/DATA CARD No:/ {
         printf "card %s", $5
         for (k = 6; k <= 15; k++) printf " %s", $k
         printf "\n"
       }' "$1"
}

for deck in "$examples"/*.nec; do
  name=$(basename "$deck")
  grep -v -i '^\(XQ\|RP\|NE\|NH\)' "$deck" >"$work/read.nec"
  ( cd "$work" && timeout 60 nec2c -i read.nec -o read.out >/dev/null 2>&1 )
  solver_cards "$work/read.out" >"$work/theirs"
  "$tool" "$deck" >"$work/all" || { echo "$name: the tool failed"; failed=1; continue; }
  if grep -q '^problem' "$work/all"; then
    echo "$name: problems where the solver reads the deck:"
    grep '^problem' "$work/all"
    failed=1
  fi
  grep '^card' "$work/all" | grep -v '^card \(XQ\|RP\|NE\|NH\) ' |
    head -n "$(wc -l <"$work/theirs")" >"$work/ours"
  if [ ! -s "$work/theirs" ]; then
    echo "$name: the solver echoed no card"
    failed=1
  elif ! cmp -s "$work/ours" "$work/theirs"; then
    echo "$name: cards differ from the solver's echo:"
    diff "$work/ours" "$work/theirs" | head -8
    failed=1
  fi
  decks=$((decks + 1))
  cards=$((cards + $(wc -l <"$work/theirs")))
done

# Each odd form: a geometry card and a program card, one of them refused
# (the geometry card on the deck's line 3, the program card on its line 5).
wire='GW 1 5 0 0 -1 0 0 1 .001'
program='FR 0 1 0 0 300 0'
forms=(
  "GW 1 5.7 0 0 -1 0 0 1 .001|$program"
  "GW 1 1e1 0 0 -1 0 0 1 .001|$program"
  "GW 1,5,0,0,-1,0,0,1,.001x|$program"
  "GW	3	4.	0	0	-1	0	0	1	.001|$program"
  "GW 1 5 0 0 -1d0 0 0 1 .001|$program"
  "$wire|FR 0 1.0 0 0 300 0"
  "$wire|FR 0,,1,,0,,0,,300x,,0"
  "$wire|EX 0 1 3 0 1q 0"
)
forms_tried=0
for form in "${forms[@]}"; do
  geometry=${form%%|*}
  command=${form#*|}
  printf 'CM odd form\nCE\n%s\nGE 0\n%s\nEN\n' "$geometry" "$command" >"$work/odd.nec"
  line=3
  [ "$geometry" = "$wire" ] && line=5
  ( cd "$work" && timeout 60 nec2c -i odd.nec -o odd.out >/dev/null 2>&1 )
  column=$(sed -n 's/.*IN [A-Z]* FIELD AT CHAR\. *\([0-9]*\).*/\1/p' "$work/odd.out" | head -n 1)
  if [ -z "$column" ]; then
    echo "the solver took '$form' (a refusal was expected)"
    failed=1
    continue
  fi
  ours=$("$tool" "$work/odd.nec" | awk '$1 == "problem" { print $2, $3; exit }')
  if [ "$ours" != "$line $column" ]; then
    echo "'$form': the solver refuses line $line at column $column, the reader at '${ours:-nothing}'"
    failed=1
  fi
  forms_tried=$((forms_tried + 1))
done

echo "$decks example decks, $cards program cards as the solver read them; $forms_tried refused forms"
[ "$decks" -gt 0 ] || { echo "no example deck"; failed=1; }
exit "$failed"
