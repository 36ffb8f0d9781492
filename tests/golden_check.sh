#!/bin/sh
# Runs one whole-program case and compares stdout, stderr and the exit
# status with the expected ones, byte for byte.
#
# usage: golden_check.sh BINARY CASE_DIR
#          a golden case: CASE_DIR/input against expected_stdout,
#          expected_stderr and expected_status. A case with an `args` file
#          passes its lines to the binary as arguments, one a line, and runs
#          in CASE_DIR so that a FILE operand can name a file there; its
#          standard input is CASE_DIR/input when there is one, else empty.
#        golden_check.sh BINARY --example DIR/NAME
#          a bundled example: DIR/NAME.txt against the report DIR/NAME.report,
#          with nothing on stderr and status 0
. "$(dirname "$0")/lib.sh"
bin=$1
if [ -z "$bin" ] || [ -z "$2" ] || { [ "$2" = "--example" ] && [ -z "$3" ]; }; then
  echo "usage: $0 BINARY CASE_DIR | BINARY --example DIR/NAME" >&2
  exit 2
fi
if [ "$2" = "--example" ]; then
  name=$3
  input=$name.txt
  want_out=$name.report
  want_err=/dev/null
  want_status=0
else
  case_dir=$2
  input=$case_dir/input
  if [ -f "$case_dir/args" ] && [ ! -e "$input" ]; then input=/dev/null; fi
  want_out=$case_dir/expected_stdout
  want_err=$case_dir/expected_stderr
  want_status=$(cat "$case_dir/expected_status" 2>/dev/null)
fi
# A case with a file missing must not pass as "nothing differs".
for file in "$input" "$want_out" "$want_err"; do
  if [ ! -r "$file" ]; then
    echo "cannot read $file"
    exit 1
  fi
done
if [ -z "$want_status" ]; then
  echo "no expected status in $case_dir/expected_status"
  exit 1
fi

make_work

# A case's arguments, one a line, run in its directory.
run_case() {
  case $input in /*) ;; *) input=$PWD/$input ;; esac
  (
    cd "$case_dir" || exit 2
    set --
    while IFS= read -r arg || [ -n "$arg" ]; do set -- "$@" "$arg"; done <args
    exec "$bin" "$@" <"$input"
  )
}
if [ -n "${case_dir:-}" ] && [ -f "$case_dir/args" ]; then
  run_capture "$work/out" "$work/err" run_case
else
  run_capture "$work/out" "$work/err" "$bin" <"$input"
fi
same_run "$want_out" "$want_err" "$want_status" "$work/out" "$work/err" "$status"
