#!/bin/bash
# The svg picture's title is the FILE operand as given, escaped for XML, or,
# when its estimated width would reach the colour key (or the picture's
# edge), its start and its end around "...", as many characters of each
# (the start one more when they are odd). For names made of the characters
# XML escapes (and the quotes), and of the widest and the narrowest letters,
# each picture must be well-formed XML whose title (its first text element)
# reads, unescaped, as the name or its shortening; drawn by rsvg-convert,
# the title's ink must end left of the key.
#
#   svg_title.sh WIREMESH
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -ne 1 ]; then
  echo "usage: $0 WIREMESH" >&2
  exit 2
fi
wiremesh=$1
python=/usr/bin/python3
[ -x "$python" ] || skip "$python is missing"
draw=yes
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing: the titles' ink is not measured"; draw=no; }
case $wiremesh in */*) [ "${wiremesh#/}" = "$wiremesh" ] && wiremesh=$PWD/$wiremesh ;; esac
make_work
cd "$work" || exit 2

repeat() {  # TEXT COUNT: TEXT COUNT times
  local out="" i
  for ((i = 0; i < $2; i++)); do out+=$1; done
  printf '%s' "$out"
}

# A file name holds at most 255 bytes, so the longest operand is a path.
mixed_dir=$(repeat "<>&\"'" 30)
mixed=$mixed_dir/$(repeat "&\"<'>" 30)
mkdir "$mixed_dir" || exit 2

failures=0
# NAME WIRES WHOLE: a description of WIRES one-segment wires in file NAME;
# WHOLE is yes when the title must be the name itself.
check_title() {
  local name=$1 wires=$2 whole=$3
  { printf '1 1  2 0  0 0 0  1 0 0\n'
    [ "$wires" -gt 1 ] && printf -- '-%d 0  0 1 0\n' $((wires - 1))
    printf '0\n'; } >"$name" || exit 2
  "$wiremesh" --format=svg "$name" >picture.svg 2>error.txt
  local status=$?
  local what="name of ${#name} characters ($(printf '%s' "$name" | cut -c1-12)...), $wires wires"
  if [ "$status" -ne 0 ] || [ -s error.txt ]; then
    echo "FAIL: $what: status $status, stderr: $(head -c 200 error.txt)"
    failures=$((failures + 1))
    return
  fi
  if ! "$python" -c 'import xml.dom.minidom,sys; xml.dom.minidom.parse(sys.argv[1])' \
      picture.svg 2>parse.txt; then
    echo "FAIL: $what: the picture is not well-formed XML: $(tail -n 1 parse.txt)"
    grep -m 1 'font-size="22"' picture.svg | cut -c1-700 | sed 's/^/  title line: /'
    failures=$((failures + 1))
    return
  fi
  printf '%s' "$name" >name.txt
  if ! "$python" - picture.svg name.txt "$whole" "$draw" >title.txt 2>&1 <<'PYTHON'
import struct, subprocess, sys, xml.dom.minidom, zlib

document = xml.dom.minidom.parse(sys.argv[1])
texts = document.getElementsByTagName("text")
title = "".join(n.data for n in texts[0].childNodes if n.nodeType == n.TEXT_NODE)
name = open(sys.argv[2], encoding="ascii").read()
whole, draw = sys.argv[3] == "yes", sys.argv[4] == "yes"
if whole:
    if title != name:
        sys.exit("  title:    %r\n  expected: %r" % (title, name))
else:
    head, _, tail = title.partition("...")
    if (not title.count("...") or not name.startswith(head) or not name.endswith(tail)
            or len(head) - len(tail) not in (0, 1) or len(head) + len(tail) >= len(name)):
        sys.exit("  title: %r\n  not a start and an end of the name around '...'" % title)

def ink_right(png):
    """The rightmost column of the image with a pixel that is not white."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, data = 8, b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        chunk = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour in (2, 6)
            size = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            data += chunk
        at += 12 + length
    raw, stride, right = zlib.decompress(data), width * size, -1
    previous = bytearray(stride)
    for row in range(height):
        line = raw[row * (stride + 1):(row + 1) * (stride + 1)]
        kind, current = line[0], bytearray(line[1:])
        for i in range(stride):
            left = current[i - size] if i >= size else 0
            up, corner = previous[i], previous[i - size] if i >= size else 0
            if kind == 1: current[i] = (current[i] + left) & 255
            elif kind == 2: current[i] = (current[i] + up) & 255
            elif kind == 3: current[i] = (current[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                current[i] = (current[i] + guess) & 255
        for x in range(width - 1, right, -1):
            pixel = current[x * size:x * size + size]
            if size == 4 and pixel[3] == 0:
                continue
            if min(pixel[:3]) < 200:
                right = x
                break
        previous = current
    return right

if draw:
    svg = document.documentElement
    keys = [float(r.getAttribute("x")) for r in document.getElementsByTagName("rect")
            if r.getAttribute("width") == "14"]
    limit = min(keys) if keys else float(svg.getAttribute("width")) - 16
    # The title alone, on a white ground, drawn by the renderer.
    for node in list(svg.childNodes):
        if node is not texts[0] and node.nodeType == node.ELEMENT_NODE:
            svg.removeChild(node)
    png = subprocess.run(["rsvg-convert", "-b", "white"], input=svg.toxml().encode(),
                         capture_output=True, check=True).stdout
    right = ink_right(png)
    if right >= limit:
        sys.exit("  the title's ink reaches x = %d, the key starts at %g" % (right, limit))
PYTHON
  then
    echo "FAIL: $what: the title is not the name, or runs into the key"
    cat title.txt
    failures=$((failures + 1))
  fi
}

# A name that fits stays whole; the longest names are shortened in the
# middle, whatever the key's width (one column, six, none past 12 wires).
check_title 'a<b>&"c'"'"'.txt' 1 yes
check_title "$(repeat '&' 119)" 1 no
check_title "$(repeat '&' 120)" 6 no
check_title "$mixed" 1 no
check_title "$(repeat 'W' 200)" 12 no
check_title "$(repeat 'i' 250)" 13 no
check_title "$(repeat 'i' 60)" 13 yes
[ "$failures" -eq 0 ] && echo "all titles read as their names"
[ "$failures" -eq 0 ]
