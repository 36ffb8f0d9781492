#!/bin/bash
# Installs the build into a scratch prefix and checks what a user gets
# there: a working, stripped wiremesh, the examples, a gzipped manual page
# that formats cleanly, the changelog, the copyright file and the bash
# completion.
# usage: install_check.sh BUILD_DIR SOURCE_DIR [EMULATOR]
# EMULATOR (a cross build's, e.g. "qemu-aarch64 -L /usr/aarch64-linux-gnu")
# runs the installed program.
. "$(dirname "$0")/lib.sh"
build=$1
source=$2
emulator=$3
make_work
prefix=$work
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
# The page is installed gzipped, as Debian wants; it must be the source's.
page="$prefix/share/man/man1/wiremesh.1.gz"
if [ ! -f "$page" ]; then
  echo "no manual page at $page"
  fail=1
elif ! gzip -dc "$page" >"$prefix/page.1" || ! cmp -s "$prefix/page.1" "$source/man/wiremesh.1"; then
  echo "$page is not man/wiremesh.1 gzipped"
  fail=1
else
  # Without groff the page's formatting goes unchecked here; the man_page
  # test reports that as skipped.
  sh "$source/tests/man_check.sh" "$prefix/page.1"
  case $? in
    0 | "$skip_status") ;;
    *) fail=1 ;;
  esac
fi
doc="$prefix/share/doc/wiremesh"
if ! gzip -dc "$doc/changelog.gz" 2>/dev/null | cmp -s - "$source/packaging/changelog"; then
  echo "$doc/changelog.gz is not packaging/changelog gzipped"
  fail=1
fi
# The copyright file carries LICENSE's permission text, line for line.
if ! grep -q '^License: Expat$' "$doc/copyright" 2>/dev/null ||
  ! sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" | sed 's/^$/./; s/^/ /' |
  cmp -s - <(sed -n '/^ Permission is hereby granted/,$p' "$doc/copyright"); then
  echo "$doc/copyright does not carry LICENSE's text"
  fail=1
fi
if ! cmp -s "$source/packaging/wiremesh.bash-completion" "$prefix/share/bash-completion/completions/wiremesh"; then
  echo "no bash completion at $prefix/share/bash-completion/completions/wiremesh"
  fail=1
fi
# Installed stripped: no symbol table left.
if readelf -S "$prefix/bin/wiremesh" | grep -q '\.symtab'; then
  echo "$prefix/bin/wiremesh is not stripped"
  fail=1
fi
exit $fail
