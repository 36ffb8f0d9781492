# What the test scripts share; each sources it first:
#
#   . "$(dirname "$0")/lib.sh"
#
# It is POSIX sh, for the scripts run by sh as for those run by bash.

# The status CTest reports as skipped (the tests' SKIP_RETURN_CODE).
skip_status=77

# skip REASON...: says why and ends the script as skipped.
skip() {
  echo "skipped: $*"
  exit "$skip_status"
}

# need_command NAME...: skips unless every NAME is on the PATH.
need_command() {
  for need_name in "$@"; do
    command -v "$need_name" >/dev/null 2>&1 || skip "$need_name is not installed"
  done
}

# make_work: a fresh directory in $work, removed when the script ends
# (also on a signal). A script with more to undo defines work_cleanup,
# which runs first.
work_cleanup() { :; }
make_work() {
  work=$(mktemp -d) || exit 2
  trap 'work_cleanup; rm -rf "$work"' EXIT
  trap 'exit 2' HUP INT TERM
}

# run_capture OUT ERR COMMAND...: runs COMMAND with its standard output in
# OUT and its standard error in ERR; its status in $status.
run_capture() {
  run_out=$1
  run_err=$2
  shift 2
  "$@" >"$run_out" 2>"$run_err"
  status=$?
}

# same_file WHAT WANT GOT: 0 when GOT is WANT byte for byte, else says how
# they differ and returns 1.
same_file() {
  cmp -s "$2" "$3" && return 0
  echo "$1 differs from $2:"
  diff "$2" "$3" | head -20
  return 1
}

# same_run WANT_OUT WANT_ERR WANT_STATUS GOT_OUT GOT_ERR GOT_STATUS: one
# run's three results against the expected ones; every difference is said,
# and it returns 1 if there is any.
same_run() {
  same_run_fail=0
  same_file stdout "$1" "$4" || same_run_fail=1
  same_file stderr "$2" "$5" || same_run_fail=1
  if [ "$6" != "$3" ]; then
    echo "exit status $6, expected $3"
    same_run_fail=1
  fi
  return $same_run_fail
}

# corpus DIR SOURCE_DIR [GENERATOR COUNT]: fills DIR with the descriptions
# that the whole-program comparisons run, each read from standard input:
#   golden_CASE.txt        every golden case's input;
#   golden_CASE_FILE.txt   every FILE operand a case's args name;
#   example_NAME.txt       every bundled example;
#   format_NAME.txt        every export format input;
#   NNNNN.txt              COUNT descriptions from GENERATOR, the same ones
#                          on every run (none without a GENERATOR).
# The golden_check_only cases are left out: their reports run to hundreds
# of megabytes, too much for a script that runs every description.
corpus() {
  corpus_dir=$1
  corpus_source=$2
  if [ $# -ge 4 ] && [ "$4" -gt 0 ]; then
    "$3" "$corpus_dir" "$4" || return 2
  fi
  for corpus_case in "$corpus_source"/tests/golden/*/; do
    corpus_name=golden_$(basename "$corpus_case")
    if [ -f "$corpus_case/input" ]; then
      cp "$corpus_case/input" "$corpus_dir/$corpus_name.txt" || return 2
    fi
    [ -f "$corpus_case/args" ] || continue
    while IFS= read -r corpus_arg || [ -n "$corpus_arg" ]; do
      case $corpus_arg in
        -*|args|input|expected_*|*/*) ;;
        *)
          if [ -f "$corpus_case/$corpus_arg" ]; then
            cp "$corpus_case/$corpus_arg" "$corpus_dir/${corpus_name}_$corpus_arg.txt" || return 2
          fi
          ;;
      esac
    done <"$corpus_case/args"
  done
  for corpus_file in "$corpus_source"/examples/*.txt; do
    cp "$corpus_file" "$corpus_dir/example_$(basename "$corpus_file")" || return 2
  done
  for corpus_file in "$corpus_source"/tests/format_inputs/*.txt; do
    cp "$corpus_file" "$corpus_dir/format_$(basename "$corpus_file")" || return 2
  done
  # A source tree with nothing in it must not pass as "nothing differs".
  corpus_count=$(ls "$corpus_dir" | wc -l)
  if [ "$corpus_count" -lt 10 ]; then
    echo "only $corpus_count descriptions in $corpus_source's corpus"
    return 2
  fi
}
