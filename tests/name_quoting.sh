#!/bin/bash
# Names in messages: every finding of --check, and the diagnostics that
# name FILE and TMPDIR, keep to one line however odd the name, and the
# name they give reads back, in bash, as the name itself.
. "$(dirname "$0")/lib.sh"
bin=$1
if [ -z "$bin" ]; then
  echo "usage: $0 BINARY" >&2
  exit 2
fi
make_work
dir=$work
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A description with two findings: a zero-length span and no terminator.
description=$'1 1\n2 0\n0 0 0\n0 0 0\n'
names=(
  plain.txt
  'with space'
  "it's"
  $'line\nbreak'
  $'esc\e[31mred'
  $'tab\tand\rreturn'
  $'caf\xc3\xa9'
  $'bad\xff\xc3'
  $'c1\xc2\x9bcsi'
  "\$(echo no)*?[]"
)
for name in "${names[@]}"; do
  printf '%s' "$description" >"$dir/$name"
  out=$(cd "$dir" && "$bin" --check "$name")
  lines=$(printf '%s\n' "$out" | wc -l)
  # Two findings and six summary lines.
  [ "$lines" -eq 8 ] || fail "$(printf %q "$name"): $lines lines of output, expected 8"
  first=${out%%$'\n'*}
  prefix=${first%%:4:1: warning: span 1 of wire 1:*}
  [ "$prefix" != "$first" ] || { fail "$(printf %q "$name"): no place in: $first"; continue; }
  eval "back=$prefix"
  [ "$back" = "$name" ] || fail "$(printf %q "$name") reads back as $(printf %q "$back") from $prefix"
  case $first in *$'\e'*|*$'\r'*|*$'\x9b'*) fail "$(printf %q "$name"): a control character in: $first" ;; esac
done

# A name too long for a line is shortened in the middle; the place and
# the text stay whole.
long=$(printf 'd/%.0s' $(seq 1 400))
mkdir -p "$dir/$long"
printf '%s' "$description" >"$dir/${long}x y"
first=$(cd "$dir" && "$bin" --check "${long}x y" | head -1)
case $first in
  "d/d/d/"*"...'"*"/d/x y':4:1: warning: span 1 of wire 1: "*" segments with length 0") ;;
  *) fail "long name: $first" ;;
esac

# The diagnostics naming FILE and TMPDIR.
name=$'no\nsuch'
err=$("$bin" "$dir/$name" 2>&1 </dev/null)
[ "$err" = "wiremesh: cannot open '$dir/no'\$'\\n''such': No such file or directory" ] ||
  fail "cannot open: $err"
err=$(printf '1 1 0\n' | TMPDIR="$dir/$name" "$bin" 2>&1)
[ "$err" = "wiremesh: cannot create temporary file in '$dir/no'\$'\\n''such': No such file or directory" ] ||
  fail "TMPDIR: $err"
err=$("$bin" a "$name" 2>&1 </dev/null | head -1)
[ "$err" = "wiremesh: extra operand 'no'\$'\\n''such'" ] || fail "extra operand: $err"

# -o's OUT: quoted like the others, so that it reads back as the name
# given, and an empty name shows as ''.
for name in $'no\nsuch' $'esc\e[31mred' 'with space' ''; do
  err=$("$bin" -o "$dir/missing/$name" </dev/null 2>&1)
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "-o $(printf %q "$name"): more than one line: $err"
  case $err in *$'\e'*) fail "-o $(printf %q "$name"): an escape in: $err" ;; esac
  quoted=${err#wiremesh: cannot create }
  quoted=${quoted%: No such file or directory}
  [ "$quoted" != "$err" ] || { fail "-o $(printf %q "$name"): $err"; continue; }
  back=; eval "back=$quoted"
  [ "$back" = "$dir/missing/$name" ] || fail "-o $(printf %q "$name") reads back as $(printf %q "$back")"
done
err=$("$bin" -o '' </dev/null 2>&1)
[ "$err" = "wiremesh: cannot create '': No such file or directory" ] || fail "-o '': $err"
# A long OUT is shortened in the middle and leaves the reason whole.
err=$("$bin" -o "$dir/missing/${long}x y" </dev/null 2>&1)
case $err in
  "wiremesh: cannot create '$dir/missing/d/d/"*"..."*"/d/x y': No such file or directory") ;;
  *) fail "-o long name: $err" ;;
esac
[ "${#err}" -le 511 ] || fail "-o long name: ${#err} bytes"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "name quoting: all passed"
