#!/bin/bash
# Single precision's shortest texts against strtof, by
# single_shortest_exhaustive: all 2^32 bit patterns when the sources that
# make the texts (shortest_single_text.cpp and what it includes, with
# their .cpp files), or the checker itself, are not the ones whose
# checksum tests/differential/single_shortest.sha256 records; else one
# residue class of the patterns modulo 32, picked by the seed, and the
# edges of every binade. The seed is WIREMESH_SHORTEST_SEED, or the day
# (days since 1970, UTC): 32 days in a row check every pattern.
# After a change to those sources passes the whole run, record the new
# checksum this script prints.
#
#   single_shortest.sh SOURCE_DIR COMMAND...
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -lt 2 ]; then
  echo "usage: $0 SOURCE_DIR COMMAND..." >&2
  exit 2
fi
source=$1
shift
slices=32

# The include closure of the text's source within src/, each header with
# the .cpp beside it, in a fixed order.
sources=()
queue=("$source/src/number/shortest_single_text.cpp")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  case " ${sources[*]:-} " in *" $file "*) continue ;; esac
  [ -f "$file" ] || { echo "missing source $file"; exit 2; }
  sources+=("$file")
  case $file in *.h) [ -f "${file%.h}.cpp" ] && queue+=("${file%.h}.cpp") ;; esac
  for included in $(sed -n 's/^#include "\(.*\)"$/\1/p' "$file"); do
    queue+=("$source/src/$included")
  done
done
sources+=("$source/tests/differential/single_shortest_exhaustive.cpp")
sum=$(for file in $(printf '%s\n' "${sources[@]}" | sort); do
        echo "${file#"$source"/}"
        cat "$file"
      done | sha256sum | cut -d' ' -f1)
recorded=$(cat "$source/tests/differential/single_shortest.sha256" 2>/dev/null)
echo "sources: ${#sources[@]} files, checksum $sum"

if [ "$sum" != "$recorded" ]; then
  echo "not the recorded sources ($recorded): all 2^32 patterns"
  "$@" || exit 1
  echo "all patterns pass: record the checksum in tests/differential/single_shortest.sha256"
  exit 0
fi
seed=${WIREMESH_SHORTEST_SEED:-$(($(date -u +%s) / 86400))}
echo "the recorded sources: seed $seed (WIREMESH_SHORTEST_SEED=$seed repeats it)," \
  "patterns $((seed % slices)) modulo $slices and the binades' edges"
"$@" "$slices" $((seed % slices)) --edges
