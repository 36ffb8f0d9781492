# Compares our segmentation and patch data (the first file, from
# tests/tools/deck_segments) with nec2c's printed output (the second).
# Every number nec2c prints must be ours rounded to its digits: a
# difference of at most half a unit of its last digit, with a slack of
# 2e-8 of the value for rounding at the boundary. Connections and tags
# must be equal. The azimuth beta is compared modulo 360, and not at all
# for a vertical segment (alpha printed as +-90), where it is undefined.
# The junctions of three or more segment ends (nec2c's MULTIPLE WIRE
# JUNCTIONS) must be the same, in the same order.
# Prints the first differences; exits 1 when there is any.
FNR == NR {
  if ($1 == "S") { for (k = 3; k <= 13; k++) ours_s[$2, k - 1] = $k; our_segments = $2 }
  else if ($1 == "P") { for (k = 3; k <= 9; k++) ours_p[$2, k - 1] = $k; our_patches = $2 }
  else if ($1 == "J") { $1 = ""; ours_j[++our_junctions] = $0 }
  next
}
/MULTIPLE WIRE JUNCTIONS/ { in_junctions = 1; getline; next }
in_junctions && NF == 0 { in_junctions = 0 }
# A junction's line: its number in 8 columns, 6 blanks, then its segment
# ends 5 columns each, which may run together ("1015-1016"); a line
# whose number columns are blank goes on the one before.
in_junctions {
  if (substr($0, 1, 8) !~ /^ *$/) theirs_j[++their_junctions] = ""
  for (at = 15; at <= length($0); at += 5) theirs_j[their_junctions] = theirs_j[their_junctions] " " (substr($0, at, 5) + 0)
  next
}
/SEGMENTATION DATA/ { in_segments = 1; in_patches = 0 }
/SURFACE PATCH DATA/ { in_patches = 1; in_segments = 0 }
/DATA CARD No|MULTIPLE WIRE JUNCTIONS/ { in_segments = 0; in_patches = 0 }
in_segments && NF == 12 && $1 ~ /^[0-9]+$/ {
  n = $1; their_segments = n
  if (!((n, 2) in ours_s)) { differ("segment " n ": not ours"); next }
  for (k = 2; k <= 8; k++) {
    if (k == 7 && ($6 == "90.0000" || $6 == "-90.0000")) continue
    d = ours_s[n, k] - $k
    if (k == 7) { while (d > 180) d -= 360; while (d < -180) d += 360 }
    if (!near(d, $k, 0.5e-4)) differ("segment " n " " name_s[k] ": ours " ours_s[n, k] ", nec2c " $k)
  }
  for (k = 9; k <= 12; k++)
    if (ours_s[n, k] + 0 != $k + 0) differ("segment " n " " name_s[k] ": ours " ours_s[n, k] ", nec2c " $k)
}
in_patches && NF == 14 && $1 ~ /^[0-9]+$/ {
  n = $1; their_patches = n
  if (!((n, 2) in ours_p)) { differ("patch " n ": not ours"); next }
  for (k = 2; k <= 8; k++) {
    unit = (k >= 5 && k <= 7) ? 0.5e-4 : 0.5e-5
    if (!near(ours_p[n, k] - $k, $k, unit)) differ("patch " n " field " k ": ours " ours_p[n, k] ", nec2c " $k)
  }
}
function near(d, v, unit) {
  if (d < 0) d = -d
  if (v < 0) v = -v
  return d <= unit + 2e-8 * (v > 1 ? v : 1)
}
function differ(what) { if (differences++ < 5) print label ": " what }
BEGIN {
  split("- x y z length alpha beta radius I- I I+ tag", name_s, " ")
}
END {
  if (their_segments + 0 != our_segments + 0) differ("segments: ours " our_segments + 0 ", nec2c " their_segments + 0)
  for (q = 1; q <= their_junctions; q++)
    if (ours_j[q] != theirs_j[q]) differ("junction " q ": ours" ours_j[q] ", nec2c" theirs_j[q])
  if (their_junctions + 0 != our_junctions + 0) differ("junctions: ours " our_junctions + 0 ", nec2c " their_junctions + 0)
  if (their_patches + 0 != our_patches + 0) differ("patches: ours " our_patches + 0 ", nec2c " their_patches + 0)
  exit differences > 0
}
