#!/bin/sh
# The model check of every example deck of the xnec2c package: every one
# runs in the solver, so none may be an error (status 2 or an "error:"
# line), and each gives its four summary lines. Usage:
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
  summaries=$(grep -c '^summary: ' "$work/out")
  if [ "$summaries" -ne 4 ]; then
    echo "$name: $summaries summary lines, expected 4"
    failed=$((failed + 1))
  fi
done
[ "$count" -gt 0 ] || skip "no .nec files in $examples"
[ "$failed" -eq 0 ] || exit 1
echo "all $count example decks checked without an error"
