#!/bin/bash
# Runs the bash completion function on a table of command lines, as bash
# splits them (with '=' a word break by default, "--format=v" is the three
# words "--format" "=" "v"), and compares what it offers, sorted, with the
# expected words. File names come from a scratch directory. With WIREMESH,
# the formats offered must also be the ones the program names when it
# refuses an unknown one, so that a new format cannot be left out.
# usage: completion_check.sh COMPLETION_FILE [WIREMESH]
. "$(dirname "$0")/lib.sh"
file=$1
wiremesh=$2
# The cases run in a scratch directory.
case $wiremesh in */*) [ "${wiremesh#/}" = "$wiremesh" ] && wiremesh=$PWD/$wiremesh ;; esac
if [ ! -r "$file" ]; then
  echo "cannot read completion file $file"
  exit 1
fi
# shellcheck disable=SC1090
source "$file" || exit 1
if [ "$(complete -p wiremesh 2>/dev/null)" != "complete -F _wiremesh wiremesh" ]; then
  echo "$file does not register _wiremesh for wiremesh"
  exit 1
fi
make_work
cd "$work" || exit 2
mkdir exact && touch "example one.txt" ladder.txt

fail=0
# expect WORD...: EXPECT is the offered words, sorted, joined by '|'; the
# cursor is at the end of the last WORD.
expect() {
  local want=$1 got
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _wiremesh 2>/dev/null
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|')
  if [ "$got" != "$want" ]; then
    echo "wiremesh ${*:2}: offered [$got], expected [$want]"
    fail=1
  fi
}
long='--check|--format=|--help|--radius=|--version'
expect "$long" wiremesh -
expect "$long" wiremesh --
expect '--format=' wiremesh --f
expect '--check' wiremesh --check ladder.txt --c
expect 'msh|nec|report|svg|vtk' wiremesh --format =
expect 'vtk' wiremesh --format = v
expect 'nec' wiremesh --check --format n
expect '--format=svg' wiremesh --format=s
expect '--format=msh|--format=nec|--format=report|--format=svg|--format=vtk' wiremesh --format=
expect '' wiremesh --format = x
expect '' wiremesh --radius =
expect '' wiremesh --format = nec --radius = 0
expect 'exact|example one.txt' wiremesh ex
expect 'ladder.txt' wiremesh --format = vtk l
expect 'exact|example one.txt|ladder.txt' wiremesh --check ''
if [ -n "$wiremesh" ]; then
  # "unknown format 'x' (report, vtk, msh, nec or svg)": the list, one a line.
  named=$("$wiremesh" --format=x 2>&1 </dev/null | sed -n "s/.*unknown format 'x' (\(.*\)).*/\1/p" |
    sed 's/,//g; s/ or / /' | tr ' ' '\n' | LC_ALL=C sort | paste -sd'|')
  if [ -z "$named" ]; then
    echo "$wiremesh --format=x names no formats"
    fail=1
  else
    expect "$named" wiremesh --format =
  fi
fi
exit $fail
