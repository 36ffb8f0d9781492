#!/bin/bash
# Every kind of run under valgrind's memcheck, on descriptions that reach
# the readers' scanners, the spools' leads, every sink and the check's
# survey: no read of an undefined byte, no undefined byte written to a file.
#
#   memcheck.sh WIREMESH SOURCE_DIR
set -u
. "$(dirname "$0")/lib.sh"
wiremesh=$1
source=$2
need_command valgrind
make_work
inputs=("$source"/examples/grid.txt
        "$source"/tests/golden/real_range_limits/input
        "$source"/tests/golden/check_nodes_read_alike_and_zero_span/input
        "$source"/tests/golden/repeat_copies_then_second_record/input
        "$source"/tests/golden/missing_terminator_sign_then_letter/input
        "$source"/tests/golden/too_many_vertices/input)
modes=("" --check --strict --format=vtk --format=msh "--format=nec --radius=0.01" --format=svg
       "--format=svg --radius=0.01"
       "--format=vtk --join" "--format=msh --join")
failed=0
for mode in "${modes[@]}"; do
  for input in "${inputs[@]}"; do
    # shellcheck disable=SC2086
    valgrind -q --error-exitcode=99 "$wiremesh" $mode <"$input" >/dev/null 2>"$work/log"
    if [ $? -eq 99 ]; then
      failed=$((failed + 1))
      echo "memcheck: $mode $input"
      grep '==' "$work/log" | head -8
    fi
  done
done
[ "$failed" -eq 0 ]
