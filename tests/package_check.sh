#!/bin/bash
# Builds the Debian package from a configured and built build directory,
# checks it with lintian (any error fails), installs it with dpkg, checks
# what a user gets (the program on the installed examples, the manual page
# through man, the bash completion) and removes it again, checking that
# none of its files are left. It installs into the system, so it is not a
# CTest test: .ci/run runs it. Exits 77 (skipped) when not root, when a
# tool is missing, when dpkg leaves out documentation or when a wiremesh is
# already installed.
# usage: package_check.sh BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SOURCE_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
source=$(cd "$2" && pwd) || exit 2
[ "$(id -u)" -eq 0 ] || skip "dpkg -i needs root (run it as root, or with sudo)"
need_command cpack dpkg dpkg-deb dpkg-shlibdeps lintian man readelf
# Slim images tell dpkg to leave out manual pages and documentation.
if grep -qs '^path-exclude.*/usr/share/\(man\|doc\)' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d/*; then
  skip "dpkg is set to leave out /usr/share/man or /usr/share/doc (path-exclude)"
fi
# Never replace or remove a wiremesh that is not this check's.
if dpkg-query -W -f='${Status}' wiremesh 2>/dev/null | grep -q installed ||
  [ -e /usr/bin/wiremesh ]; then
  skip "a wiremesh is already installed"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt"; exit 2; }
arch=$(dpkg --print-architecture)
installed=0
python_installed=0
work_cleanup() {
  [ "$python_installed" -eq 1 ] && dpkg -r python3-wiremesh >/dev/null 2>&1
  [ "$installed" -eq 1 ] && dpkg -r wiremesh >/dev/null 2>&1
}
make_work
fail=0
problem() {
  echo "$*"
  fail=1
}

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"
  echo "cpack -G DEB failed"
  exit 1
}
deb=$work/wiremesh_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$work"; echo "no package named $(basename "$deb")"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = wiremesh ] || problem "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || problem "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || problem "Architecture: $(field Architecture)"
[ "$(field Section)" = science ] || problem "Section: $(field Section)"
field Maintainer | grep -q '^[^<]\+ <[^@> ]\+@[^> ]\+>$' || problem "Maintainer: $(field Maintainer)"
# Computed by dpkg-shlibdeps: the program links the C library.
field Depends | grep -q '\blibc6 (>= ' || problem "Depends: $(field Depends)"
# The changelog's latest entry is this version.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/wiremesh/changelog.gz | gzip -dc |
  head -n 1 | grep -q "^wiremesh ($version) " || problem "changelog.gz does not start with version $version"
# The licence is where --version says the package has it.
licence=$("$build/wiremesh" --version | sed -n 's,^\(/usr/share/doc/[^ ]*copyright\)\.$,\1,p')
[ -n "$licence" ] || problem "--version names no licence file in /usr/share/doc"
# Listed to a file: grep -q stopping early would break dpkg-deb's pipe.
dpkg-deb -c "$deb" >"$work/contents"
grep -q " \.$licence\$" "$work/contents" || problem "the package has no $licence, which --version names"
[ -f "$source/LICENSE" ] || problem "the source has no LICENSE, which --version names"

# With the Python module built, its own package beside the program's.
python_deb=$work/python3-wiremesh_${version}_${arch}.deb
if [ -f "$build/python/wiremesh/__init__.py" ]; then
  [ -f "$python_deb" ] || problem "no package named $(basename "$python_deb")"
else
  python_deb=""
fi
if [ -n "$python_deb" ] && [ -f "$python_deb" ]; then
  [ "$(dpkg-deb -f "$python_deb" Section)" = python ] ||
    problem "python3-wiremesh's Section: $(dpkg-deb -f "$python_deb" Section)"
  dpkg-deb -f "$python_deb" Depends | grep -q '\bpython3 (>= 3' ||
    problem "python3-wiremesh's Depends: $(dpkg-deb -f "$python_deb" Depends)"
  dpkg-deb -c "$python_deb" >"$work/python_contents"
  grep -q ' \./usr/lib/python3/dist-packages/wiremesh/__init__\.py$' "$work/python_contents" ||
    problem "python3-wiremesh has no module in /usr/lib/python3/dist-packages"
fi

lintian --allow-root "$deb" ${python_deb:+"$python_deb"} >"$work/lintian.log" 2>&1
status=$?
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then
  problem "lintian reports errors"
elif [ "$status" -ne 0 ]; then
  problem "lintian failed with status $status"
fi

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  echo "dpkg -i failed"
  exit 1
}
installed=1
dpkg -L wiremesh >"$work/files" || problem "dpkg -L wiremesh failed"
if [ -n "$python_deb" ] && [ -f "$python_deb" ]; then
  if dpkg -i "$python_deb" >"$work/dpkg.log" 2>&1; then
    python_installed=1
    dpkg -L python3-wiremesh >>"$work/files" || problem "dpkg -L python3-wiremesh failed"
    # The installed module, from a directory of no source tree, meshes.
    (cd / && /usr/bin/python3 -c 'import wiremesh
m = wiremesh.mesh("1.5 1\n2 0\n0 0 0\n0 0 4\n0\n")
assert wiremesh.__file__.startswith("/usr/lib/python3/dist-packages/"), wiremesh.__file__
assert m.segments.tolist() == [[0, 1], [1, 2], [2, 3], [3, 4]], m.segments') ||
      problem "python3 -c 'import wiremesh' fails after dpkg -i"
  else
    cat "$work/dpkg.log"
    problem "dpkg -i python3-wiremesh failed"
  fi
fi

program=/usr/bin/wiremesh
examples=/usr/share/doc/wiremesh/examples
if readelf -S "$program" | grep -q '\.symtab'; then
  problem "$program is not stripped"
fi
count=0
for description in "$examples"/*.txt; do
  [ -f "$description" ] || continue
  count=$((count + 1))
  name=$(basename "$description" .txt)
  cmp -s "$source/examples/$name.report" "$examples/$name.report" ||
    problem "$examples/$name.report is not examples/$name.report"
  (cd "$examples" && "$program" "$name.txt" | cmp -s - "$name.report") ||
    problem "$program $examples/$name.txt does not give $name.report"
done
[ "$count" -gt 0 ] || problem "no examples in $examples"

[ "$(man -w wiremesh 2>/dev/null)" = /usr/share/man/man1/wiremesh.1.gz ] ||
  problem "man -w wiremesh: $(man -w wiremesh 2>&1)"
# The page as man shows it: its name line and its own sections.
MANPAGER=cat MANWIDTH=80 man wiremesh >"$work/man.txt" 2>"$work/man.err" ||
  problem "man wiremesh failed: $(cat "$work/man.err")"
grep -q '^ *wiremesh  *-  *cut  *wires  *into  *an  *even' "$work/man.txt" ||
  problem "man wiremesh shows no NAME line"
for section in SYNOPSIS 'EXIT STATUS' COPYRIGHT; do
  grep -q "^$section\$" "$work/man.txt" || problem "man wiremesh shows no $section section"
done

completion=/usr/share/bash-completion/completions/wiremesh
if [ ! -f "$completion" ]; then
  problem "no bash completion at $completion"
else
  bash "$source/tests/completion_check.sh" "$completion" "$program" || problem "completion check failed"
  # bash-completion finds it by the command's name, as it does on TAB.
  if [ -r /usr/share/bash-completion/bash_completion ]; then
    loaded=$(bash -c '. /usr/share/bash-completion/bash_completion
      __load_completion wiremesh && complete -p wiremesh' 2>&1)
    [ "$loaded" = "complete -F _wiremesh wiremesh" ] ||
      problem "bash-completion does not load $completion: $loaded"
  fi
fi

if [ "$python_installed" -eq 1 ]; then
  dpkg -r python3-wiremesh >"$work/dpkg.log" 2>&1 || problem "dpkg -r python3-wiremesh failed"
  python_installed=0
fi
dpkg -r wiremesh >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  problem "dpkg -r wiremesh failed"
}
installed=0
dpkg-query -W -f='${Status}\n' wiremesh 2>/dev/null | grep -q ' installed$' &&
  problem "wiremesh is still installed after dpkg -r"
# Nothing of the package is left: no file, and no directory unless another
# package owns it or something else is in it.
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    if ! dpkg -S "$path" >/dev/null 2>&1 && [ -z "$(ls -A "$path")" ]; then
      problem "empty directory $path left after dpkg -r"
    fi
  elif [ -e "$path" ] || [ -L "$path" ]; then
    problem "$path left after dpkg -r"
  fi
done <"$work/files"
[ ! -e /usr/share/doc/wiremesh ] || problem "/usr/share/doc/wiremesh left after dpkg -r"

[ "$fail" -eq 0 ] && echo "package check passed: $(basename "$deb")"
exit $fail
