#!/bin/bash
# The expanded deck against nec2c: for every deck given, nec2c solves the
# deck itself and the deck as EXPANDER writes it (a command and its
# arguments as one word, split at blanks, the deck given last), and the
# two outputs must
# have the same SEGMENTATION DATA, SURFACE PATCH DATA and ANTENNA INPUT
# PARAMETERS lines (every segment and connection, every patch, and every
# source's voltage, current, impedance, admittance and power at every
# frequency), to nec2c's printed digits: integers (segment numbers,
# connections, tags) exactly, each real to one unit of its last printed
# digit. A unit is allowed because the deck's copies are worked out by
# this program, whose rounding in the last bits is not nec2c's: a value
# that lies within those bits of a printed half unit (0.00375 printed to 4
# places) rounds either way. For the same reason a printed -0 is 0, an
# angle of -180 degrees is 180, and a segment's azimuth (beta) is not
# compared where its elevation (alpha) is 90 degrees either way: it is
# then the angle of x and y that are 0 but for those bits. The decks that
# agree only so are counted.
# The expanded deck must also hold only cards a solver without GM, GR,
# GX, GS, GC, GA, GH, SM or SY reads, fit 132 columns, and have GE with
# its one field.
#
# The decks: the deck files and directories (their *.nec) named after
# EXPANDER. A deck that nec2c cannot read itself (the SY dialect) has
# beside it NAME.plain, the same deck worked out by hand, which nec2c
# solves in its place. ZO, a card nec2c does not know (another program's impedance
# for its standing-wave ratio), is taken out of both decks given to
# nec2c. A deck that nec2c cannot solve as it stands is skipped with what
# nec2c said; skipped when nec2c is missing or no deck is found.
#
# A difference known at a deck is listed below with why (none is now); a
# listed deck's difference is printed and counted, not failed, and a
# listed deck that agrees fails the run, so that the list stays true.
#
#   expanded_deck.sh EXPANDER DECK_OR_DIRECTORY...
set -u
. "$(dirname "$0")/lib.sh"
[ $# -ge 2 ] || { echo "usage: $0 EXPANDER DECK_OR_DIRECTORY..." >&2; exit 2; }
read -r -a expander <<<"$1"
shift
need_command nec2c timeout awk
make_work

decks=()
for place in "$@"; do
  if [ -d "$place" ]; then
    for deck in "$place"/*.nec; do [ -f "$deck" ] && decks+=("$deck"); done
  elif [ -f "$place" ]; then
    decks+=("$place")
  fi
done
[ ${#decks[@]} -gt 0 ] || skip "no deck in $*"

# The lines of nec2c's output the two runs must share, each block headed.
blocks() {
  awk '/SEGMENTATION DATA|SURFACE PATCH DATA|ANTENNA INPUT PARAMETERS/ {
         title = $0; sub(/^ */, "", title); print "== " title; on = 1; seen = 0; next }
       on && /^ *$/ { if (seen) on = 0; next }
       on && $1 ~ /^[0-9]+$/ && NF >= 8 {
         for (i = 1; i <= NF; i++) if ($i ~ /^-0\.0+(E[-+]00)?$/) $i = substr($i, 2)
         $1 = $1; print; seen = 1 }' "$1"
}

# solve DECK OUT: nec2c on DECK without its ZO cards; 0 when it ran.
solve() {
  grep -iv '^ZO' "$1" >"$work/in.nec"
  (cd "$work" && timeout 120 nec2c -i in.nec -o "$2" >"$work/said" 2>&1) &&
    grep -q "SEGMENTATION DATA" "$work/$2"
}

# within_unit WANT GOT: 0 when the two have the same lines but for reals
# one unit of their last printed digit apart (the count of those is
# printed); else the first lines that differ more, and 1.
within_unit() {
  awk 'function unit(t,   m, d) {
         m = t; sub(/[eE].*/, "", m)
         d = index(m, "."); if (d == 0) return -1
         return (10 ^ -(length(m) - d)) * (t ~ /[eE]/ ? 10 ^ substr(t, index(toupper(t), "E") + 1) : 1)
       }
       NR == FNR { want[FNR] = $0; lines = FNR; next }
       /^==/ { segments = /SEGMENTATION/ }
       {
         if (!(FNR in want)) { print "extra line: " $0; bad++; next }
         n = split(want[FNR], w, " ")
         if (n != NF) { print "< " want[FNR]; print "> " $0; bad++; next }
         for (i = 1; i <= NF; i++) {
           if (w[i] == $i) continue
           if (segments && i == 7 && (w[6] == "90.0000" || w[6] == "-90.0000") && w[6] == $6) { near++; continue }
           u = unit(w[i])
           a = w[i] + 0; b = $i + 0
           if (u > 0 && unit($i) == u && (a - b <= 1.0001 * u && b - a <= 1.0001 * u ||
               (a == 180 || a == -180) && a == -b)) { near++; continue }
           print "< " want[FNR]; print "> " $0; bad++; break
         }
       }
       END {
         if (FNR < lines) { print "missing lines from " FNR + 1; bad++ }
         if (bad) exit 1
         print near " fields"
       }' "$1" "$2"
}

# Deck name, then the difference it is known for.
known_differences=''
known_difference() {
  printf '%s\n' "$known_differences" | awk -v name="$1" '$1 == name {sub(/^[^ ]* /, ""); print; found = 1} END {exit !found}'
}

failed=0
passed=0
near=0
known=0
skipped=0
for deck in "${decks[@]}"; do
  name=$(basename "$deck")
  original=$deck
  [ -f "${deck%.nec}.plain" ] && original=${deck%.nec}.plain
  if ! solve "$original" original.out; then
    reason=$(grep -v '^ *$' "$work/said" "$work/original.out" 2>/dev/null | tail -1 | sed 's/^[^:]*: *//')
    echo "skipped $name: nec2c cannot solve it: ${reason:-no output}"
    skipped=$((skipped + 1))
    continue
  fi
  if ! "${expander[@]}" "$deck" >"$work/expanded.nec" 2>"$work/error"; then
    echo "$name: not expanded: $(head -1 "$work/expanded.nec" "$work/error" | tr '\n' ' ')"
    failed=$((failed + 1))
    continue
  fi
  bad=$(awk 'length($0) > 132 { print "line " NR " has " length($0) " columns"; exit }
             /^(G[AHMRXSC]|SM|SY)/ { print "line " NR " is " substr($0, 1, 2); exit }
             /^GE/ && NF != 2 { print "GE has " NF - 1 " fields"; exit }' "$work/expanded.nec")
  if [ -n "$bad" ]; then
    echo "$name: expanded deck: $bad"
    failed=$((failed + 1))
    continue
  fi
  if ! solve "$work/expanded.nec" expanded.out; then
    echo "$name: nec2c cannot solve the expanded deck: $(tail -1 "$work/said")"
    failed=$((failed + 1))
    continue
  fi
  blocks "$work/original.out" >"$work/want"
  blocks "$work/expanded.out" >"$work/got"
  if ! grep -q "^== .*SEGMENTATION DATA" "$work/want"; then
    echo "$name: nec2c printed no segmentation data"
    failed=$((failed + 1))
    continue
  fi
  agree=1
  cmp -s "$work/want" "$work/got" || within_unit "$work/want" "$work/got" >"$work/diff" || agree=0
  if why=$(known_difference "$name"); then
    if [ $agree -eq 1 ]; then
      echo "$name: listed as differing ($why), but agrees: take it off the list"
      failed=$((failed + 1))
    else
      echo "$name: known difference: $why"
      known=$((known + 1))
    fi
    continue
  fi
  cmp -s "$work/want" "$work/got" && { passed=$((passed + 1)); continue; }
  if [ $agree -eq 0 ]; then
    echo "$name: nec2c's data differ between the deck and its expansion:"
    head -8 "$work/diff"
    failed=$((failed + 1))
    continue
  fi
  echo "$name: $(cat "$work/diff") within one unit of the last printed digit"
  passed=$((passed + 1))
  near=$((near + 1))
done
echo "$passed decks agree ($near of them only within a unit), $failed differ, $known known to differ, $skipped skipped"
[ $failed -eq 0 ] || exit 1
[ $passed -gt 0 ] || skip "nec2c solved none of the decks"
exit 0
