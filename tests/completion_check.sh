#!/bin/bash
# Runs the bash completion function on a table of command lines, as bash
# splits them (with '=' a word break by default, "--format=v" is the three
# words "--format" "=" "v"), and compares what it offers, sorted, with the
# expected words. File names come from a scratch directory. With WIREMESH,
# the options offered must also be the long options its --help lists (a
# unit test holds --help to the program's option table), and the formats
# the ones it names when it refuses an unknown one (made from its table of
# formats), so that a new option or format cannot be left out.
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
long='--check|--feed=|--format=|--frequency=|--ground=|--help|--input=|--join|--output=|--radius=|--strict|--version|--wavelength='
expect "$long" wiremesh -
expect "$long" wiremesh --
expect '--feed=|--format=|--frequency=' wiremesh --f
expect '--ground=' wiremesh --g
expect 'perfect' wiremesh --format=nec --ground = p
expect '--ground=perfect' wiremesh --ground=
expect '' wiremesh --format=nec --feed = 0
expect '--input=' wiremesh --i
expect 'description' wiremesh --input = d
expect 'description|nec' wiremesh --check --input ''
expect '--input=nec' wiremesh --input=n
expect '--format=' wiremesh --fo
expect '--check' wiremesh --check ladder.txt --c
expect '--join' wiremesh --format = vtk --j
expect '--output=' wiremesh --o
expect '--strict' wiremesh --st
expect '--wavelength=' wiremesh --check --w
expect 'vtk' wiremesh --format = v
expect 'nec' wiremesh --check --format n
expect '--format=svg' wiremesh --format=s
expect '' wiremesh --format = x
expect '' wiremesh --radius =
expect '' wiremesh --format = nec --radius = 0
expect '' wiremesh --check --frequency 1
expect '' wiremesh --check --wavelength =
expect 'exact|example one.txt' wiremesh ex
expect 'ladder.txt' wiremesh --format = vtk l
expect 'exact|example one.txt|ladder.txt' wiremesh --check ''
# -o's FILE and --output's are file names too.
expect 'ladder.txt' wiremesh -o l
expect 'exact|example one.txt' wiremesh --output = ex
expect 'ladder.txt' wiremesh --join l
if [ -n "$wiremesh" ]; then
  # "unknown format 'x' (report, vtk, msh, nec or svg)": the list, one a line.
  named=$("$wiremesh" --format=x 2>&1 </dev/null | sed -n "s/.*unknown format 'x' (\(.*\)).*/\1/p" |
    sed 's/,//g; s/ or / /' | tr ' ' '\n' | LC_ALL=C sort | paste -sd'|')
  if [ -z "$named" ]; then
    echo "$wiremesh --format=x names no formats"
    fail=1
  else
    expect "$named" wiremesh --format =
    expect "$named" wiremesh --check --format ''
    expect "$(printf '%s\n' "$named" | sed 's/^/--format=/; s/|/|--format=/g')" wiremesh --format=
  fi
  # "unknown input language 'x' (description or nec)": the same for --input.
  inputs=$("$wiremesh" --input=x 2>&1 </dev/null |
    sed -n "s/.*unknown input language 'x' (\(.*\)).*/\1/p" |
    sed 's/,//g; s/ or / /' | tr ' ' '\n' | LC_ALL=C sort | paste -sd'|')
  if [ -z "$inputs" ]; then
    echo "$wiremesh --input=x names no input languages"
    fail=1
  else
    expect "$inputs" wiremesh --input =
  fi
  # The long options of --help's option lines (the description lines start
  # further in), up to the first word of their description, with '=' after
  # those that take a value.
  listed=$("$wiremesh" --help </dev/null | grep -E '^(  -[a-z],|      --)' |
    awk '{ for (i = 1; i <= NF && $i ~ /^-/; i++) print $i }' |
    grep -oE -- '^--[a-z][a-z-]*=?' | LC_ALL=C sort -u | paste -sd'|')
  if [ -z "$listed" ]; then
    echo "$wiremesh --help lists no long options"
    fail=1
  else
    expect "$listed" wiremesh --
  fi
fi
exit $fail
