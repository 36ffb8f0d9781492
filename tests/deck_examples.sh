#!/bin/bash
# The example decks are the antennas their comments say: nec2c solves
# each, and the input impedance and pattern it prints are what the
# antenna's theory gives (worked out in each deck's comments):
#  - the resonant half-wave dipole, fed at its centre segment: 65 to 80
#    ohm, reactance within 10 ohm of 0;
#  - the quarter-wave vertical over perfect ground: by its image, half the
#    dipole's impedance, within 3% (the two are cut into segments
#    differently);
#  - the three-element Yagi: a feed resistance between 15 and 55 ohm
#    (lowered by the parasitic elements), at least 6 dBi along +x and 15 dB
#    more there than behind.
# Skipped without nec2c.
#
#   deck_examples.sh SOURCE_DIR
set -u
. "$(dirname "$0")/lib.sh"
[ $# -eq 1 ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
examples=$(cd "$1/examples" && pwd) || exit 2
need_command nec2c timeout awk
make_work

# solve NAME: nec2c's output for examples/NAME.nec in $work/NAME.out.
solve() {
  if ! (cd "$work" && timeout 60 nec2c -i "$examples/$1.nec" -o "$1.out" >/dev/null 2>&1); then
    echo "nec2c could not solve examples/$1.nec"
    exit 1
  fi
}

# impedance NAME: "R X" of the first source in NAME's output.
impedance() {
  awk '/ANTENNA INPUT PARAMETERS/ {getline; getline; getline; print $7, $8; exit}' "$work/$1.out"
}

# gain NAME PHI: the total gain in dBi at theta 90 and PHI.
gain() {
  awk -v phi="$2" '/RADIATION PATTERNS/ {on = 1; next}
    on && $1 == "90.00" && $2 + 0 == phi + 0 {print $5; exit}' "$work/$1.out"
}

# check WHAT CONDITION VALUES...: fails with WHAT unless awk's CONDITION
# holds of the values (a, b, c, d).
fail=0
check() {
  what=$1
  condition=$2
  shift 2
  if ! awk -v a="${1:-}" -v b="${2:-}" -v c="${3:-}" -v d="${4:-}" "BEGIN {exit !($condition)}"; then
    echo "$what: $*"
    fail=1
  fi
}

for name in dipole_146 ground_plane_146 yagi_146; do solve $name; done

read -r dipole_r dipole_x <<<"$(impedance dipole_146)"
check "dipole impedance out of 65..80 ohm, |X| < 10" \
  'a >= 65 && a <= 80 && b > -10 && b < 10' "$dipole_r" "$dipole_x"

read -r ground_r ground_x <<<"$(impedance ground_plane_146)"
check "vertical over ground not half the dipole's impedance" \
  'sqrt((2 * c - a) ^ 2 + (2 * d - b) ^ 2) <= 0.03 * sqrt(a * a + b * b)' \
  "$dipole_r" "$dipole_x" "$ground_r" "$ground_x"

read -r yagi_r yagi_x <<<"$(impedance yagi_146)"
check "Yagi feed resistance out of 15..55 ohm" 'a >= 15 && a <= 55' "$yagi_r" "$yagi_x"
forward=$(gain yagi_146 0)
backward=$(gain yagi_146 180)
check "Yagi forward gain under 6 dBi, or under 15 dB over the back" \
  'a != "" && b != "" && a >= 6 && a - b >= 15' "$forward" "$backward"

[ $fail -eq 0 ] && echo "the example decks solve as their antennas should"
exit $fail
