#!/bin/bash
# -o FILE: a run that succeeds replaces FILE with a new file (a new inode,
# the umask's mode) holding exactly what standard output would have got;
# every other end leaves an existing FILE byte for byte as it was, and no
# temporary (.wiremesh.*) in its directory.
# usage: output_option.sh WIREMESH
. "$(dirname "$0")/lib.sh"
bin=$1
case $bin in /*) ;; *) bin=$PWD/$bin ;; esac  # one run changes directory
make_work
mounted=()
work_cleanup() {
  for dir in "${mounted[@]}"; do umount "$dir" 2>/dev/null; done
  chmod -R u+w "$work" 2>/dev/null
}
export TMPDIR="$work/spools"  # the spools, apart from the directories under test
mkdir "$TMPDIR" "$work/d"
fails=0
fail() {
  echo "FAIL $*"
  fails=$((fails + 1))
}

# Maximum 1, one wire of two vertices: the README's example and its report.
good='1 1  2 0  0 0 0  1 0 0  0'
printf 'GXYZ\n0  0  0\t  / \tw1 s1 \n0.5  0  0\t  / \tw1 s2 \n1  0  0\t  / \tw1 s3 \nXXXX\nDNODE\n  1 2  / wire: 1\n2 3  / wire: 1\nXXXX\n' \
  >"$work/good.report"

# plant FILE: an old FILE to be kept or replaced.
plant() {
  printf 'old contents\n' >"$1"
  cp "$1" "$work/old"
  old_inode=$(stat -c %i "$1")
}

no_temporary() {  # NAME DIR
  local left
  left=$(find "$2" -maxdepth 1 -name '.wiremesh.*')
  [ -z "$left" ] || fail "$1: temporary left: $left"
}

# run DESCRIPTION ARGS...: status, stdout and stderr of the run.
run() {
  local description=$1
  shift
  printf '%s' "$description" | "$bin" "$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
}

# kept NAME FILE STATUS STDERR: the last run failed and FILE is the old one.
kept() {
  local name=$1 file=$2 before=$fails
  [ "$status" = "$3" ] || fail "$name: status $status, want $3"
  [ "$(cat "$work/stderr")" = "$4" ] || fail "$name: stderr '$(cat "$work/stderr")', want '$4'"
  [ -s "$work/stdout" ] && fail "$name: wrote to standard output"
  cmp -s "$work/old" "$file" || fail "$name: FILE changed"
  [ "$(stat -c %i "$file")" = "$old_inode" ] || fail "$name: FILE replaced"
  no_temporary "$name" "$(dirname "$file")"
  [ "$fails" = "$before" ] && echo "ok   $name"
}

# replaced NAME FILE STATUS STDERR EXPECTED: the last run replaced FILE
# with EXPECTED.
replaced() {
  local name=$1 file=$2 before=$fails
  [ "$status" = "$3" ] || fail "$name: status $status, want $3"
  [ "$(cat "$work/stderr")" = "$4" ] || fail "$name: stderr '$(cat "$work/stderr")', want '$4'"
  [ -s "$work/stdout" ] && fail "$name: wrote to standard output"
  cmp -s "$5" "$file" || fail "$name: FILE is not the expected output"
  [ "$(stat -c %i "$file")" != "$old_inode" ] || fail "$name: FILE rewritten in place, not replaced"
  no_temporary "$name" "$(dirname "$file")"
  [ "$fails" = "$before" ] && echo "ok   $name"
}

out=$work/d/out
hint='wiremesh: --check gives every finding of the description, each at its place'
missing="wiremesh: <stdin>:1:24: missing terminator record, found end of input
$hint"
refused="wiremesh: <stdin>:2:1: repeat record before any explicit wire
$hint"

# Success: the report, a report without its terminator (status 1 still
# writes it), both spellings of the option, and a bare name (the temporary
# then goes in the working directory).
plant "$out"
run "$good" -o "$out"
replaced "report" "$out" 0 "" "$work/good.report"
plant "$out"
run "${good% 0}" --output="$out"
replaced "missing terminator" "$out" 1 "$missing" "$work/good.report"
plant "$out"
(cd "$work/d" && printf '%s' "$good" | "$bin" --output out >"$work/stdout" 2>"$work/stderr")
status=$?
replaced "bare name" "$out" 0 "" "$work/good.report"

# An export format and a check: the same bytes as on standard output. A
# refused description is kept from FILE, except by the check, whose
# findings (status 2) are its output.
early='1 1 -1 0 0 0 1 0'
for args in "--format=vtk" "--format=svg" "--check"; do
  for description in "$good" "$early"; do
    # shellcheck disable=SC2086
    printf '%s' "$description" | "$bin" $args >"$work/expected" 2>/dev/null
    plant "$out"
    # shellcheck disable=SC2086
    run "$description" $args -o "$out"
    if [ "$description" = "$good" ]; then
      replaced "$args" "$out" 0 "" "$work/expected"
    elif [ "$args" = "--check" ]; then
      replaced "$args, refused" "$out" 2 "" "$work/expected"
    else
      kept "$args, refused" "$out" 2 "wiremesh: <stdin>:1:5: repeat record before any explicit wire
$hint"
    fi
  done
done

# Refusal and fault: nothing written, FILE kept.
plant "$out"
run "$(printf '1 1\n-1 0  0 0 1  0')" -o "$out"
kept "refusal" "$out" 2 "$refused"
plant "$out"
run "0 1  2 0  0 0 0  1 0 0  0" -o "$out"
kept "fault" "$out" 3 "$(printf 'Floating point error: Divide by 0.\nAbnormal program termination')"

# The new file's mode follows the umask, not the old file's mode.
for mask_mode in 022:644 077:600 002:664; do
  plant "$out"
  chmod 640 "$out"
  (umask "${mask_mode%:*}" && printf '%s' "$good" | "$bin" -o "$out" 2>/dev/null)
  mode=$(stat -c %a "$out")
  [ "$mode" = "${mask_mode#*:}" ] || fail "umask ${mask_mode%:*}: mode $mode, want ${mask_mode#*:}"
done
echo "ok   mode follows the umask"

# - is standard output.
run "$good" -o -
cmp -s "$work/stdout" "$work/good.report" || fail "-o -: standard output is not the report"
[ -e ./- ] && fail "-o -: wrote a file named -"
echo "ok   -o - is standard output"

# A FILE that is not a regular file is written in place, never replaced.
run "$good" -o /dev/null
[ "$status" = 0 ] && [ -c /dev/null ] || fail "/dev/null: status $status, or it is no longer a device"
echo "ok   /dev/null written in place"

# A symbolic link is replaced by the new file; what it named is left alone.
plant "$work/target"
ln -s "$work/target" "$work/d/link"
run "$good" -o "$work/d/link"
[ -L "$work/d/link" ] && fail "link: still a link"
cmp -s "$work/d/link" "$work/good.report" || fail "link: not the report"
cmp -s "$work/target" "$work/old" || fail "link: its target changed"
rm -f "$work/d/link"
echo "ok   a link is replaced, its target kept"

# Usage errors: nothing created, nothing on standard output.
mkdir "$work/d/dir"
plant "$out"
run "$good" -o "$work/d/dir"
kept "FILE a directory" "$out" 2 "wiremesh: cannot create $work/d/dir: Is a directory"
run "$good" -o "$work/d/nowhere/out"
kept "directory missing" "$out" 2 \
  "wiremesh: cannot create $work/d/nowhere/out: No such file or directory"
[ -e "$work/d/nowhere" ] && fail "directory missing: created it"

# A directory that cannot be written: read-only to a user, a read-only
# file system to root (whom permissions do not stop).
ro=$work/ro
mkdir "$ro"
plant "$ro/out"
if [ "$(id -u)" != 0 ]; then
  chmod 555 "$ro"
  run "$good" -o "$ro/out"
  kept "directory not writable" "$ro/out" 2 "wiremesh: cannot create $ro/out: Permission denied"
elif mount -t tmpfs -o size=64k tmpfs "$ro" 2>/dev/null; then
  mounted+=("$ro")
  plant "$ro/out"
  mount -o remount,ro "$ro"
  run "$good" -o "$ro/out"
  kept "directory on a read-only file system" "$ro/out" 2 \
    "wiremesh: cannot create $ro/out: Read-only file system"
else
  echo "skip directory not writable: cannot mount a read-only file system"
fi

# A report too large for what FILE's file system has left: the write to the
# temporary fails, the run ends through its failure path, FILE is kept.
# 10002 divisions: some 450 KB of report.
large='0.0001 1  2 0  0 0 0  1 0 0  0'
full=$work/full
mkdir "$full"
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  mounted+=("$full")
  for args in "" "--format=msh" "--check"; do
    plant "$full/out"
    # A check's findings: one line for each wire's zero-length span.
    [ "$args" = "--check" ] && large="1 1 $(printf '2 0 0 0 0 0 0 0 %.0s' $(seq 1000)) 0"
    # shellcheck disable=SC2086
    run "$large" $args -o "$full/out"
    kept "disk full ${args:-report}" "$full/out" 2 \
      "wiremesh: cannot write $full/out: No space left on device"
  done
else
  echo "skip disk full: cannot mount a small tmpfs"
fi
# The same through a file size limit, with its signal ignored so that the
# write itself fails: a limit above either spool but below the report.
large='0.0001 1  2 0  0 0 0  1 0 0  0'
plant "$out"
(ulimit -f 400 && trap '' XFSZ && printf '%s' "$large" | exec "$bin" -o "$out") \
  >"$work/stdout" 2>"$work/stderr"
status=$?
kept "file size limit" "$out" 2 "wiremesh: cannot write $out: File too large"

# The rename fails (FILE became a non-empty directory during the run): the
# run's output is dropped with its temporary. The run waits on a FIFO so
# that the temporary can be seen while it runs, FILE as it was beside it.
mkfifo "$work/fifo"
plant "$out"
"$bin" -o "$out" <"$work/fifo" >"$work/stdout" 2>"$work/stderr" &
pid=$!
exec 3>"$work/fifo"
for _ in $(seq 200); do
  [ -n "$(find "$work/d" -maxdepth 1 -name '.wiremesh.*')" ] && break
  sleep 0.05
done
[ -n "$(find "$work/d" -maxdepth 1 -name '.wiremesh.*')" ] || fail "rename: no temporary while running"
cmp -s "$work/old" "$out" || fail "rename: FILE changed while running"
rm "$out"
mkdir -p "$out/inside"
printf '%s' "$good" >&3
exec 3>&-
wait "$pid"
status=$?
[ "$status" = 2 ] || fail "rename: status $status, want 2"
[ "$(cat "$work/stderr")" = "wiremesh: cannot create $out: Is a directory" ] ||
  fail "rename: stderr '$(cat "$work/stderr")'"
[ -d "$out/inside" ] || fail "rename: the directory in FILE's place changed"
no_temporary "rename" "$work/d"
echo "ok   rename fails"

# A run ended by a signal while it waits for input: the temporary goes,
# FILE stays as it was, and the process dies of that very signal. A
# background job starts with SIGINT ignored; env gives it the default.
sigout=$work/d/signalled  # FILE of the rename test is now a directory
wait_for_temporary() {
  for _ in $(seq 200); do
    [ -n "$(find "$work/d" -maxdepth 1 -name '.wiremesh.*')" ] && return 0
    sleep 0.05
  done
  return 1
}
for signal in INT:2 TERM:15 HUP:1; do
  name=${signal%:*}
  plant "$sigout"
  env --default-signal="$name" "$bin" -o "$sigout" <"$work/fifo" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  exec 3>"$work/fifo"
  wait_for_temporary || fail "SIG$name: no temporary while running"
  kill -s "$name" "$pid"
  wait "$pid"
  status=$?
  exec 3>&-
  [ "$status" = $((128 + ${signal#*:})) ] || fail "SIG$name: status $status, want $((128 + ${signal#*:}))"
  [ ! -s "$work/stderr" ] || fail "SIG$name: stderr '$(cat "$work/stderr")'"
  cmp -s "$work/old" "$sigout" || fail "SIG$name: FILE changed"
  no_temporary "SIG$name" "$work/d"
done
# An ignored signal stays ignored: the run goes on to its end.
plant "$sigout"
(trap '' HUP && exec "$bin" -o "$sigout" <"$work/fifo" >"$work/stdout" 2>"$work/stderr") &
pid=$!
exec 3>"$work/fifo"
wait_for_temporary || fail "ignored SIGHUP: no temporary while running"
kill -s HUP "$pid"
sleep 0.2
printf '%s' "$good" >&3
exec 3>&-
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "ignored SIGHUP: status $status, want 0"
cmp -s "$work/good.report" "$sigout" || fail "ignored SIGHUP: FILE is not the report"
no_temporary "ignored SIGHUP" "$work/d"
echo "ok   signals"

exit $((fails > 0))
