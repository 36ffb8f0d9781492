#!/bin/sh
# The README's Layout names every file of src/, and names no file that is
# not there: the paths written in backquotes between its heading and the
# next one, against the tree.
root=$1
if [ -z "$root" ] || [ ! -f "$root/README.md" ] || [ ! -d "$root/src" ]; then
  echo "usage: $0 SOURCE_ROOT" >&2
  exit 2
fi
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

sed -n '/^## Layout$/,/^## /p' "$root/README.md" >"$work/layout"
[ -s "$work/layout" ] || { echo "README.md has no Layout section"; exit 1; }
# A file's path: src/, then anything up to the closing quote but a slash at
# the end (a directory).
grep -o '`src/[^`]*[^/`]`' "$work/layout" | tr -d '`' | sort -u >"$work/named"
(cd "$root" && find src -type f) | sort >"$work/tree"

status=0
comm -13 "$work/named" "$work/tree" >"$work/missing"
comm -23 "$work/named" "$work/tree" >"$work/extra"
if [ -s "$work/missing" ]; then
  echo "in src/ but not in the README's Layout:"
  sed 's/^/  /' "$work/missing"
  status=1
fi
if [ -s "$work/extra" ]; then
  echo "in the README's Layout but not in src/:"
  sed 's/^/  /' "$work/extra"
  status=1
fi
[ $status -eq 0 ] && echo "layout: $(wc -l <"$work/tree") files of src/, all named"
exit $status
