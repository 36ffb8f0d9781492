#!/bin/bash
# Runs each description twice, as a report run and with --check, and checks
# that the check predicts the report run: the status the check's findings
# name (an error "(status 2)" or "(status 3)", a missing terminator
# "(status 1)", else 0), the check's own status (2 error, 1 warnings, 0 no
# finding) and, when a report is written, its size in bytes and its node and
# segment line counts against the summary's. Descriptions: every golden
# case's input (and a FILE its arguments name), read from standard input
# without the case's arguments, every bundled example and COUNT random
# descriptions from GENERATOR (the same ones on every run), with the format
# inputs: the corpus of tests/lib.sh.
#
#   cross_mode.sh WIREMESH GENERATOR COUNT SOURCE_DIR
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -ne 4 ]; then
  echo "usage: $0 WIREMESH GENERATOR COUNT SOURCE_DIR" >&2
  exit 2
fi
wiremesh=$1
generator=$2
count=$3
source=$4
export LC_ALL=C
# The runs happen in the scratch directory.
case $wiremesh in */*) [ "${wiremesh#/}" = "$wiremesh" ] && wiremesh=$PWD/$wiremesh ;; esac
make_work
mkdir "$work/inputs" "$work/report" "$work/check" || exit 2
corpus "$work/inputs" "$source" "$generator" "$count" || exit 2

# The runs, with no fork but the program's own; the outputs are read
# afterwards by one awk each.
cd "$work/inputs" || exit 2
for input in *; do
  "$wiremesh" <"$input" >"../report/$input" 2>/dev/null
  report_status=$?
  "$wiremesh" --check <"$input" >"../check/$input" 2>/dev/null
  echo "$input $report_status $?"
done >"$work/statuses"
descriptions=$(wc -l <"$work/statuses")
if [ "$descriptions" -lt "$count" ]; then
  echo "only $descriptions descriptions ran, expected at least $count"
  exit 1
fi

# Each report's bytes.
(cd "$work/report" && wc -c -- *) | awk '$2 != "total" { print $2, $1 }' >"$work/bytes"

# Each report's node and segment lines, by the report's layout: "GXYZ", the
# node lines, "XXXX", "DNODE", then per wire a two-space prefix before its
# first segment line (a wire without segments leaves the prefix alone, so
# prefixes can pile up, also before the last "XXXX"), and "XXXX". "bad"
# marks a report that does not have this layout.
(cd "$work/report" && awk '
  function flush() {
    if (file != "") print file, nodes, segments, (state == 4 ? "ok" : "bad")
  }
  FNR == 1 { flush(); file = FILENAME; state = 0; nodes = 0; segments = 0 }
  state == 0 { state = ($0 == "GXYZ") ? 1 : 5; next }
  state == 1 { if ($0 == "XXXX") state = 2; else nodes++; next }
  state == 2 { state = ($0 == "DNODE") ? 3 : 5; next }
  state == 3 {
    line = $0
    while (substr(line, 1, 2) == "  ") line = substr(line, 3)
    if (line == "XXXX") state = 4; else segments++
    next
  }
  state == 4 { state = 5 }
  END { flush() }' *) >"$work/counts"

# Each check's prediction: the status its findings name, whether it found an
# error or a warning, and the summary's node, segment and report byte counts
# ("-" when it says there is no report).
(cd "$work/check" && awk '
  function flush() {
    if (file != "") print file, named, errors, warnings, nodes, segments, bytes
  }
  FNR == 1 {
    flush(); file = FILENAME; named = 0; errors = 0; warnings = 0
    nodes = "?"; segments = "?"; bytes = "?"
  }
  /^<stdin>:[0-9]+:[0-9]+: error: / {
    errors++
    if (match($0, /\(status [23]\)$/)) named = substr($0, RSTART + 8, 1)
    next
  }
  /^<stdin>:[0-9]+:[0-9]+: warning: / {
    warnings++
    if ($0 ~ /\(status 1\)$/ && named == 0) named = 1
    next
  }
  /^summary: [0-9]+ explicit wires?, / {
    for (i = 3; i <= NF; i++) {
      if ($i ~ /^nodes?,$/) nodes = $(i - 1)
      if ($i ~ /^segments?$/) segments = $(i - 1)
    }
    next
  }
  /^summary: report [0-9]+ bytes?,/ { bytes = $3; next }
  /^summary: no report: / { bytes = "-" }
  END { flush() }' *) >"$work/predictions"

# Status 2 is every error a check finds, and an error names the report
# run's status; status 1 is warnings only.
awk -v work="$work" '
  FILENAME ~ /\/bytes$/ { bytes[$1] = $2; next }
  FILENAME ~ /\/counts$/ { nodes[$1] = $2; segments[$1] = $3; layout[$1] = $4; next }
  FILENAME ~ /\/predictions$/ {
    seen[$1] = 1; named[$1] = $2; errors[$1] = $3; warnings[$1] = $4
    want_nodes[$1] = $5; want_segments[$1] = $6; want_bytes[$1] = $7
    next
  }
  {
    file = $1; report_status = $2; check_status = $3; why = ""
    want_check = errors[file] > 0 ? 2 : (warnings[file] > 0 ? 1 : 0)
    if (!(file in seen)) {
      why = "the check wrote nothing"
    } else if (check_status != want_check) {
      why = "check status " check_status " with " errors[file] " errors and " \
            warnings[file] " warnings"
    } else {
      if (report_status != named[file]) {
        why = "; the check predicts status " named[file] ", the report run ends with " \
              report_status
      } else if (report_status <= 1 && layout[file] != "ok") {
        why = "; the report does not have the report layout"
      }
      if (report_status <= 1 && want_bytes[file] != bytes[file]) {
        why = why "; the check predicts " want_bytes[file] " report bytes, the report has " \
              bytes[file] + 0
      }
      if (report_status <= 1 && (want_nodes[file] != nodes[file] ||
                                 want_segments[file] != segments[file])) {
        why = why "; the check predicts " want_nodes[file] " nodes and " want_segments[file] \
              " segments, the report has " nodes[file] + 0 " and " segments[file] + 0
      }
      why = substr(why, 3)
    }
    runs++
    if (report_status != 0) nonzero++
    if (why == "") next
    differ++
    if (differ > 5) next
    print "differs: " file ": " why
    system("sed \"s/^/  input: /\" \"" work "/inputs/" file "\" | head -20")
    system("sed \"s/^/  check: /\" \"" work "/check/" file "\" | tail -8")
  }
  END {
    print "checked " runs " descriptions (" nonzero + 0 " report runs ending with a non-zero" \
          " status): " differ + 0 " differ"
    exit differ > 0
  }' "$work/bytes" "$work/counts" "$work/predictions" "$work/statuses"
