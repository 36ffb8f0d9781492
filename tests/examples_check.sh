#!/bin/sh
# Runs every description EXAMPLES_DIR/NAME.txt through the binary and
# compares its standard output with NAME.report beside it, byte for byte.
# Every example must also end on its terminator (exit status 0).
bin=$1
dir=$2
if [ -z "$bin" ] || [ -z "$dir" ]; then
  echo "usage: $0 BINARY EXAMPLES_DIR" >&2
  exit 2
fi
out=$(mktemp) || exit 2
trap 'rm -f "$out"' EXIT

fail=0
count=0
for desc in "$dir"/*.txt; do
  [ -e "$desc" ] || continue
  count=$((count + 1))
  name=${desc%.txt}
  report=$name.report
  if [ ! -f "$report" ]; then
    echo "$desc: no $report beside it"
    fail=1
    continue
  fi
  "$bin" <"$desc" >"$out"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "$desc: exit status $status, expected 0"
    fail=1
  fi
  if ! cmp -s "$out" "$report"; then
    echo "$desc: report differs from $report:"
    diff "$report" "$out" | head -20
    fail=1
  fi
done
# An empty or mistyped directory must not pass as "nothing differs".
if [ "$count" -eq 0 ]; then
  echo "no *.txt descriptions in $dir"
  exit 1
fi
exit $fail
