// What the geometric search kept, as the check's findings: where each is
// said (the vertex or record that made it), what it names, and their
// grouping. Their words are in finding_text.cpp.

#include <algorithm>

#include "check/finding_line.h"
#include "check/geometry_finding.h"
#include "check/joints.h"
#include "check/segment_math.h"

static InputPlace finding_place(const GeometryStore& store, const GeometryFinding& f) {
  const StoredWire& wire = store.wire[f.wire];
  if (wire.flags & kWireRepeat) return stored_place(store.place[wire.place]);
  int vertex;
  if (f.kind == kNearMiss || f.kind == kOnSegment) {
    vertex = f.end == 0 ? 0 : wire.vertices - 1;
  } else if (f.kind == kDuplicate) {
    vertex = 0;
  } else if (f.kind == kOneSided) {
    vertex = store.span[f.node];  // a node: the vertex it is, or its span's last
  } else {
    vertex = store.span[f.node + 1];  // the span's last vertex
  }
  return stored_place(store.place[wire.place + vertex]);
}

// A stored wire as a finding names it.
static FindingWire finding_wire(const GeometryStore& store, uint64_t w) {
  FindingWire wire{store.wire[w].wire_number, 0, false, 0, 0, 0};
  if (store.wire[w].flags & kWireRepeat) {
    uint64_t first = w;
    while (first > 0 && store.wire[first - 1].place == store.wire[w].place) first--;
    wire.copy = w - first + 1;
  }
  return wire;
}

// A deck's wire as a finding names it, about its segments from first to
// last (indices of their first nodes).
static FindingWire deck_wire(const GeometryStore& store, uint64_t w, uint64_t first,
                             uint64_t last) {
  FindingWire wire{0, 0, true, store.deck[w].tag, 0, 0};
  uint64_t number = store.deck[w].first_segment, node = store.wire[w].first_node;
  wire.first_segment = number + (first - node);
  wire.last_segment = number + (last - node);
  return wire;
}

// The segment a deck's node ends or begins: its wire's last node ends the
// last segment.
static uint64_t segment_at_node(const GeometryStore& store, uint64_t node) {
  return end_of(store, node) == 1 ? node - 1 : node;
}

// The deck's names of what a finding is about: the segment or node of its
// own wire and of the other one, or the whole wires of a duplicate.
static void name_deck_wires(const GeometryStore& store, const GeometryFinding& f,
                            bool by_node, Finding& finding) {
  uint64_t w = f.wire, other = wire_of_node(store, f.other);
  if (f.kind == kDuplicate) {
    finding.wire = deck_wire(store, w, store.wire[w].first_node, wire_end_node(store, w) - 1);
    finding.other_wire = deck_wire(store, other, store.wire[other].first_node,
                                   wire_end_node(store, other) - 1);
    return;
  }
  uint64_t own = by_node ? segment_at_node(store, f.node) : f.node;
  bool other_node = f.kind == kNearMiss || f.kind == kOneSided;
  uint64_t theirs = other_node ? segment_at_node(store, f.other) : f.other;
  finding.wire = deck_wire(store, w, own, own);
  finding.other_wire = deck_wire(store, other, theirs, theirs);
}

static void copy_point(double* to, const GeometryStore& store, uint64_t node) {
  for (int axis = 0; axis < 3; axis++) to[axis] = store.node[node][axis];
}

// An end between the nodes of the other segment: the nearer of them (the
// first when both are as near), by the report's number, where the end
// would join.
static void name_nearest_node(const GeometryStore& store, const GeometryFinding& f,
                              Finding& finding) {
  const double* end = store.node[f.node];
  uint64_t nearest = f.other;
  if (distance(end, store.node[f.other + 1]) < distance(end, store.node[f.other])) nearest++;
  copy_point(finding.other_point, store, nearest);
  finding.kept_number = report_node_number(store, wire_of_node(store, nearest), nearest);
}

static_assert(kFindingJunctionStep - kFindingNearMiss == kJunctionStep,
              "the geometry's finding kinds follow GeometryKind");

// What the search kept, as the finding it is said as: the nodes and
// segments it names by index, by their points, spans and wires.
static Finding geometry_value(const GeometryStore& store, const GeometryFinding& f) {
  Finding finding = make_finding(static_cast<FindingKind>(kFindingNearMiss + f.kind),
                                 finding_place(store, f));
  finding.wire = finding_wire(store, f.wire);
  finding.end = f.end;
  finding.value = f.value;
  bool by_node = f.kind == kNearMiss || f.kind == kOneSided || f.kind == kOnSegment;
  if (by_node) {
    copy_point(finding.point, store, f.node);
  } else {
    finding.span = store.span[f.node + 1];
    // Where the two segments come closest, on each: a picture marks it.
    const double* p = store.node[f.node];
    const double* r = store.node[f.other];
    double u, v;
    segment_gap(p, store.node[f.node + 1], r, store.node[f.other + 1], &u, &v);
    for (int axis = 0; axis < 3; axis++) {
      finding.point[axis] = p[axis] + u * (store.node[f.node + 1][axis] - p[axis]);
      finding.other_point[axis] = r[axis] + v * (store.node[f.other + 1][axis] - r[axis]);
    }
  }
  finding.other_wire = finding_wire(store, wire_of_node(store, f.other));
  if (f.kind == kNearMiss || f.kind == kOneSided) {
    copy_point(finding.other_point, store, f.other);
  } else {
    finding.other_span = store.span[f.other + 1];
  }
  if (f.kind == kJunctionStep) finding.other = distance(store.node[f.other], store.node[f.other + 1]);
  if (store.wire[f.wire].flags & kWireDeck) {
    name_deck_wires(store, f, by_node, finding);
    return finding;
  }
  if (f.kind == kOnSegment) name_nearest_node(store, f, finding);
  if (f.kind == kDuplicate) {
    finding.number = (store.wire[f.wire].flags & kWireUnmoved) ? 1 : 0;
    finding.kept_number = f.end;
  }
  return finding;
}

// One finding a group: a span of an explicit wire, or a repeat record.
static int group_span(const GeometryStore& store, const GeometryFinding& f) {
  if (store.wire[f.wire].flags & kWireRepeat) return 0;
  if (f.kind == kNearMiss || f.kind == kOnSegment) return f.end == 0 ? 0 : 1000;
  if (f.kind == kOneSided) return store.span[f.node];
  return store.span[f.node + 1];
}

// One finding seen twice: the same two nodes through both segments of a
// node, or one junction's step through the two segments on either side
// of it (the same spans of the same wires).
static bool seen_again(const GeometryStore& store, const GeometryFinding& a,
                       const GeometryFinding& b) {
  if (a.wire != b.wire) return false;
  if (a.kind != kJunctionStep) return a.node == b.node && a.other == b.other;
  return store.span[a.node + 1] == store.span[b.node + 1] &&
         store.span[a.other + 1] == store.span[b.other + 1] &&
         wire_of_node(store, a.other) == wire_of_node(store, b.other);
}

void say_geometry_findings(FindingOut& said, const GeometryStore& store,
                           GeometryFinding* findings, size_t count) {
  GeometryFinding* begin = findings;
  GeometryFinding* end = findings + count;
  std::sort(begin, end, [&store](const GeometryFinding& x, const GeometryFinding& y) {
    InputPlace px = finding_place(store, x), py = finding_place(store, y);
    if (px.line != py.line) return px.line < py.line;
    if (px.column != py.column) return px.column < py.column;
    if (x.place != y.place) return x.place < y.place;
    int span_x = group_span(store, x), span_y = group_span(store, y);
    if (span_x != span_y) return span_x < span_y;
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.wire != y.wire) return x.wire < y.wire;
    if (x.node != y.node) return x.node < y.node;
    return x.other < y.other;
  });
  // Each group's first said, with the others that are not one seen twice;
  // only the first is made a finding's value.
  FindingGroup group;
  group.open = false;
  for (GeometryFinding* f = begin; f < end; f++) {
    bool same_group = f > begin && f->place == f[-1].place && f->kind == f[-1].kind &&
                      group_span(store, *f) == group_span(store, f[-1]);
    if (!same_group) {
      close_group(said, group);
      open_group(group, geometry_value(store, *f));
    } else if (!seen_again(store, f[-1], *f)) {
      count_in_group(group);
    }
    if (f->count > 1) count_in_group(group, f->count - 1);
  }
  close_group(said, group);
}
