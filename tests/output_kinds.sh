#!/bin/bash
# A report of some 25 MB, several copy-out steps long, must reach every kind
# of standard output whole and alike: a regular file, a file opened for
# appending (where sendfile is refused), a file already written part way
# (the report then starts elsewhere in a page), a pipe and /dev/null.
# usage: output_kinds.sh BINARY
. "$(dirname "$0")/lib.sh"
bin=$1
make_work

# One wire of three nodes (a span of 0.25 against a maximum of 1 gets two
# divisions), then five records of 32768 shifted copies: 163841 wires,
# 491523 node lines and 327682 segment lines.
{
  printf '1 1\n2 0\n0 0 0\n0.25 0 0\n'
  for i in 1 2 3 4 5; do printf -- '-32768 0\n0 0 1\n'; done
  printf '0\n'
} >"$work/input"

fail=0
"$bin" <"$work/input" >"$work/file" || { echo "file: status $?"; fail=1; }
: >"$work/append"
"$bin" <"$work/input" >>"$work/append" || { echo "append: status $?"; fail=1; }
# The reader starts late, so that the whole of a small report, and the end
# of a large one, still sits in the pipe when the run finishes with it.
"$bin" <"$work/input" | { sleep 0.3; cat; } >"$work/pipe"
[ "${PIPESTATUS[0]}" = 0 ] || { echo "pipe: status ${PIPESTATUS[0]}"; fail=1; }
printf '1 1\n2 0\n0 0 0\n0.25 0 0\n0\n' >"$work/small"
printf 'GXYZ\n0  0  0\t  / \tw1 s1 \n0.125  0  0\t  / \tw1 s2 \n0.25  0  0\t  / \tw1 s3 \nXXXX\nDNODE\n  1 2  / wire: 1\n2 3  / wire: 1\nXXXX\n' >"$work/small.report"
"$bin" <"$work/small" | { sleep 0.3; cat; } | cmp -s - "$work/small.report" ||
  { echo "pipe: the small report differs"; fail=1; }
"$bin" <"$work/input" >/dev/null || { echo "/dev/null: status $?"; fail=1; }
# What is in the file already stays, and the report follows it.
for prefix in 1 4091 4095; do
  head -c "$prefix" /dev/zero | tr '\0' p >"$work/prefix"
  for size in input small; do
    { cat "$work/prefix"; "$bin" <"$work/$size"; } >"$work/offset.$size" ||
      { echo "offset $prefix, $size: status $?"; fail=1; }
  done
  cat "$work/prefix" "$work/small.report" | cmp -s - "$work/offset.small" ||
    { echo "offset $prefix: the small report differs"; fail=1; }
  cat "$work/prefix" "$work/file" | cmp -s - "$work/offset.input" ||
    { echo "offset $prefix: differs from the regular file"; fail=1; }
done

lines=$(wc -l <"$work/file")
# GXYZ, the nodes, XXXX, DNODE, the segments, XXXX.
if [ "$lines" != $((1 + 491523 + 1 + 1 + 327682 + 1)) ]; then
  echo "file: $lines lines"
  fail=1
fi
frames=$(sed -n '1p;491525p;491526p;$p' "$work/file" | tr '\n' ' ')
if [ "$frames" != "GXYZ XXXX DNODE XXXX " ]; then
  echo "file: section frames are wrong: $frames"
  fail=1
fi
if [ "$(tr -d '\000' <"$work/file" | wc -c)" != "$(wc -c <"$work/file")" ]; then
  echo "file: holds NUL bytes"
  fail=1
fi
for kind in append pipe; do
  cmp -s "$work/file" "$work/$kind" || { echo "$kind: differs from the regular file"; fail=1; }
done
exit $fail
