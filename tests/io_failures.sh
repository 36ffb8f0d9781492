#!/bin/bash
# Failures of the environment: each must give its one diagnostic line and
# status 2 with nothing on stdout, and leave no temporary file behind.
# usage: io_failures.sh WIREMESH CLOSED_PIPE_RUN
bin=$1
closed_pipe_run=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
fails=0

input="$work/input"
printf '0.5 1\n2 0\n0 0 0\n1 0 0\n0\n' >"$input"

# expect NAME STATUS STDERR_TEXT: compares the last run's results.
expect() {
  local name=$1 want_status=$2 want_err=$3
  local got_err
  got_err=$(cat "$work/err")
  if [ "$status" != "$want_status" ] || [ "$got_err" != "$want_err" ] || [ -s "$work/out" ]; then
    echo "FAIL $name: status $status (want $want_status), stderr '$got_err' (want '$want_err'), stdout $(wc -c <"$work/out") bytes"
    fails=$((fails + 1))
  else
    echo "ok   $name"
  fi
}

TMPDIR="$work/missing" "$bin" <"$input" >"$work/out" 2>"$work/err"
status=$?
expect "spool directory missing" 2 \
  "wiremesh: cannot create temporary file in $work/missing: No such file or directory"

"$bin" <"$input" >/dev/full 2>"$work/err"
status=$?
: >"$work/out"
expect "stdout full" 2 "wiremesh: cannot write standard output: No space left on device"

"$closed_pipe_run" "$bin" <"$input" 2>"$work/err"
status=$?
: >"$work/out"
expect "stdout pipe closed" 2 "wiremesh: cannot write standard output: Broken pipe"

# Closed standard streams must not be taken over by the spools.
"$bin" <"$input" >&- 2>"$work/err"
status=$?
: >"$work/out"
expect "stdout closed" 2 "wiremesh: cannot write standard output: Bad file descriptor"

"$bin" <&- >"$work/out" 2>"$work/err"
status=$?
expect "stdin closed" 2 "wiremesh: cannot read standard input: Bad file descriptor"

"$bin" </ >"$work/out" 2>"$work/err"
status=$?
expect "stdin a directory" 2 "wiremesh: cannot read standard input: Is a directory"

# A spool that stops growing part-way: a file size limit, with the signal
# it raises ignored so that the write itself fails.
big="$work/big"
{
  printf '0.01 1\n2 0\n0 0 0\n300 0 0\n'
  printf '0\n'
} >"$big"
mkdir "$work/tmp"
(ulimit -f 64; trap '' XFSZ; TMPDIR="$work/tmp" exec "$bin") <"$big" 2>"$work/err" | cat >"$work/out"
status=${PIPESTATUS[0]}
expect "spool write fails" 2 "wiremesh: cannot write temporary file: File too large"

# Nothing may be left in the spool directory, whatever the outcome.
printf '0 1\n2 0\n0 0 0\n1 0 0\n0\n' >"$work/fault"
TMPDIR="$work/tmp" "$bin" <"$input" >/dev/null 2>&1
TMPDIR="$work/tmp" "$bin" <"$work/fault" >/dev/null 2>&1
TMPDIR="$work/tmp" "$bin" </dev/null >/dev/null 2>&1
if [ -n "$(ls -A "$work/tmp")" ]; then
  echo "FAIL temporary files left: $(ls -A "$work/tmp")"
  fails=$((fails + 1))
else
  echo "ok   no temporary files left"
fi

# What follows the terminator is not read: a later reader of the same
# open file starts right after it.
printf '0.5 1\n0\nREST\n' >"$work/tail"
rest=$({ "$bin" >/dev/null; cat; } <"$work/tail")
if [ "$rest" != "REST" ]; then
  echo "FAIL input after the terminator was consumed: '$rest'"
  fails=$((fails + 1))
else
  echo "ok   input after the terminator left unread"
fi

exit $((fails > 0))
