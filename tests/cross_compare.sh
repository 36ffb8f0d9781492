#!/bin/bash
# Runs two builds of wiremesh on the same descriptions and compares their
# standard output, standard error and exit status byte for byte on the
# corpus of tests/lib.sh: every golden case's input, every bundled example,
# the format inputs and COUNT random descriptions that GENERATOR writes
# (the same ones on every run), each as a report run;
# every tenth also with --check and with each export format. (The golden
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

compared=0
runs=0
differ=0
nonzero=0
# One run of both builds with the given options; counts a difference.
compare_run() {
  local input=$1
  shift
  "$native" "$@" <"$input" >"$work/out1" 2>"$work/err1"
  status1=$?
  "${other[@]}" "$@" <"$input" >"$work/out2" 2>"$work/err2"
  status2=$?
  runs=$((runs + 1))
  if [ "$status1" != "$status2" ] || ! cmp -s "$work/out1" "$work/out2" ||
     ! cmp -s "$work/err1" "$work/err2"; then
    differ=$((differ + 1))
    if [ "$differ" -le 5 ]; then
      echo "differs: $(basename "$input") $* (status $status1 against $status2)"
      sed 's/^/  input: /' "$input" | head -20
      diff "$work/out1" "$work/out2" | head -10
      diff "$work/err1" "$work/err2" | head -5
    fi
  fi
}
other=("$@")
for input in "$work"/inputs/*; do
  compare_run "$input"
  [ "$status1" -ne 0 ] && nonzero=$((nonzero + 1))
  compared=$((compared + 1))
  if [ $((compared % 10)) -eq 0 ]; then
    compare_run "$input" --check
    for format in vtk msh svg; do compare_run "$input" --format=$format; done
    compare_run "$input" --format=nec --radius=0.01
  fi
done
echo "compared $compared descriptions in $runs runs ($nonzero report runs ending with a" \
  "non-zero status): $differ differ"
[ "$differ" -eq 0 ]
