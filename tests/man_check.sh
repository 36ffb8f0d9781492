#!/bin/sh
# Formats the manual page with every groff warning enabled and fails on
# any diagnostic or a non-zero status, so a roff slip (an unknown macro, a
# bad escape, a line that cannot be broken) is caught before it reaches
# readers. Exits 77 (the suite's "skipped") when groff is missing.
. "$(dirname "$0")/lib.sh"
page=$1
if [ -z "$page" ]; then
  echo "usage: $0 MANPAGE" >&2
  exit 2
fi
need_command groff
if [ ! -r "$page" ]; then
  echo "cannot read $page"
  exit 1
fi
messages=$(groff -man -ww -z "$page" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
  echo "groff -man -ww -z $page: status $status"
  printf '%s\n' "$messages"
  exit 1
fi
exit 0
