#!/bin/sh
# Runs one golden case: feeds CASE/input to the binary and compares stdout,
# stderr and the exit status with CASE/expected_stdout, expected_stderr and
# expected_status, byte for byte.
bin=$1
case_dir=$2
out=$(mktemp) || exit 2
err=$(mktemp) || { rm -f "$out"; exit 2; }
trap 'rm -f "$out" "$err"' EXIT

"$bin" <"$case_dir/input" >"$out" 2>"$err"
status=$?
fail=0
if ! cmp -s "$out" "$case_dir/expected_stdout"; then
  echo "stdout differs:"; diff "$case_dir/expected_stdout" "$out" | head -20
  fail=1
fi
if ! cmp -s "$err" "$case_dir/expected_stderr"; then
  echo "stderr differs:"; diff "$case_dir/expected_stderr" "$err" | head -20
  fail=1
fi
want=$(cat "$case_dir/expected_status")
if [ "$status" != "$want" ]; then
  echo "exit status $status, expected $want"
  fail=1
fi
exit $fail
