#!/bin/bash
# Runs two builds of wiremesh on the same descriptions and compares their
# standard output, standard error and exit status byte for byte on the
# corpus of tests/lib.sh: every golden case's input, every bundled example,
# the format inputs and COUNT random descriptions that GENERATOR writes
# (the same ones on every run), each as a report run;
# every tenth also with --check and with each export format, shared out
# among parallel jobs. (The golden
# cases with their own arguments run on both builds in the golden suite.)
# Meant for a native and
# a cross build, the second run under an emulator:
#
#   cross_compare.sh GENERATOR COUNT SOURCE_DIR NATIVE_WIREMESH OTHER_COMMAND...
#
# e.g. OTHER_COMMAND = qemu-aarch64 -L /usr/aarch64-linux-gnu build-aarch64/wiremesh
set -u
. "$(dirname "$0")/lib.sh"
generator=$1
count=$2
source=$3
native=$4
shift 4
make_work
mkdir "$work/inputs" || exit 2
# Each golden case's description is read from standard input without the
# case's arguments.
corpus "$work/inputs" "$source" "$generator" "$count" || exit 2

# The descriptions are shared out among as many jobs as there are cores
# (CROSS_COMPARE_JOBS), each with its own scratch files and counts.
# CROSS_COMPARE_CHECK=no leaves out the --check runs, against a build
# whose check says less (one before a plain check judged the geometry).
check_runs=${CROSS_COMPARE_CHECK:-yes}
# CROSS_COMPARE_SVG=no leaves out the --format=svg runs, against a build
# whose picture had no ring at each wire's first node and no key.
svg_runs=${CROSS_COMPARE_SVG:-yes}
jobs=${CROSS_COMPARE_JOBS:-$(nproc 2>/dev/null || echo 1)}
[ "$jobs" -ge 1 ] 2>/dev/null || jobs=1
other=("$@")
inputs=("$work"/inputs/*)

# A build before 1.2.0 says a stopped description in one line,
# "wiremesh: line N: " or "wiremesh: " before the reason; the native build
# says "wiremesh: <stdin>:N:C: " before the same reason, then the pointer to
# --check. Against such a build (its diagnostic of a run ending with
# status 1 or 2 starts "wiremesh: "), the native standard error is
# rewritten into the older form and then compared, and only where the
# native form is whole: the place, on the line the older form names (but
# too many divisions, said at their cause), and the pointer; else it
# differs.
hint="wiremesh: --check gives every finding of the description, each at its place"
older_form() {
  local err=$1 older=$2
  if [ "$(sed -n 2p "$err")" != "$hint" ] || [ "$(wc -l <"$err")" -ne 2 ] ||
     ! head -n 1 "$err" | grep -Eq '^wiremesh: <stdin>:[0-9]+:[0-9]+: '; then
    echo "not a placed diagnostic and the pointer to --check" >"$scratch.rewritten"
    return
  fi
  if head -n 1 "$err" | grep -q ' divisions, more than the limit of '; then
    # Said at its cause now (the header's maximum, or the record's head),
    # where the older form named the span's line: the reason alone.
    sed -E -n '1s/^wiremesh: <stdin>:[0-9]+:[0-9]+: /wiremesh: /p' "$err"
    sed -E -i '1s/^wiremesh: line [0-9]+: /wiremesh: /' "$older"
  elif head -n 1 "$older" | grep -Eq '^wiremesh: line [0-9]+: '; then
    sed -E -n '1s/^wiremesh: <stdin>:([0-9]+):[0-9]+: /wiremesh: line \1: /p' "$err"
  else
    sed -E -n '1s/^wiremesh: <stdin>:[0-9]+:[0-9]+: /wiremesh: /p' "$err"
  fi >"$scratch.rewritten"
}

# One run of both builds with the given options; counts a difference.
compare_run() {
  local input=$1
  shift
  "$native" "$@" <"$input" >"$scratch.out1" 2>"$scratch.err1"
  status1=$?
  "${other[@]}" "$@" <"$input" >"$scratch.out2" 2>"$scratch.err2"
  status2=$?
  runs=$((runs + 1))
  local err1=$scratch.err1
  # A description's refusal (2) or missing terminator (1) outside --check.
  if [ "${1:-}" != --check ] && { [ "$status2" = 1 ] || [ "$status2" = 2 ]; } &&
     head -n 1 "$scratch.err2" | grep -q '^wiremesh: ' && [ "$(wc -l <"$scratch.err2")" -eq 1 ]; then
    older_form "$scratch.err1" "$scratch.err2"
    err1=$scratch.rewritten
  fi
  if [ "$status1" != "$status2" ] || ! cmp -s "$scratch.out1" "$scratch.out2" ||
     ! cmp -s "$err1" "$scratch.err2"; then
    differ=$((differ + 1))
    if [ "$differ" -le 5 ]; then
      echo "differs: $(basename "$input") $* (status $status1 against $status2)"
      sed 's/^/  input: /' "$input" | head -20
      diff "$scratch.out1" "$scratch.out2" | head -10
      diff "$err1" "$scratch.err2" | head -5
    fi
  fi
}

# compare_share JOB: the descriptions whose place in the list, from 0, is
# JOB modulo the jobs; every tenth of the list (the 10th, 20th, ...) with
# the other kinds of run too. Its counts go to JOB's file.
compare_share() {
  local job=$1 place
  scratch=$work/job$job
  compared=0 runs=0 differ=0 nonzero=0
  for ((place = job; place < ${#inputs[@]}; place += jobs)); do
    input=${inputs[$place]}
    compare_run "$input"
    [ "$status1" -ne 0 ] && nonzero=$((nonzero + 1))
    compared=$((compared + 1))
    if [ $(((place + 1) % 10)) -eq 0 ]; then
      [ "$check_runs" = no ] || compare_run "$input" --check
      for format in vtk msh svg; do
        [ "$format" = svg ] && [ "$svg_runs" = no ] && continue
        compare_run "$input" --format=$format
      done
      compare_run "$input" --format=nec --radius=0.01
    fi
  done
  echo "$compared $runs $differ $nonzero" >"$scratch.counts"
}
for ((job = 0; job < jobs; job++)); do
  compare_share "$job" >"$work/job$job.log" &
done
wait
compared=0 runs=0 differ=0 nonzero=0
for ((job = 0; job < jobs; job++)); do
  cat "$work/job$job.log"
  read -r job_compared job_runs job_differ job_nonzero <"$work/job$job.counts" ||
    { echo "job $job ended without its counts"; exit 2; }
  compared=$((compared + job_compared)) runs=$((runs + job_runs))
  differ=$((differ + job_differ)) nonzero=$((nonzero + job_nonzero))
done
echo "compared $compared descriptions in $runs runs ($nonzero report runs ending with a" \
  "non-zero status): $differ differ"
[ "$compared" -eq "${#inputs[@]}" ] || { echo "expected ${#inputs[@]} descriptions"; exit 1; }
[ "$differ" -eq 0 ]
