#!/bin/sh
# The model check of every example deck of the xnec2c package: every one
# runs in the solver, so none may be an error (status 2 or an "error:"
# line), and each gives its four summary lines. Where nec2c is installed,
# the summary's free ends and connected parts are those of nec2c's
# SEGMENTATION DATA for the deck's geometry: an end whose connection (I-
# or I+) is 0 is free, and the parts are the segments linked by their
# connections (to the ground or a patch linking none). Usage:
# deck_check_examples.sh WIREMESH [EXAMPLES_DIR]. Skips where the package
# is absent.
. "$(dirname "$0")/lib.sh"
wiremesh=$1
examples=${2:-/usr/share/doc/xnec2c/examples}
[ -n "$wiremesh" ] || { echo "usage: $0 WIREMESH [EXAMPLES_DIR]"; exit 2; }
[ -d "$examples" ] || skip "no example decks in $examples (the xnec2c package)"
make_work
failed=0
count=0
compared=0
solver=$(command -v nec2c)
# The free ends and parts of nec2c's output, as "F P".
solver_joints() {
  awk '
    /SEGMENTATION DATA/ { inside = 1; next }
    inside && /SURFACE PATCH|DATA CARD|ADDITIONAL|FREQUENCY|COORDINATES MUST BE INPUT/ { inside = 0 }
    inside && $1 ~ /^[0-9]+$/ && NF >= 12 {
      n = $1; minus[n] = $9; plus[n] = $11; parent[n] = n; count = n
    }
    function root(k) { while (parent[k] != k) k = parent[k]; return k }
    function link(i, l) {
      if (l < 0) l = -l
      if (l == 0 || l == i || l > count) return
      a = root(i); b = root(l); if (a != b) parent[a] = b
    }
    END {
      free = 0
      for (i = 1; i <= count; i++) {
        if (minus[i] == 0) free++
        if (plus[i] == 0) free++
        link(i, minus[i]); link(i, plus[i])
      }
      parts = 0
      for (i = 1; i <= count; i++) if (root(i) == i) parts++
      print free, parts
    }' "$1"
}
for deck in "$examples"/*.nec; do
  count=$((count + 1))
  "$wiremesh" --check "$deck" >"$work/out"
  status=$?
  name=$(basename "$deck")
  if [ "$status" -gt 1 ] || grep -q ': error: ' "$work/out"; then
    echo "$name: status $status"
    grep ': error: ' "$work/out" | head -3
    failed=$((failed + 1))
  fi
  if [ -n "$solver" ]; then
    # The geometry cards and EN: nec2c prints the structure and solves nothing.
    awk '{ print } toupper(substr($0, 1, 2)) == "GE" { exit }' "$deck" >"$work/geometry.nec"
    echo EN >>"$work/geometry.nec"
    timeout 120 nec2c -i "$work/geometry.nec" -o "$work/nec.out" >/dev/null 2>&1
    if grep -q "SEGMENTATION DATA" "$work/nec.out"; then
      theirs=$(solver_joints "$work/nec.out")
      ours=$(sed -n 's/^summary: model: .* junctions\{0,1\}, \([0-9]*\) free ends\{0,1\},.* \([0-9]*\) connected parts\{0,1\}$/\1 \2/p' "$work/out")
      compared=$((compared + 1))
      if [ "$ours" != "$theirs" ]; then
        echo "$name: free ends and parts $ours, nec2c's connections give $theirs"
        failed=$((failed + 1))
      fi
    fi
  fi
  summaries=$(grep -c '^summary: ' "$work/out")
  if [ "$summaries" -ne 4 ]; then
    echo "$name: $summaries summary lines, expected 4"
    failed=$((failed + 1))
  fi
done
[ "$count" -gt 0 ] || skip "no .nec files in $examples"
[ "$failed" -eq 0 ] || exit 1
[ -n "$solver" ] || echo "nec2c is absent: the summaries' joints not compared"
echo "all $count example decks checked without an error, $compared joints as nec2c's"
