#!/bin/bash
# Times each --format beside the report on the benchmark's descriptions:
#   bench/format_times.sh WIREMESH DESCRIPTIONS_DIR [RUNS]
# DESCRIPTIONS_DIR holds the NAME.txt files that `wiremesh_bench WIREMESH
# --keep DIR` writes. Each format runs RUNS times (default 3) with its output
# going to a file beside the descriptions; the best wall time is kept, and
# node lines per second are the report's node count over that time. Peak
# memory comes from GNU time when it is installed.
set -u
bin=$1
dir=$2
runs=${3:-3}
time_bin=""
[ -x /usr/bin/time ] && time_bin=/usr/bin/time

printf '%-14s %-7s %10s %9s %12s %8s %11s\n' workload format nodes wall_s nodes/s vs_report maxrss_KiB
for desc in "$dir"/*.txt; do
  name=$(basename "$desc" .txt)
  nodes=$("$bin" <"$desc" | awk '/^XXXX$/ { exit } !/^GXYZ$/ { n++ } END { print n + 0 }')
  report_wall=""
  for format in report vtk msh nec svg; do
    args=(--format="$format")
    [ "$format" = nec ] && args+=(--radius=0.001)
    best=""
    rss="-"
    for ((run = 0; run < runs; run++)); do
      start=$(date +%s.%N)
      if [ -n "$time_bin" ]; then
        $time_bin -f %M -o "$dir/time.out" "$bin" "${args[@]}" <"$desc" >"$dir/out.$format"
        rss=$(tail -1 "$dir/time.out")
      else
        "$bin" "${args[@]}" <"$desc" >"$dir/out.$format"
      fi
      end=$(date +%s.%N)
      wall=$(echo "$end - $start" | bc -l)
      if [ -z "$best" ] || [ "$(echo "$wall < $best" | bc -l)" = 1 ]; then best=$wall; fi
    done
    rm -f "$dir/out.$format" "$dir/time.out"
    [ "$format" = report ] && report_wall=$best
    printf '%-14s %-7s %10d %9.3f %12.0f %8.2f %11s\n' "$name" "$format" "$nodes" "$best" \
      "$(echo "$nodes / $best" | bc -l)" "$(echo "$report_wall / $best" | bc -l)" "$rss"
  done
done
