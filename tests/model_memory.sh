#!/bin/bash
# The model check under an address-space limit: a small model is checked
# whatever the limit leaves room for, and a model of many findings is
# either said whole, or says how many findings were left out (and those
# said and those left out add up), or says its geometry is not checked;
# never fewer findings in silence.
#
#   model_memory.sh WIREMESH
set -u
. "$(dirname "$0")/lib.sh"
wiremesh=$1
make_work

status=0
# Twelve segments under a limit far above what they need.
printf '0.5 1\n2 0 0 0 0 1 0 0\n2 0 1.01 0 0 2 0 0\n2 0 0 1 0 1 1 0\n0\n' >"$work/small.txt"
out=$( (ulimit -v 900000 && "$wiremesh" --check --radius=0.001 "$work/small.txt") 2>&1)
case $out in
  *"summary: model: 0 junctions, 6 free ends, 3 connected parts"*) ;;
  *) echo "a 12-segment model under ulimit -v 900000:"; echo "$out"; status=1 ;;
esac

# 20000 pairs of wires, each pair a near miss of 0.01: 20000 findings,
# found by a plain check too, which needs no radius for them.
awk 'BEGIN { print "0.6 1"
             for (i = 0; i < 20000; i++) {
               printf "2 0 0 %d 0 1 %d 0\n2 0 1.01 %d 0 2 %d 0\n", 2 * i, 2 * i, 2 * i, 2 * i
             }
             print 0 }' >"$work/near.txt"
whole=0 partial=0 skipped=0 plain_whole=0
for run in "11000 --radius=0.0001" "12000 --radius=0.0001" "13000 --radius=0.0001" \
           "14000 --radius=0.0001" "15000 --radius=0.0001" "16000 --radius=0.0001" \
           "18000 --radius=0.0001" "400000 --radius=0.0001" "12000" "14000" "16000" "400000"; do
  set -- $run
  limit=$1
  shift
  out=$( (ulimit -v $limit && "$wiremesh" --check "$@" "$work/near.txt") 2>&1)
  said=$(printf '%s\n' "$out" | grep -c 'expected a joint or a clear gap')
  left=$(printf '%s\n' "$out" | sed -n 's/.*are not all said: \([0-9]*\) finding.*/\1/p')
  if printf '%s\n' "$out" | grep -q 'geometry is not checked: the memory for it was refused'; then
    skipped=$((skipped + 1))
  elif [ -n "$left" ] && [ $((said + left)) -eq 20000 ]; then
    partial=$((partial + 1))
  elif [ -z "$left" ] && [ "$said" -eq 20000 ]; then
    whole=$((whole + 1))
    [ $# -eq 0 ] && plain_whole=$((plain_whole + 1))
  elif printf '%s\n' "$out" | grep -q 'summary: model'; then
    echo "under ulimit -v $limit ${*:-(plain)}: $said near misses said, ${left:-none} said to be left out"
    status=1
  else
    # The limit left too little for the run itself: not the check's to say.
    skipped=$((skipped + 1))
  fi
done
echo "limits: $whole said whole, $partial with the findings left out counted, $skipped not checked"
[ $((whole - plain_whole)) -ge 1 ] || { echo "no limit let the whole model be checked"; status=1; }
[ $plain_whole -ge 1 ] || { echo "no limit let a plain check say the whole model"; status=1; }
exit $status
