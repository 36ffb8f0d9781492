#!/bin/sh
# A target whose long double is not the x87 format builds with the software
# extended type and gives the same reports. Here that target is x86-64 with
# -mlong-double-64 (long double is then double): the numeric code must
# select the software type, and the whole program built so must pass every
# golden case and example.
# usage: portability_check.sh CXX SOURCE_DIR
. "$(dirname "$0")/lib.sh"
cxx=$1
source=$2
make_work
flags="-std=c++17 -mlong-double-64 -ffp-contract=off -fno-fast-math -I$source/src"

cat >"$work/selected.cpp" <<'END'
#include "number/extended.h"
static_assert(!WIREMESH_HARDWARE_EXTENDED, "the software type is selected");
static_assert(sizeof(Extended) == sizeof(SoftExtended), "Extended is SoftExtended");
END
$cxx $flags -fsyntax-only "$work/selected.cpp" || exit 1
# shellcheck disable=SC2046
$cxx $flags -O1 -DWIREMESH_VERSION='"portability"' $(find "$source/src" -name '*.cpp') \
  -o "$work/wiremesh" || exit 1

fail=0
count=0
for case_dir in "$source"/tests/golden/*/; do
  count=$((count + 1))
  if ! sh "$source/tests/golden_check.sh" "$work/wiremesh" "$case_dir" >"$work/log" 2>&1; then
    echo "golden case $case_dir:"
    cat "$work/log"
    fail=1
  fi
done
for example in "$source"/examples/*.txt; do
  count=$((count + 1))
  if ! sh "$source/tests/golden_check.sh" "$work/wiremesh" --example "${example%.txt}" >"$work/log" 2>&1; then
    echo "example $example:"
    cat "$work/log"
    fail=1
  fi
done
[ "$count" -gt 0 ] || { echo "no golden cases or examples found"; exit 1; }
[ "$fail" -eq 0 ] && echo "$count golden cases and examples pass with a long double of 64 bits"
exit $fail
