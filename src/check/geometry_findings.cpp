// A model check's geometric findings, over all copies at once: where wire
// ends nearly meet, an end lands on a segment between its nodes, segments
// cross, overlap or lie closer than their radii allow (of two wires, of
// one wire two spans or more apart, or of a span that turns back onto the
// one before it), and whole wires repeat; then the junctions, free ends and
// connected parts for the summary.
//
// Two segment ends are joined as the solver joins them: when
// |dx|+|dy|+|dz| is at most 0.001 times the segment's length. The solver
// asks it from each end's own segment, so between segments of different
// lengths two ends can be joined from one side only; the check calls them
// joined when both sides are. A deck's store comes with the solver's own
// connections as its joints (the store's solver_joints), which the search
// reads instead.
//
// This file walks the segments and hands each pair its neighbour source
// finds (the spatial index, spatial_index.h) to the pair rules
// (pair_rules.h), which note the findings and the joints (joints.h).

#include <algorithm>
#include <cmath>

#include "check/check_observer.h"
#include "check/finding_line.h"
#include "check/geometry_finding.h"
#include "check/geometry_finding_list.h"
#include "check/geometry_near_misses.h"
#include "check/joints.h"
#include "check/model_check.h"
#include "check/pair_rules.h"
#include "check/segment_math.h"
#include "check/spatial_index.h"
#include "mesh/vertex_table.h"

// One wire's spans as the search needs them: where each span's segments
// start and end, and at which vertices the wire turns back.
struct OwnSpans {
  int spans;
  uint64_t first[kMaxVertices + 1];  // span j's first segment (its first node)
  uint64_t last[kMaxVertices + 1];   // and its last
  bool turned[kMaxVertices + 1];     // vertex j: span j + 1 turns back towards span j
};

static void spans_of(const GeometryStore& store, uint64_t w, OwnSpans& spans) {
  uint64_t first = store.wire[w].first_node;
  uint64_t last = wire_end_node(store, w);
  spans.spans = 0;
  for (uint64_t k = first; k < last; k++) {
    int j = store.span[k + 1];
    if (j > spans.spans) {
      spans.spans = j;
      spans.first[j] = k;
    }
    spans.last[j] = k;
  }
  for (int j = 1; j < spans.spans; j++) {
    spans.turned[j] = turns_back(store, spans.first[j], spans.last[j] + 1,
                                 spans.last[j + 1] + 1);
  }
  spans.turned[0] = spans.turned[spans.spans] = false;
}

// The segments of s's wire it is never compared with: its span and the
// spans beside it, unless one turns back towards it.
static void own_range(const OwnSpans& spans, int j, NeighbourQuery& query) {
  int low = j > 1 && !spans.turned[j - 1] ? j - 1 : j;
  int high = j < spans.spans && !spans.turned[j] ? j + 1 : j;
  query.own_low = spans.first[low];
  query.own_high = spans.last[high];
}

struct Search {
  GeometryStore* store;
  PairRules rules;
  uint64_t wire_hint;  // the wire of the last neighbour found
  unsigned long long crowded;  // segments whose neighbours were not all compared
  uint64_t first_crowded;
};

// The wire of neighbour t: neighbours come in the order of their nodes,
// often of consecutive wires, so a few steps on from the last one found
// usually reach it.
static uint64_t neighbour_wire(Search& search, uint64_t t) {
  const GeometryStore& store = *search.store;
  uint64_t w = search.wire_hint;
  if (store.wire[w].first_node <= t) {
    for (int step = 0; step < 4; step++) {
      if (w + 1 == store.wires || store.wire[w + 1].first_node > t) return search.wire_hint = w;
      w++;
    }
  }
  return search.wire_hint = wire_of_node(store, t);
}

// Segment t of wire wt lies on segment s of an earlier wire: counted once
// towards wt's duplication, whose wire the earliest such s names.
static void cover(GeometryStore& store, uint64_t wt, uint64_t t, uint64_t s) {
  StoredWire& wire = store.wire[wt];
  if (mark_covered(store, t)) wire.overlaps++;
  if (s < wire.cover) wire.cover = static_cast<uint32_t>(s);
  if (s > wire.cover_last) wire.cover_last = static_cast<uint32_t>(s);
}

// Segment s (of wire ws, length ls) against neighbour t, in the order the
// pair rules want. kPieces: ws is a deck's wire of a piece a segment.
template <bool kPieces>
static void compare(Search& search, uint64_t s, uint64_t ws, double ls, uint64_t t) {
  GeometryStore& store = *search.store;
  uint64_t wt = neighbour_wire(search, t);
  double lt = distance(store.node[t], store.node[t + 1]);
  if (wt == ws) {
    bool apart = kPieces ? pieces_apart(s, t) : spans_apart(store, s, t);
    PairKind kind = apart ? kPairOwnApart : kPairOwnAdjacent;
    if (s < t) {
      look_at_pair(search.rules, ws, s, ls, ws, t, lt, kind);
    } else {
      look_at_pair(search.rules, ws, t, lt, ws, s, ls, kind);
    }
  } else if (wt > ws) {
    if (same_segment(store, s, t, ls, lt)) cover(store, wt, t, s);
    look_at_pair(search.rules, ws, s, ls, wt, t, lt, kPairOfWires);
  } else {
    if (same_segment(store, t, s, lt, ls)) cover(store, ws, s, t);
    look_at_pair(search.rules, wt, t, lt, ws, s, ls, kPairOfWires);
  }
}

// index: the spatial index when it is the source, for its prefetch. A
// deck's wire of a piece a segment (kPieces) skips only the segments
// beside each of its own; another skips its spans' (own_range). The
// prefetch is left to the other wires, so that the description's search
// keeps it inline.
template <bool kPieces>
static void search_wire_as(Search& search, const NeighbourSource& source,
                           const SpatialIndex* index, uint64_t w) {
  GeometryStore& store = *search.store;
  OwnSpans spans;
  if (!kPieces) spans_of(store, w, spans);
  uint64_t first = store.wire[w].first_node;
  uint64_t last = wire_end_node(store, w);
  NeighbourQuery query;
  for (uint64_t s = first; s < last; s++) {
    constexpr uint64_t kAhead = 8;
    if (!kPieces && index != nullptr && s + kAhead + 1 < store.nodes) {
      spatial_index_prefetch(*index, store, s + kAhead);
    }
    if (!usable_segment(store, s)) continue;
    query.segment = s;
    reach_of(query.reach, store.node[s], store.node[s + 1], search.rules.radius);
    if (kPieces) {
      query.own_low = s > first ? s - 1 : s;
      query.own_high = s + 1;  // past the last segment: the wire's last node, no segment
    } else {
      own_range(spans, store.span[s + 1], query);
    }
    size_t count = 0;
    bool crowded = false;
    const uint64_t* found = source.find(source.context, store, query, &count, &crowded);
    if (crowded && search.crowded++ == 0) search.first_crowded = s;
    for (size_t i = 0; i < count; i++) {
      compare<kPieces>(search, s, w, query.reach.length, found[i]);
    }
  }
}

static void search_wire(Search& search, const NeighbourSource& source, const SpatialIndex* index,
                        uint64_t w) {
  if (search.store->wire[w].flags & kWireOwnPieces) {
    search_wire_as<true>(search, source, index, w);
  } else {
    search_wire_as<false>(search, source, index, w);
  }
}

// A wire every segment of which lies on an earlier wire's is said as a
// duplicate, not segment by segment: its overlaps become one finding that
// names the earliest wire it lies on, and (its end) whether it lies on
// more than that one. The search is over by then: the list is compacted
// here, and no finding is added to a group after.
static void gather_duplicates(GeometryStore& store, GeometryFindingList& list) {
  for (uint64_t w = 0; w < store.wires; w++) {
    uint64_t segments = wire_end_node(store, w) - store.wire[w].first_node;
    if (store.wire[w].overlaps >= segments) store.wire[w].flags |= kWireDuplicate;
  }
  size_t kept = 0;
  for (size_t i = 0; i < list.count; i++) {
    const GeometryFinding& f = list.items[i];
    if (f.kind == kOverlap && (store.wire[f.wire].flags & kWireDuplicate)) continue;
    list.items[kept++] = f;
  }
  list.count = kept;
  for (uint64_t w = 0; w < store.wires; w++) {
    const StoredWire& wire = store.wire[w];
    if (wire.flags & kWireDuplicate) {
      bool several = wire_of_node(store, wire.cover) != wire_of_node(store, wire.cover_last);
      finding_list_add(list, GeometryFinding{wire.place, static_cast<uint32_t>(w),
                                             wire.first_node, wire.cover, kDuplicate,
                                             static_cast<uint8_t>(several ? 1 : 0), 1, 0});
    }
  }
}

static void say_skipped(FindingOut& said, InputPlace place, bool refused) {
  Finding f = make_finding(kFindingGeometrySkipped, place);
  f.number = refused ? 1 : 0;
  say_finding(said, f);
}

static void say_crowded(FindingOut& said, InputPlace place, const GeometryStore& store,
                        const Search& search) {
  static_assert(kMaxNeighbours == 32, "the finding's words name the cap");
  Finding f = make_finding(kFindingCrowded, place);
  f.number = static_cast<long long>(search.crowded);
  for (int k = 0; k < 3; k++) f.point[k] = store.node[search.first_crowded][k];
  say_finding(said, f);
}

static void say_left_out(FindingOut& said, InputPlace place, const GeometryFindingList& list) {
  static_assert(sizeof(Finding::left_out) / sizeof(Finding::left_out[0]) == kGeometryKinds,
                "a count for each geometric kind");
  Finding f = make_finding(kFindingLeftOut, place);
  f.number = static_cast<long long>(list.left_out_total);
  for (int kind = 0; kind < kGeometryKinds; kind++) f.left_out[kind] = list.left_out[kind];
  say_finding(said, f);
}

// Every pair the source finds looked at by the rules, their findings into
// list and the joints made; false when the list or the index has no
// memory. The caller closes list and index either way.
static bool look_at_pairs(Search& search, GeometryFindingList& list, SpatialIndex& index,
                          const NeighbourSource& neighbours, RunEnd& end) {
  GeometryStore& store = *search.store;
  finding_list_open(list, end);
  if (list.items == nullptr || !spatial_index_build(index, store, search.rules.radius, end)) {
    return false;
  }
  NeighbourSource source =
      neighbours.find != nullptr ? neighbours : NeighbourSource{indexed_neighbours, &index};
  const SpatialIndex* prefetched = source.find == indexed_neighbours ? &index : nullptr;
  for (uint64_t w = 0; w < store.wires; w++) search_wire(search, source, prefetched, w);
  return true;
}

bool search_geometry(FindingOut& said, GeometryStore& store, double radius, bool steps,
                     const NeighbourSource& neighbours, RunEnd& end, InputPlace place) {
  if (store.skip != kGeometryKept) {
    say_skipped(said, place, store.skip != kGeometryTooLarge);
    return false;
  }
  GeometryFindingList list;
  SpatialIndex index;
  Search search{&store, PairRules{&store, &list, radius, store.solver_joints, steps}, 0, 0, 0};
  if (!look_at_pairs(search, list, index, neighbours, end)) {
    finding_list_close(list);
    spatial_index_close(index);
    say_skipped(said, place, true);
    return false;
  }
  gather_duplicates(store, list);
  for (uint64_t w = 0; w < store.wires; w++) look_at_own_ends(search.rules, w);
  pair_near_misses(store, list, end);
  say_geometry_findings(said, store, list.items, list.count);
  if (list.left_out_total != 0) say_left_out(said, place, list);
  if (search.crowded != 0) say_crowded(said, place, store, search);
  finding_list_close(list);
  spatial_index_close(index);
  return true;
}

bool join_geometry(GeometryStore& store, RunEnd& end) {
  if (store.skip != kGeometryKept) return false;
  GeometryFindingList list;
  SpatialIndex index;
  Search search{&store, PairRules{&store, &list, 0, store.solver_joints, false}, 0, 0, 0};
  bool looked = look_at_pairs(search, list, index, NeighbourSource{nullptr, nullptr}, end);
  finding_list_close(list);
  spatial_index_close(index);
  return looked;
}

void model_finish(CheckObserver& check) {
  ModelCheck& model = *check.model;
  if (!search_geometry(check.said, model.store, model.limits.radius,
                       segmentation_judged(model.limits), model.neighbours, *model.end,
                       check.reading.head_place)) {
    return;
  }
  JointCounts joints = count_joints(model.store);
  model.junctions = joints.junctions;
  model.free_ends = joints.free_ends;
  model.parts = joints.parts;
  model.measured = true;
}

// Which rules ran, and what the options left out would add.
static void put_rules(CheckObserver& check, const ModelCheck& model) {
  bool radius = model.limits.radius > 0, wavelength = model.limits.wavelength > 0;
  Line line;
  line_start(line, kLineMax);
  line_text(line, "summary: rules: ");
  const char* ran[3];
  int count = 0;
  if (model.measured) ran[count++] = radius || wavelength ? "geometry" : "geometry only";
  if (radius && wavelength) {
    ran[count++] = "segments against the radius and the wavelength";
  } else if (radius || wavelength) {
    ran[count++] = radius ? "segments against the radius" : "segments against the wavelength";
  }
  if (radius && model.measured) ran[count++] = "surfaces";
  if (count == 0) ran[count++] = "none";
  for (int k = 0; k < count; k++) {
    if (k > 0) line_text(line, ", ");
    line_text(line, ran[k]);
  }
  if (!radius) {
    line_text(line, "; --radius adds the segments against the radius and the surfaces");
  }
  if (!wavelength) {
    line_text(line, radius ? "; " : ", ");
    line_text(line, "--frequency or --wavelength");
    line_text(line, radius ? " adds" : "");
    line_text(line, " the segments against the wavelength");
  }
  end_finding(check, line);
}

void model_summary(CheckObserver& check) {
  const ModelCheck& model = *check.model;
  const ModelLimits& limits = model.limits;
  Line line;
  line_start(line, kLineMax);
  line_text(line, "summary: ");
  if (!model.measured) {
    line_text(line, "model: geometry not checked");
  } else {
    line_text(line, "model: ");
    put_count(line, model.junctions, "junction", "junctions");
    line_text(line, ", ");
    put_count(line, model.free_ends, "free end", "free ends");
    line_text(line, ", ");
    put_count(line, model.parts, "connected part", "connected parts");
  }
  end_finding(check, line);
  put_rules(check, model);
  if (!check.copies.shortest.set || !segmentation_judged(limits)) return;
  line_start(line, kLineMax);
  line_text(line, "summary: segment length ");
  if (limits.wavelength > 0) {
    put_real(line, check.copies.shortest.length / limits.wavelength);
    line_text(line, " to ");
    put_real(line, check.copies.longest.length / limits.wavelength);
    line_text(line, " wavelength");
  }
  if (limits.radius > 0) {
    if (limits.wavelength > 0) line_text(line, ", ");
    put_real(line, check.copies.shortest.length / limits.radius);
    line_text(line, " to ");
    put_real(line, check.copies.longest.length / limits.radius);
    line_text(line, " radii");
  }
  end_finding(check, line);
}
