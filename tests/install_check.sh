#!/bin/sh
# Installs the build into a scratch prefix and checks what a user gets
# there: a working wiremesh and a manual page that formats cleanly.
# usage: install_check.sh BUILD_DIR SOURCE_DIR [EMULATOR]
# EMULATOR (a cross build's, e.g. "qemu-aarch64 -L /usr/aarch64-linux-gnu")
# runs the installed program.
build=$1
source=$2
emulator=$3
prefix=$(mktemp -d) || exit 2
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }
fail=0
# The manual's example, as a user runs it after installing.
examples="$prefix/share/doc/wiremesh/examples"
# shellcheck disable=SC2086
if ! (cd "$examples" && $emulator "$prefix/bin/wiremesh" ladder.txt | cmp -s - ladder.report); then
  echo "installed wiremesh does not reproduce $examples/ladder.report"
  fail=1
fi
for desc in "$source"/examples/*.txt; do
  name=$(basename "$desc" .txt)
  if ! cmp -s "$desc" "$examples/$name.txt" || ! cmp -s "$source/examples/$name.report" "$examples/$name.report"; then
    echo "example $name is not installed under $examples"
    fail=1
  fi
done
page="$prefix/share/man/man1/wiremesh.1"
if [ ! -f "$page" ]; then
  echo "no manual page at $page"
  fail=1
else
  # Without groff the page's formatting goes unchecked here; the man_page
  # test reports that as skipped.
  sh "$source/tests/man_check.sh" "$page"
  case $? in
    0 | 77) ;;
    *) fail=1 ;;
  esac
fi
exit $fail
