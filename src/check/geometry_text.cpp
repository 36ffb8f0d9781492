// The words of the geometric findings: where each is said (the vertex
// or record that made it), what it names, and their grouping.

#include <algorithm>
#include <cmath>

#include "check/check_observer.h"
#include "check/finding_line.h"
#include "check/geometry_finding.h"

static double segment_length(const GeometryStore& store, uint64_t k) {
  const double* a = store.node[k];
  const double* b = store.node[k + 1];
  double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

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

static void put_wire(Line& line, const GeometryStore& store, uint64_t w) {
  line_text(line, "wire ");
  line_integer(line, store.wire[w].wire_number);
  if (store.wire[w].flags & kWireRepeat) {
    uint64_t first = w;
    while (first > 0 && store.wire[first - 1].place == store.wire[w].place) first--;
    line_text(line, " (copy ");
    line_integer(line, static_cast<long long>(w - first + 1));
    line_text(line, " of its repeat record)");
  }
}

static void put_span(Line& line, const GeometryStore& store, uint64_t segment) {
  line_text(line, "span ");
  line_integer(line, store.span[segment + 1]);
  line_text(line, " of ");
  put_wire(line, store, wire_of_node(store, segment));
}

static void put_node_point(Line& line, const GeometryStore& store, uint64_t node) {
  put_point(line, store.node[node][0], store.node[node][1], store.node[node][2]);
}

static void say(CheckObserver& check, const GeometryStore& store, const GeometryFinding& f,
                unsigned long long more) {
  Line line;
  start_finding(check, line, finding_place(store, f), false);
  switch (f.kind) {
    case kNearMiss:
      put_wire(line, store, f.wire);
      line_text(line, f.end == 0 ? " starts at " : " ends at ");
      put_node_point(line, store, f.node);
      line_text(line, ", ");
      put_real(line, f.value);
      line_text(line, " (|dx|+|dy|+|dz|) from the node at ");
      put_node_point(line, store, f.other);
      line_text(line, " of ");
      put_wire(line, store, wire_of_node(store, f.other));
      line_text(line, ": expected a joint or a clear gap; the solver joins ends within 0.001 "
                      "of a segment's length, so it leaves them apart");
      break;
    case kOneSided:
      line_text(line, "the node at ");
      put_node_point(line, store, f.node);
      line_text(line, " of ");
      put_wire(line, store, f.wire);
      line_text(line, " is ");
      put_real(line, f.value);
      line_text(line, " (|dx|+|dy|+|dz|) from the node at ");
      put_node_point(line, store, f.other);
      line_text(line, " of ");
      put_wire(line, store, wire_of_node(store, f.other));
      line_text(line, ": within 0.001 of the longer segment's length but not of the "
                      "shorter's, so the solver joins them from one side only");
      break;
    case kOnSegment:
      put_wire(line, store, f.wire);
      line_text(line, f.end == 0 ? " starts at " : " ends at ");
      put_node_point(line, store, f.node);
      line_text(line, ", ");
      put_real(line, f.value);
      line_text(line, " from the axis of ");
      put_span(line, store, f.other);
      line_text(line, " between its nodes: the solver joins wires only where segment "
                      "ends meet, so this end stays free");
      break;
    case kCrossing:
      put_span(line, store, f.node);
      line_text(line, " crosses or touches ");
      put_span(line, store, f.other);
      line_text(line, " away from where their segment ends meet: the solver does not join "
                      "them there");
      break;
    case kOverlap:
      put_span(line, store, f.node);
      line_text(line, " overlaps ");
      put_span(line, store, f.other);
      line_text(line, " along one line: the solver takes their currents as separate and "
                      "its results are not to be trusted");
      break;
    case kDuplicate:
      put_wire(line, store, f.wire);
      line_text(line, " lies on ");
      put_wire(line, store, wire_of_node(store, f.other));
      line_text(line, " all along (as a repeat offset of 0 makes it): a duplicated wire, "
                      "the solver's results are not to be trusted");
      break;
    case kSurface:
      put_span(line, store, f.node);
      line_text(line, " passes within ");
      put_real(line, f.value);
      line_text(line, " of ");
      put_span(line, store, f.other);
      line_text(line, ", axis to axis, less than twice the radius: their surfaces overlap");
      break;
    case kJunctionStep:
      put_span(line, store, f.node);
      line_text(line, ": its segments of ");
      put_real(line, f.value);
      line_text(line, " join segments of ");
      put_real(line, segment_length(store, f.other));
      line_text(line, " of ");
      put_span(line, store, f.other);
      line_text(line, ", a step of more than 5 times: the solver wants segment lengths to "
                      "change gradually");
      break;
  }
  if (more != 0) {
    line_text(line, "; ");
    put_count(line, more, "more like it", "more like it");
    line_text(line, (store.wire[f.wire].flags & kWireRepeat) ? " in the copies of this record"
                                                             : " in this span");
  }
  end_finding(check, line);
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

void say_geometry_findings(CheckObserver& check, const GeometryStore& store,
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
  for (GeometryFinding* f = begin; f < end;) {
    GeometryFinding* next = f + 1;
    unsigned long long more = 0;
    while (next < end && next->place == f->place && next->kind == f->kind &&
           group_span(store, *next) == group_span(store, *f)) {
      if (!seen_again(store, next[-1], *next)) more++;
      next++;
    }
    say(check, store, *f, more);
    f = next;
  }
}

