#!/bin/bash
# The model check's joints against the solver's own: COUNT small generated
# models (L's, T's, stars, near misses from well inside to well outside the
# solver's tolerance, between segments of different lengths, ends between
# another wire's nodes, crossings, loops, repeat records), each exported as
# nec and read by nec2c, which prints every segment's neighbours without
# solving anything (GE then EN). From nec2c alone the script works out
# which nodes the solver joins, and from that what --check must say: the
# junctions, free ends and connected parts of its summary, its one-sided
# joins, its near misses and its ends between nodes; and --join's vtk
# must make the same connected parts.
#
#   nec2c_connections.sh WIREMESH COUNT SEED
#
# How nec2c connects, as its table shows it: each end of a segment lists
# one neighbour, the first segment end within 0.001 of its own segment's
# length (|dx|+|dy|+|dz|), searching the segments after it in order and then
# from the first. The other segment is not asked, so between segments of
# different lengths one may list the other and not be listed back; where
# such an end meets others too, nec2c may leave it out of the junction, or
# abort or loop gathering it. A table of first matches hides the other
# matches, so the script asks nec2c about every pair of segments (of
# different wires, or of one wire but not consecutive) whose ends come
# within 0.12 of the shorter one's length and 0.002 of the longer one's, in
# a deck of those two alone: there each end lists the other segment's end
# if it is within its tolerance, and that is the whole relation. The whole
# model's table must agree: each end lists the first, in nec2c's order,
# that it reaches in the pair decks.
#
# Nodes are joined where some segment pair lists each other (both sides),
# one-sided where some pair lists from one side only; within one wire only
# its two ends are compared, as a loop that may be left open. As the check counts
# them: a junction is a group of joined nodes that holds a wire end (two
# wires joined at inner nodes only make none); a free end is joined to no
# other wire and does not close its own wire; an end on another node of
# its own wire is joined as between wires (and makes a junction); two inner
# nodes of one wire are left alone.
set -u
. "$(dirname "$0")/lib.sh"
if [ $# -ne 3 ]; then
  echo "usage: $0 WIREMESH COUNT SEED" >&2
  exit 2
fi
wiremesh=$1
count=$2
seed=$3
need_command nec2c
export LC_ALL=C
make_work
# nec2c can loop on a junction it cannot gather, or loop writing its
# output on a card it misreads: bound both.
ulimit -f 20000

# nec2c on the deck DECK (cards up to GE), geometry only; prints the
# segmentation table as "SEGMENT I- I+ TAG" lines, or fails.
solver_table() {
  { cat "$1"; echo EN; } >"$work/run.nec"
  rm -f "$work/run.out"
  (cd "$work" && timeout 2 nec2c -i run.nec -o run.out) >"$work/run.log" 2>&1 || return 1
  grep -q ERROR "$work/run.out" && return 1
  awk '/SEGMENTATION DATA/ { on = 1; next }
       on && /DATA CARD/ { exit }
       on && NF == 12 && $1 ~ /^[0-9]+$/ { print $1, $9, $11, $12 }' "$work/run.out"
}

# The models: one description a file, seeded and deterministic.
mkdir "$work/models" || exit 2
awk -v count="$count" -v seed="$seed" -v dir="$work/models" '
function out(text) { body = body text "\n" }
# A wire of vertices P (n of them, "x y z" each) and minimum divisions m.
function wire(n, m, p,   i) {
  out(n " " m)
  for (i = 1; i <= n; i++) out(p[i])
  wires++
}
function pt(x, y, z) { return sprintf("%.9g %.9g %.9g", x, y, z) }
function pick(list,   a, n) { n = split(list, a, " "); return a[int(rand() * n) + 1] }
# Segment length of a span of length 1 under maximum 0.3 and minimum m.
function seg(m) { return m <= 4 ? 0.25 : 1 / m }
# A gap of taxicab length g, along one axis or shared over two or three.
function gap(g,   k, a, s) {
  k = int(rand() * 3) + 1
  s = (rand() < 0.5) ? -1 : 1
  gx = gy = gz = 0
  if (k == 1) { a = int(rand() * 3); if (a == 0) gx = s * g; else if (a == 1) gy = s * g; else gz = s * g }
  if (k == 2) { gx = s * g / 2; gy = -s * g / 2 }
  if (k == 3) { gx = g / 3; gy = s * g / 3; gz = -g / 3 }
}
# Directions away from a site: the axes both ways and two diagonals.
function direction(k) {
  split("1 0 0|-1 0 0|0 1 0|0 -1 0|0 0 1|0 0 -1|0.6 0.8 0|0 -0.6 0.8", dirs, "|")
  split(dirs[k], d, " ")
  dx = d[1]; dy = d[2]; dz = d[3]
}
# Gaps in units of 0.001 of the shortest segment at a site: segment
# lengths differ by powers of 2, so no gap comes within 25% of anyone'"'"'s
# tolerance, nor of the check'"'"'s near-miss reach (0.1 of a length).
function factor() { return pick("0 0 0.3 0.6 1.5 1.5 3 3 6 6 20 60 300") }
# Wires ending at site (x, y, z): k of them, one perhaps moved off by a gap.
function end_site(x, y, z, k, host,   i, m, used, dirk, lmin, f, p, out_end) {
  lmin = 1
  for (i = 1; i <= k; i++) { ms[i] = pick("0 0 8 16 32"); if (seg(ms[i]) < lmin) lmin = seg(ms[i]) }
  if (host) {
    # A straight wire through the site, with a node there.
    direction(pick("1 3 5")); m = pick("0 8 16")
    if (seg(m) < lmin) lmin = seg(m)
    if (rand() < 0.5) {
      p[1] = pt(x - dx, y - dy, z - dz); p[2] = pt(x + dx, y + dy, z + dz); wire(2, m, p)
    } else {
      p[1] = pt(x - dx, y - dy, z - dz); p[2] = pt(x, y, z); p[3] = pt(x + 0.5 * dx, y + 0.5 * dy, z + 0.5 * dz); wire(3, m, p)
    }
    used = (dx != 0) ? "1 2" : (dy != 0) ? "3 4" : "5 6"
  } else {
    used = ""
  }
  f = factor()
  gap(f * 0.001 * lmin)
  hx = gx; hy = gy; hz = gz
  # Now and then two ends off together (nec2c may not gather such a
  # junction at all).
  twin = k >= 3 && rand() < 0.3
  for (i = 1; i <= k; i++) {
    do { dirk = int(rand() * 8) + 1 } while (index(" " used " ", " " dirk " "))
    used = used " " dirk
    direction(dirk)
    gx = gy = gz = 0
    if (i == k || (twin && i == k - 1)) { gx = hx; gy = hy; gz = hz }
    out_end = rand() < 0.5
    if (out_end) {
      p[1] = pt(x + gx, y + gy, z + gz); p[2] = pt(x + dx, y + dy, z + dz)
    } else {
      p[1] = pt(x + dx, y + dy, z + dz); p[2] = pt(x + gx, y + gy, z + gz)
    }
    wire(2, ms[i], p)
  }
}
# A wire end near a host wire between its nodes, or two wires crossing.
function between_site(x, y, z, crossing,   m, l, u, off, p) {
  # The host spans 2: 8 segments unless the minimum asks for more.
  m = pick("0 8 16"); l = m <= 8 ? 0.25 : 2 / m
  p[1] = pt(x - 1, y, z); p[2] = pt(x + 1, y, z); wire(2, m, p)
  u = pick("0.3 0.5 0.75") * l
  off = pick("0 0.01 0.05 0.2") * l
  if (crossing) {
    # Through the host between its nodes, or (u 0) at one of them, which
    # joins the two where both have a node (unless 0.003 of a segment off).
    if (rand() < 0.5) { u = 0; off = pick("0 0.0003 0.003") * l }
    p[1] = pt(x + u, y - 1, z + off); p[2] = pt(x + u, y + 1, z + off)
  } else {
    p[1] = pt(x + u, y + off, z); p[2] = pt(x + u, y + off + 1, z)
  }
  wire(2, pick("0 8 16"), p)
}
# A square loop closed at the site (or left open by a gap), perhaps met
# there by another wire: ending there, or passing through with a node.
function loop_site(x, y, z,   m, f, p, other, q) {
  m = pick("0 8 16")
  f = pick("0 0 0 0.6 3 20")
  gap(f * 0.001 * seg(m))
  p[1] = pt(x, y, z); p[2] = pt(x + 1, y, z); p[3] = pt(x + 1, y + 1, z); p[4] = pt(x, y + 1, z)
  p[5] = pt(x + gx, y + gy, z + gz)
  other = pick("0 1 2")
  if (other == 1) { q[1] = pt(x, y, z - 1); q[2] = pt(x, y, z) }
  if (other == 2) { q[1] = pt(x, y, z - 1); q[2] = pt(x, y, z + 1) }
  if (other != 0 && rand() < 0.5) { wire(2, pick("0 8"), q); wire(5, m, p) }
  else { wire(5, m, p); if (other != 0) wire(2, pick("0 8"), q) }
}
# A wire repeated along itself (end to end, with or without a gap) or
# side by side, or a wire whose last end lands on its own middle node.
function repeat_site(x, y, z,   m, f, p, n) {
  if (rand() < 0.2) {
    p[1] = pt(x, y, z); p[2] = pt(x + 2, y, z); p[3] = pt(x + 2, y + 1, z); p[4] = pt(x + 1, y + 1, z)
    p[5] = pt(x + 1, y, z)
    wire(5, 0, p)
    return
  }
  m = pick("0 8 16")
  f = pick("0 0 0.6 3 20 300")
  p[1] = pt(x, y, z); p[2] = pt(x + 1, y, z)
  wire(2, m, p)
  n = pick("1 2 3")
  if (rand() < 0.7) out(-n " 0\n" pt(1 + f * 0.001 * seg(m), 0, 0))
  else out(-n " 0\n" pt(0, 0.5, 0))
  wires += n
}
BEGIN {
  srand(seed)
  for (model = 1; model <= count; model++) {
    body = ""
    wires = 0
    sites = (rand() < 0.3) ? 2 : 1
    for (s = 0; s < sites; s++) {
      x = 10 * s; y = 0; z = 0
      kind = int(rand() * 7)
      if (kind == 0) end_site(x, y, z, 2, 0)
      else if (kind == 1) end_site(x, y, z, pick("3 4"), 0)
      else if (kind == 2) end_site(x, y, z, pick("1 1 2"), 1)
      else if (kind == 3) between_site(x, y, z, 0)
      else if (kind == 4) between_site(x, y, z, 1)
      else if (kind == 5) loop_site(x, y, z)
      else repeat_site(x, y, z)
    }
    file = sprintf("%s/m%04d.txt", dir, model)
    printf "0.3 1\n%s0\n", body >file
    close(file)
  }
}' || exit 2

fail=0
models=0
compared=0
one_sided_tables=0
for model in "$work"/models/*.txt; do
  models=$((models + 1))
  name=$(basename "$model")
  # Every other model by a plain check: the joints need no radius.
  if [ $((models % 2)) -eq 0 ]; then
    "$wiremesh" --check "$model" >"$work/check" 2>&1
  else
    "$wiremesh" --check --radius=0.0001 --frequency=30 "$model" >"$work/check" 2>&1
  fi
  status=$?
  if [ $status -gt 1 ]; then echo "$name: check status $status"; cat "$work/check"; fail=1; continue; fi
  if ! "$wiremesh" --format=nec --radius=0.0001 "$model" >"$work/deck.nec"; then
    echo "$name: no deck"; fail=1; continue
  fi
  grep '^GW ' "$work/deck.nec" >"$work/cards"
  # --join's points make the check's connected parts: the parts of the
  # vtk's segments, by their points, against the check's summary.
  if ! "$wiremesh" --format=vtk --join "$model" >"$work/joined.vtk"; then
    echo "$name: no joined vtk"; fail=1; continue
  fi
  joined=$(awk '
    function root(i) { while (up[i] != i) i = up[i] = up[up[i]]; return i }
    $1 == "CELLS" { on = 1; next }
    $1 == "CELL_TYPES" { on = 0 }
    on && $1 == 2 { for (k = 2; k <= 3; k++) if (!($k in up)) up[$k] = $k
                    a = root($2); b = root($3); if (a != b) up[a] = b }
    END { for (i in up) if (root(i) == i) n++; print n + 0 }' "$work/joined.vtk")
  said=$(sed -n 's/^summary: model: .* \([0-9]*\) connected parts*$/\1/p' "$work/check")
  if [ "$joined" != "$said" ]; then
    echo "$name: --join makes $joined connected parts, the check $said"; fail=1
  fi
  # The whole model's table; a failure is said below with the pairs.
  if solver_table "$work/deck.nec" >"$work/table"; then full=ok; else full=failed; fi
  # Candidate pairs of segments, each written as a deck of its own.
  rm -rf "$work/pair"
  mkdir "$work/pair" || exit 2
  awk -v dir="$work/pair" '
    { card[NR] = $0; tag[NR] = $2; for (k = 4; k <= 9; k++) c[NR, k] = $k
      len[NR] = sqrt(($7 - $4) ^ 2 + ($8 - $5) ^ 2 + ($9 - $6) ^ 2) }
    END {
      for (s = 1; s <= NR; s++) for (t = s + 1; t <= NR; t++) {
        if (tag[s] == tag[t] && t == s + 1) continue
        # Past both tolerances (0.001 of the longer) and the near-miss
        # reach (0.1 of the shorter).
        reach = 0.002 * (len[s] > len[t] ? len[s] : len[t]) + 0.12 * (len[s] < len[t] ? len[s] : len[t]); near = 0
        for (i = 0; i < 2; i++) for (j = 0; j < 2; j++) {
          d = 0
          for (a = 0; a < 3; a++) { e = c[s, 4 + 3 * i + a] - c[t, 4 + 3 * j + a]; d += e < 0 ? -e : e }
          if (d <= reach) near = 1
        }
        if (!near) continue
        file = dir "/" s "_" t ".nec"
        printf "%s\n%s\nGE 0\nEN\n", card[s], card[t] >file
        close(file)
      }
    }' "$work/cards"
  for deck in "$work"/pair/*.nec; do
    [ -e "$deck" ] || break
    if ! (cd "$work/pair" && timeout 2 nec2c -i "${deck##*/}" -o "${deck##*/}.out") >/dev/null 2>&1 ||
       grep -q ERROR "$deck.out"; then
      echo "$name: nec2c failed on the deck of the pair $(basename "$deck" .nec)"; fail=1
    fi
  done
  # "S T I- I+": the table row of S in the deck of S and T.
  find "$work/pair" -name '*.out' -exec awk '
    FNR == 1 { split(FILENAME, q, "/"); split(q[length(q)], st, /[_.]/); on = 0 }
    /SEGMENTATION DATA/ { on = 1; next }
    on && NF == 12 && $1 ~ /^[12]$/ { print $1 == 1 ? st[1] : st[2], $1 == 1 ? st[2] : st[1], $9, $11 }' {} + \
    >"$work/pairs"
  [ "$full" = failed ] && one_sided_tables=$((one_sided_tables + 1))
  compared=$((compared + 1))
  # Everything from nec2c, then against the check's output.
  if ! awk -v full="$full" -v name="$name" -v tally="$work/tally" '
    # Files: the GW cards, the pair results ("S T I- I+" of S in the deck
    # of S and T), the whole table ("S I- I+ TAG"), the check.
    FILENAME == ARGV[1] {
      segs = NR; tag[NR] = $2
      if (!($2 in nseg)) { nseg[$2] = 0; firstseg[$2] = NR; tags[++ntags] = $2 }
      pos[NR] = nseg[$2]++
      for (k = 0; k < 3; k++) { p1[NR, k] = $(4 + k); p2[NR, k] = $(7 + k) }
      len[NR] = sqrt(($7 - $4) ^ 2 + ($8 - $5) ^ 2 + ($9 - $6) ^ 2)
      next
    }
    FILENAME == ARGV[2] {
      # End 1 of S lists +other (its end 2) or -other (its end 1); end 2
      # lists +other (its end 1) or -other (its end 2).
      if ($3 != 0) sees[$1, 1, $2, $3 > 0 ? 2 : 1] = 1
      if ($4 != 0) sees[$1, 2, $2, $4 > 0 ? 1 : 2] = 1
      pair[$1, $2] = 1
      next
    }
    FILENAME == ARGV[3] {
      listed[$1, 1] = $2; listed[$1, 2] = $3
      next
    }
    { check[++lines] = $0 }
    function node(s, e) { return tag[s] SUBSEP (pos[s] + e - 1) }
    function end_of(n,   a) { split(n, a, SUBSEP); return a[2] == 0 ? 0 : a[2] == nseg[a[1]] ? 1 : -1 }
    function tag_of(n,   a) { split(n, a, SUBSEP); return a[1] }
    function find(x) { while (parent[x] != x) x = parent[x]; return x }
    # The place of node n: its joined nodes, or n alone; and the first of
    # a place in the order of the description (wires, then nodes).
    function place(n) { return (n in parent) ? find(n) : n }
    function order(n,   a) { split(n, a, SUBSEP); return a[1] * 1000000 + a[2] }
    function first_of(p,   n, best) {
      if (!(p in parent)) return order(p)
      best = -1
      for (n in parent) if (find(n) == p && (best < 0 || order(n) < best)) best = order(n)
      return best
    }
    function unite(a, b) { a = find(a); b = find(b); if (a != b) parent[a] = b }
    function taxicab(s, e, t, f,   k, d, v) {
      d = 0
      for (k = 0; k < 3; k++) { v = (e == 1 ? p1[s, k] : p2[s, k]) - (f == 1 ? p1[t, k] : p2[t, k]); d += v < 0 ? -v : v }
      return d
    }
    function bad(text) { print name ": " text; wrong = 1 }
    END {
      # Joined and one-sided node pairs, from the pair decks.
      for (s = 1; s <= segs; s++) for (t = s + 1; t <= segs; t++) {
        if (!((s, t) in pair)) continue
        for (e = 1; e <= 2; e++) for (f = 1; f <= 2; f++) {
          a = ((s, e, t, f) in sees); b = ((t, f, s, e) in sees)
          if (!a && !b) continue
          n = node(s, e); m = node(t, f)
          # Two inner nodes of one wire: nothing the check counts.
          if (tag[s] == tag[t] && end_of(n) < 0 && end_of(m) < 0) continue
          if (a && b) {
            joined[n, m] = joined[m, n] = 1; link[n] = link[n] " " m; link[m] = link[m] " " n
            # A wire end on another node of its own wire.
            if (tag[s] == tag[t] && !(end_of(n) >= 0 && end_of(m) >= 0)) { own_join[n] = 1; self++ }
          } else { one_sided[n < m ? n SUBSEP m : m SUBSEP n] = 1; one_sided_count[1] = 1 }
        }
      }
      # The whole table: every end it lists is one that end sees in their
      # own deck, and the first such in the order nec2c searches (the
      # segments after its own, then from the first), or a consecutive
      # segment of its wire.
      if (full == "ok") {
        for (s = 1; s <= segs; s++) for (e = 1; e <= 2; e++) {
          l = listed[s, e]
          expect = 0
          for (i = 1; i < segs && !expect; i++) {
            t = (s + i - 1) % segs + 1
            for (f = 1; f <= 2; f++) {
              if ((s, e, t, f) in sees || node(s, e) == node(t, f)) {
                expect = (e == 1) == (f == 2) ? t : -t
                break
              }
            }
          }
          if (l != expect) bad("nec2c lists " l " at end " e " of segment " s ", the pair decks say " expect)
        }
      } else if (!(1 in one_sided_count)) {
        bad("nec2c failed on the whole model, and no pair of its segments is joined from one side only")
      }
      # Junctions: places (groups of joined nodes of two or more wires)
      # holding a wire end; free ends; connected parts by wire.
      for (n in link) parent[n] = n
      for (n in link) { k = split(link[n], to, " "); for (i = 1; i <= k; i++) unite(n, to[i]) }
      for (n in link) { r = find(n); if (end_of(n) >= 0) has_end[r] = 1; wires_at[r, tag_of(n)] = 1 }
      for (n in own_join) own_root[find(n)] = 1
      for (n in link) { r = find(n); if (!(r in has_end) && !(r in counted)) { inner++; counted[r] = 1 } }
      for (r in has_end) {
        w = 0
        for (i = 1; i <= ntags; i++) if ((r, tags[i]) in wires_at) w++
        if (w >= 2 || (r in own_root)) junctions++
      }
      for (i = 1; i <= ntags; i++) {
        w = tags[i]; first = w SUBSEP 0; last = w SUBSEP nseg[w]
        loop = (first, last) in joined
        for (e = 0; e < 2; e++) {
          n = e == 0 ? first : last
          other = 0
          k = split(link[n], to, " ")
          for (j = 1; j <= k; j++) if (tag_of(to[j]) != w || end_of(to[j]) < 0) other = 1
          if (!other && !loop) free_ends++
        }
        wpart[w] = w
      }
      for (n in joined) { split(n, q, SUBSEP); a = q[1]; b = q[3]; if (a != b) {
        while (wpart[a] != a) a = wpart[a]; while (wpart[b] != b) b = wpart[b]; if (a != b) wpart[a] = b } }
      for (i = 1; i <= ntags; i++) if (wpart[tags[i]] == tags[i]) parts++
      want = sprintf("summary: model: %d junction%s, %d free end%s, %d connected part%s",
                     junctions, junctions == 1 ? "" : "s", free_ends, free_ends == 1 ? "" : "s",
                     parts, parts == 1 ? "" : "s")
      got = ""
      for (i = 1; i <= lines; i++) if (check[i] ~ /^summary: model: /) got = check[i]
      if (got != want) bad("the check says \"" got "\", nec2c \"" want "\"")
      # The findings. One-sided joins: each node pair (the node of the
      # later wire first) that nec2c joins from one side only, said once.
      # Near misses: a wire end and a node of another wire that nec2c
      # leaves apart, at most 0.1 of the shorter segment away (the reach
      # of the check); one is said for each two places (nodes nec2c joins
      # together) that nearly meet, at an end of the place where fewer
      # wire ends meet, between equals at the later of the two (and nodes
      # of one place, joined through others, once). Ends between nodes: not
      # joined to that wire.
      for (i = 1; i <= ntags; i++) {
        w = tags[i]
        ends_at[place(w SUBSEP 0)]++; ends_at[place(w SUBSEP nseg[w])]++
      }
      for (s = 1; s <= segs; s++) for (t = s + 1; t <= segs; t++) {
        if (!((s, t) in pair)) continue
        short = len[s] < len[t] ? len[s] : len[t]
        for (e = 1; e <= 2; e++) for (f = 1; f <= 2; f++) {
          n = node(s, e); m = node(t, f)
          # Within one wire only a wire end is compared with the other nodes.
          if (tag[s] == tag[t] && end_of(n) < 0 && end_of(m) < 0) continue
          if ((s, e, t, f) in sees || (t, f, s, e) in sees) {
            if (!((s, e, t, f) in sees && (t, f, s, e) in sees)) one_sided_at[m, n] = 1
            continue
          }
          if (taxicab(s, e, t, f) > 0.1 * short) continue
          if (end_of(m) < 0 && end_of(n) < 0) continue
          near_at[m, n] = near_at[n, m] = 1
          pm = place(m); pn = place(n)
          near_places[pm < pn ? pm SUBSEP pn : pn SUBSEP pm] = 1
        }
      }
      said_one_sided = said_near = 0
      for (i = 1; i <= lines; i++) {
        line = check[i]
        more = 0
        if (match(line, /; [0-9]+ more like it/)) more = substr(line, RSTART + 2, RLENGTH - 15) + 0
        if (line ~ /so the solver joins them from one side only/) {
          a = node_at(line, "the node at (", ") of wire ")
          b = node_at(line, "from the node at (", ") of wire ")
          if (!((a, b) in one_sided_at)) bad("nec2c does not join from one side only: " line)
          said_one_sided += 1 + more
        } else if (line ~ /expected a joint or a clear gap/) {
          a = wire_end(line)
          b = node_at(line, "from the node at (", ") of wire ")
          if (!((a, b) in near_at)) bad("not a near miss to nec2c: " line)
          pa = place(a); pb = place(b)
          # (Two nodes of one place, joined through others, are one.)
          if (pa != pb && !(ends_at[pb] == 0 || ends_at[pa] < ends_at[pb] ||
                (ends_at[pa] == ends_at[pb] && first_of(pa) > first_of(pb)))) {
            bad("said at the place that stayed: " line)
          }
          said_near += 1 + more
        } else if (line ~ /between its nodes[ :]/) {
          a = wire_end(line)
          w = substr(line, index(line, "from the axis of span ")); w = substr(w, index(w, " of wire ") + 9) + 0
          k = split(link[a], to, " ")
          for (j = 1; j <= k; j++) if (tag_of(to[j]) == w) bad("nec2c joins the end said to be between nodes: " line)
        }
      }
      n = 0; for (k in one_sided_at) n++
      if (n != said_one_sided) bad(said_one_sided " one-sided joins said, nec2c has " n)
      n = 0; for (k in near_places) n++
      if (n != said_near) bad(said_near " near misses said, nec2c leaves " n " apart within reach")
      between = 0
      for (i = 1; i <= lines; i++) if (check[i] ~ /between its nodes[ :]/) between++
      print junctions + 0, free_ends + 0, parts + 0, said_one_sided, said_near, between, self + 0, inner + 0 >>tally
      exit wrong
    }
    # The node nearest the point after MARKER on the wire numbered after
    # WIRE (the nec tags are the wire numbers: every wire has a segment).
    function node_at(line, marker, wire,   rest, q, w, best, bd, s, e, d, k, v) {
      rest = substr(line, index(line, marker) + length(marker))
      split(substr(rest, 1, index(rest, ")") - 1), q, ", ")
      w = substr(rest, index(rest, wire) + length(wire)) + 0
      bd = -1
      for (s = firstseg[w]; s <= segs && tag[s] == w; s++) for (e = 1; e <= 2; e++) {
        d = 0
        for (k = 0; k < 3; k++) { v = (e == 1 ? p1[s, k] : p2[s, k]) - q[k + 1]; d += v < 0 ? -v : v }
        if (bd < 0 || d < bd) { bd = d; best = node(s, e) }
      }
      return best
    }
    function wire_end(line,   w) {
      w = substr(line, index(line, "warning: wire ") + 14) + 0
      return w SUBSEP (line ~ /^[^(]* ends at/ ? nseg[w] : 0)
    }' "$work/cards" "$work/pairs" "$work/table" "$work/check"; then
    echo "$name: the description, on one line: $(tr -s ' \n' ' ' <"$model")"
    fail=1
  fi
done
echo "$models models, $compared compared, $one_sided_tables whole tables nec2c could not gather"
# What the models held, so that a generator gone blind shows.
awk '{ for (k = 1; k <= 8; k++) if ($k > 0) { with[k]++; sum[k] += $k } }
     END { split("junctions free_ends parts one_sided near_misses between_nodes own_node inner_joins", name, " ")
           for (k = 1; k <= 8; k++) printf "%s: %d in %d models\n", name[k], sum[k], with[k] }' "$work/tally"
exit $fail
