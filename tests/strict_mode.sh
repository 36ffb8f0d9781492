#!/bin/bash
# --strict against --check and the plain run of the same descriptions: where
# the check has no finding the strict run is the plain run, byte for byte;
# where it warns, the strict run is refused (status 2, nothing on standard
# output) and its standard error holds the check's findings, in the check's
# form and order; where the check finds an error, standard error holds the
# warnings before it, then the plain run's diagnostic, with its status.
# Descriptions: the corpus of tests/lib.sh (every golden input, the
# examples, the format inputs and COUNT generated ones), each as a report
# run and, one in five, with an export format too.
#
#   strict_mode.sh WIREMESH GENERATOR COUNT SOURCE_DIR
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -ne 4 ]; then
  echo "usage: $0 WIREMESH GENERATOR COUNT SOURCE_DIR" >&2
  exit 2
fi
wiremesh=$1
generator=$2
count=$3
source=$4
export LC_ALL=C
make_work
mkdir "$work/inputs" || exit 2
corpus "$work/inputs" "$source" "$generator" "$count" || exit 2

runs=0
failed=0
fail() {
  failed=$((failed + 1))
  if [ "$failed" -le 5 ]; then
    echo "FAIL: $(basename "$1") $2: $3"
    head -c 600 "$1" | sed 's/^/  input: /'
    echo
    sed 's/^/  strict stderr: /' "$work/strict.err" | head -8
  fi
}

compare() {
  local input=$1
  shift
  "$wiremesh" "$@" <"$input" >"$work/plain.out" 2>"$work/plain.err"
  local plain=$?
  "$wiremesh" --check "$@" <"$input" >"$work/check.out" 2>/dev/null
  local check=$?
  "$wiremesh" --strict "$@" <"$input" >"$work/strict.out" 2>"$work/strict.err"
  local strict=$?
  runs=$((runs + 1))
  # The check's findings without its summary; the warnings alone.
  grep -v '^summary: ' "$work/check.out" >"$work/findings"
  grep -v '^summary: ' "$work/check.out" | grep -v '^[^:]*:[0-9]*:[0-9]*: error: ' >"$work/warnings"
  case $check in
    0)
      [ "$strict" -eq "$plain" ] || { fail "$input" "$*" "no finding, status $strict, plain $plain"; return; }
      cmp -s "$work/strict.out" "$work/plain.out" || { fail "$input" "$*" "no finding, stdout differs"; return; }
      cmp -s "$work/strict.err" "$work/plain.err" || { fail "$input" "$*" "no finding, stderr differs"; return; }
      ;;
    1)
      [ "$strict" -eq 2 ] || { fail "$input" "$*" "warnings, status $strict"; return; }
      [ -s "$work/strict.out" ] && { fail "$input" "$*" "warnings, stdout not empty"; return; }
      cmp -s "$work/strict.err" "$work/findings" || { fail "$input" "$*" "warnings, stderr is not the findings"; return; }
      ;;
    2)
      [ "$strict" -eq "$plain" ] || { fail "$input" "$*" "error, status $strict, plain $plain"; return; }
      [ -s "$work/strict.out" ] && { fail "$input" "$*" "error, stdout not empty"; return; }
      cat "$work/warnings" "$work/plain.err" >"$work/want.err"
      cmp -s "$work/strict.err" "$work/want.err" || { fail "$input" "$*" "error, stderr is not the warnings and the diagnostic"; return; }
      ;;
    *) fail "$input" "$*" "check status $check" ;;
  esac
}

formats=(--format=vtk --format=msh "--format=nec --radius=0.001" --format=svg)
n=0
for input in "$work"/inputs/*; do
  compare "$input"
  if [ $((n % 5)) -eq 0 ]; then
    # shellcheck disable=SC2086
    compare "$input" ${formats[$(( (n / 5) % 4 ))]}
  fi
  n=$((n + 1))
done
echo "strict runs: $runs, $failed failed"
[ "$failed" -eq 0 ]
