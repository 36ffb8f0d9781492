#!/bin/bash
# Failures of the environment: each must give its one diagnostic line and
# status 2 with nothing on stdout, and leave no temporary file behind.
# usage: io_failures.sh WIREMESH CLOSED_PIPE_RUN NONBLOCKING_PIPE_RUN
. "$(dirname "$0")/lib.sh"
bin=$1
closed_pipe_run=$2
nonblocking_pipe_run=$3
examples="$(dirname "$0")/../examples"
make_work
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

# The same limit with the signal left as the caller set it: the program
# ignores it itself. Both spools fit under 24 KiB (the nodes' 16821 bytes
# with at most 4095 of lead, the segments' 11237) but not the whole report
# of 28058 bytes, so the write that fails is the output's.
printf '0.01 1\n2 0\n0 0 0\n6 0 0\n0\n' >"$work/over_limit"
(trap - XFSZ; ulimit -f 24; TMPDIR="$work/tmp" exec "$bin") <"$work/over_limit" \
  >"$work/report" 2>"$work/err"
status=$?
: >"$work/out"
expect "output past the file size limit" 2 "wiremesh: cannot write standard output: File too large"
(trap - XFSZ; ulimit -f 8; TMPDIR="$work/tmp" exec "$bin") <"$work/over_limit" \
  2>"$work/err" | cat >"$work/out"
status=${PIPESTATUS[0]}
expect "spool past the file size limit" 2 "wiremesh: cannot write temporary file: File too large"

# Long names: a diagnostic keeps to 511 bytes before its line feed, and a
# name that would not leave room for the reason loses its middle: its first
# bytes, "...", its last, as many of each (the odd one first) as fill the
# line up to the reason.
# shortened NAME ROOM: NAME cut to ROOM bytes that way.
shortened() {
  local name=$1 room=$2
  if [ ${#name} -le "$room" ]; then
    printf '%s' "$name"
  else
    local kept=$((room - 3))
    printf '%s...%s' "${name:0:$((kept - kept / 2))}" "${name: -$((kept / 2))}"
  fi
}
# directories NAME COUNT: NAME, then COUNT directories of 200 bytes below it.
directories() {
  local path=$1 i
  for ((i = 1; i <= $2; i++)); do path+="/$(printf 'd%03d%0196d' "$i" 0)"; done
  printf '%s' "$path"
}
prefix="wiremesh: cannot create temporary file in "
reason=": File name too long"  # past PATH_MAX, for either way of making the file
dir="$(directories "$work/tmp-start" 24)/tmp-end"
TMPDIR="$dir" "$bin" <"$input" >"$work/out" 2>"$work/err"
status=$?
expect "spool directory past PATH_MAX" 2 \
  "$prefix$(shortened "$dir" $((511 - ${#prefix} - ${#reason})))$reason"
reason=": No such file or directory"
dir="$(directories "$work/tmp-start" 15)/tmp-end"
TMPDIR="$dir" "$bin" <"$input" >"$work/out" 2>"$work/err"
status=$?
expect "long spool directory missing" 2 \
  "$prefix$(shortened "$dir" $((511 - ${#prefix} - ${#reason})))$reason"
prefix="wiremesh: cannot open "
dir=$(directories "$work/long" 15)
mkdir -p "$dir"
"$bin" "$dir/missing-description" >"$work/out" 2>"$work/err"
status=$?
expect "long FILE missing" 2 \
  "$prefix$(shortened "$dir/missing-description" $((511 - ${#prefix} - ${#reason})))$reason"
# A FILE that opens and then fails to read: the program's own memory read
# at offset 0, named by a path made long with "/." components.
if [ -r /proc/self/mem ]; then
  prefix="wiremesh: cannot read "
  reason=": Input/output error"
  name=/proc/self
  for ((i = 0; i < 1500; i++)); do name+=/.; done
  name+=/mem
  "$bin" "$name" >"$work/out" 2>"$work/err"
  status=$?
  expect "long FILE that cannot be read" 2 \
    "$prefix$(shortened "$name" $((511 - ${#prefix} - ${#reason})))$reason"
fi

# Standard input and output on non-blocking pipes, fed and drained slowly:
# the program waits for them and the whole report arrives. The example's
# report is its own; the long wire's report (well past a pipe's 64 KiB) is
# the one the same program writes to a file.
nonblocking_case() {
  local name=$1 description=$2 want=$3
  "$nonblocking_pipe_run" "$description" "$bin" >"$work/nonblocking" 2>"$work/err"
  status=$?
  if [ "$status" != 0 ] || [ -s "$work/err" ] || ! cmp -s "$work/nonblocking" "$want"; then
    echo "FAIL $name: status $status, stderr '$(cat "$work/err")'," \
      "$(wc -c <"$work/nonblocking") bytes of $(wc -c <"$want") arrived"
    fails=$((fails + 1))
  else
    echo "ok   $name"
  fi
}
nonblocking_case "non-blocking pipes, example" "$examples/ladder.txt" "$examples/ladder.report"
printf '0.0001 1\n2 0\n0 0 0\n1 0 0\n0\n' >"$work/long_wire"
"$bin" <"$work/long_wire" >"$work/long_wire_report"
if [ "$(wc -c <"$work/long_wire_report")" -le 65536 ]; then
  echo "FAIL the long wire's report does not fill a pipe"
  fails=$((fails + 1))
fi
nonblocking_case "non-blocking pipes, long report" "$work/long_wire" "$work/long_wire_report"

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
