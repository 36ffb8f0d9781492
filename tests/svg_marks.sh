#!/bin/sh
# The svg's marks against small models worked by hand: each wire's first
# node ringed, and with the model check's options its free ends, near
# misses, crossings and overlaps marked where they are, each kind with its
# count in the key and the marks capped with "N more"; the same status
# and messages as the plain picture; every picture drawn by rsvg-convert.
# Skipped without python3.
#
#   svg_marks.sh WIREMESH
. "$(dirname "$0")/lib.sh"
bin=$1
need_command python3
make_work
cd "$work" || exit 2
fail=0
say() { echo "FAIL: $*"; fail=1; }

# Six wires, maximum 0.5 (spans of 1 in four segments of 0.25, the span of
# 0.8 in two of 0.4), all at z = 0:
#   1 (0,0)-(1,0)        its end 0.02 from 2's start: a near miss (the
#                        solver joins within 0.001 x 0.25, a near miss is
#                        within 0.1 x 0.25)
#   2 (1.02,0)-(1.02,1)
#   3 (0.3,-0.3)-(0.3,0.5) crosses 1 at (0.3, 0), inside a segment of each
#   4 (0,2)-(1,2)        5 lies on its last two segments: two overlaps,
#   5 (0.5,2)-(1.5,2)    said as one and "1 more"; 5's start meets 4's
#                        middle node and 4's end 5's middle node: joints
#   6 (0,0)-(0,-1)       joined to 1's start
# Free ends: 1's end, both of 2 and of 3, 4's start, 5's end, 6's end: 8.
cat >marks.txt <<'EOF'
0.5 1
2 0
0 0 0
1 0 0
2 0
1.02 0 0
1.02 1 0
2 0
0.3 -0.3 0
0.3 0.5 0
2 0
0 2 0
1 2 0
2 0
0.5 2 0
1.5 2 0
2 0
0 0 0
0 -1 0
0
EOF

# A wire of 0.5 and 150 copies of it 1 apart: 151 wires, 302 free ends.
printf '1 1\n2 0\n0 0 0\n0.5 0 0\n-150 0\n0 1 0\n0\n' >copies.txt

# A helix of 99 spans of about 0.1 in segments under 0.001: too many nodes
# for dots.
awk 'BEGIN { print "0.001 1"; print "100 0";
             for (i = 0; i < 100; i++) { a = i * 0.1; printf "%.6f %.6f %.6f\n", cos(a), sin(a), i * 0.002 }
             print "0" }' >helix.txt

check() {
  # check NAME ARGS...: the picture in NAME.svg, then the python checks
  # of NAME below.
  name=$1
  shift
  "$bin" --format=svg "$@" >"$name.svg" 2>"$name.err"
  status=$?
  [ "$status" -eq 0 ] || say "$name: status $status"
  [ -s "$name.err" ] && say "$name: wrote to standard error: $(cat "$name.err")"
  if command -v rsvg-convert >/dev/null 2>&1; then
    if ! rsvg-convert "$name.svg" -o "$name.png" 2>"$name.log" || [ -s "$name.log" ]; then
      say "$name: rsvg-convert did not draw it: $(cat "$name.log")"
    fi
  fi
  python3 - "$name" <<'PYTHON' || say "$name: marks not as worked out"
import sys
import xml.dom.minidom

name = sys.argv[1]
doc = xml.dom.minidom.parse(name + ".svg")
groups = [g for g in doc.getElementsByTagName("g") if g.getAttribute("class") == "marks"]
keys = [g for g in doc.getElementsByTagName("g") if g.getAttribute("class") == "key"]
lines = doc.getElementsByTagName("polyline")
fail = []

def points(polyline):
    return [tuple(map(float, p.split(","))) for p in polyline.getAttribute("points").split()]

def kinds(group):
    found = {"ring": [], "free": [], "near": [], "gap": [], "cross": [], "overlap": []}
    for node in group.childNodes:
        if node.nodeType != node.ELEMENT_NODE:
            continue
        if node.tagName == "circle":
            at = (float(node.getAttribute("cx")), float(node.getAttribute("cy")))
            found["near" if node.getAttribute("stroke-dasharray") else "ring"].append(at)
        elif node.tagName == "rect":
            found["free"].append((float(node.getAttribute("x")) + 4.5, float(node.getAttribute("y")) + 4.5))
        elif node.tagName == "line":
            found["gap"].append(tuple(float(node.getAttribute(a)) for a in ("x1", "y1", "x2", "y2")))
        elif node.tagName == "path":
            d = node.getAttribute("d")
            kind = "cross" if d.count("M") == 2 else "overlap"
            xy = [tuple(map(float, p.split(","))) for p in
                  d.replace("M", " ").replace("L", " ").replace("Z", " ").split()]
            found[kind].append((sum(p[0] for p in xy) / len(xy), sum(p[1] for p in xy) / len(xy)))
    return found

def key_texts():
    return [t.firstChild.data for t in keys[0].getElementsByTagName("text")] if keys else []

if len(groups) != 4 or len(keys) != 1:
    sys.exit("%d groups of marks, %d keys" % (len(groups), len(keys)))
views = [kinds(g) for g in groups]
wires = len(lines) // 4
for v in range(4):
    # Every view marks the same, and rings each wire's first point.
    for kind in views[0]:
        if len(views[v][kind]) != len(views[0][kind]):
            fail.append("view %d: %d %s marks, view 0 %d" % (v, len(views[v][kind]), kind, len(views[0][kind])))
    firsts = [points(p)[0] for p in lines[v * wires:(v + 1) * wires]]
    if views[v]["ring"] != firsts[:12]:
        fail.append("view %d: rings %s, first points %s" % (v, views[v]["ring"][:3], firsts[:3]))

# The top view's picture units from two model points of wire 1 (x right,
# y up), to read every mark back as a model point.
first = points(lines[0])
(x0, y0), (x1, _) = first[0], first[-1]

def model(at, length):
    scale = (x1 - x0) / length
    return (round((at[0] - x0) / scale, 3), round((y0 - at[1]) / scale, 3))

def same(got, want, what):
    if sorted(got) != sorted(want):
        fail.append("%s at %s, worked out %s" % (what, sorted(got), sorted(want)))

top = views[0]
if name == "marks":
    same([model(p, 1) for p in top["free"]],
         [(1, 0), (1.02, 0), (1.02, 1), (0.3, -0.3), (0.3, 0.5), (0, 2), (1.5, 2), (0, -1)], "free ends")
    same([model(p, 1) for p in top["near"]], [(1.01, 0)], "near misses")
    same([model(g[:2], 1) + model(g[2:], 1) for g in top["gap"]], [(1.02, 0, 1, 0)], "gaps")
    same([model(p, 1) for p in top["cross"]], [(0.3, 0)], "crossings")
    overlaps = [model(p, 1) for p in top["overlap"]]
    if len(overlaps) != 1 or overlaps[0][1] != 2 or not 0.5 <= overlaps[0][0] <= 1:
        fail.append("overlaps at %s, worked out one on y = 2 between x = 0.5 and 1" % overlaps)
    same(key_texts(), ["each wire's first node", "8 free ends", "1 near miss", "1 crossing",
                       "2 overlaps (1 more not marked)"], "key")
elif name == "plain":
    if any(top[k] for k in ("free", "near", "gap", "cross", "overlap")) or len(top["ring"]) != 6:
        fail.append("a picture without the check's options marks %s" % top)
    same(key_texts(), ["each wire's first node"], "key")
elif name == "copies":
    if len(top["ring"]) != 12 or len(top["free"]) != 32:
        fail.append("%d rings and %d free ends, the caps are 12 and 32" % (len(top["ring"]), len(top["free"])))
    same([model(p, 0.5) for p in top["free"]], [(e, w) for w in range(16) for e in (0, 0.5)],
         "the first 32 free ends")
    same(key_texts(), ["the first node of wires 1 to 12 (139 more wires)",
                       "302 free ends (270 more not marked)", "0 near misses", "0 crossings",
                       "0 overlaps"], "key")
elif name == "helix":
    if doc.getElementsByTagName("circle").length != 5:
        fail.append("a helix dense enough to draw no dots: expected 4 rings and the key's")
    same(key_texts(), ["the wire's first node"], "key")
if fail:
    sys.exit("\n".join(fail))
PYTHON
}

check marks --radius=0.001 marks.txt
check plain marks.txt
check copies --wavelength=100 copies.txt
check helix helix.txt

# The marks change the picture alone: a refused description or one without
# its terminator gives the plain run's messages and status.
printf '1 1\n2 0\n0 0 0\n1 0 0\n' >unended.txt
printf '1 1\n2 0\n0 0 0\nx 0 0\n0\n' >refused.txt
for input in unended.txt refused.txt; do
  "$bin" --format=svg "$input" >plain.out 2>plain.err
  plain=$?
  "$bin" --format=svg --radius=0.001 "$input" >marked.out 2>marked.err
  marked=$?
  [ "$plain" -eq "$marked" ] || say "$input: status $marked, the plain picture's $plain"
  same_file "$input: the messages" plain.err marked.err || fail=1
done

# A key too long for one strip takes a second: 24 wires (rings for 12),
# 48 free ends (32 marked), the three empty kinds and a feed point pass
# the picture's width, so the feed's entry starts a row under the rest,
# and the picture is two strips (2 x 28) taller than its 980.
printf '0.04 1\n2 0  0 0 -0.24  0.05 0.02 0.24\n-11 0  0.6 0 0\n2 0  0 1 -0.24  0.05 1.02 0.24\n-11 0  0.6 0 0\n0\n' >many.txt
"$bin" --format=svg --radius=0.001 --feed=0.025,0.01,0 many.txt >many.svg || say "many wires: status $?"
grep -q 'height="1036" viewBox="0 0 1200 1036"' many.svg || say "many wires: not two key strips tall"
first=$(grep -o 'y="[0-9.]*" font-size="13" fill="#333" dominant-baseline="middle">the first node' many.svg | cut -d'"' -f2)
feed=$(grep -o 'y="[0-9.]*" font-size="13" fill="#333" dominant-baseline="middle">1 feed point' many.svg | cut -d'"' -f2)
[ -n "$first" ] && [ -n "$feed" ] && awk -v a="$first" -v b="$feed" 'BEGIN { exit !(b - a == 28) }' ||
  say "many wires: the feed's entry at y $feed, the rings' at $first, not a strip under"

[ "$fail" -eq 0 ] && echo "every mark where it was worked out"
exit "$fail"
