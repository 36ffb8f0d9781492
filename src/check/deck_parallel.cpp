// Close parallel wires of a deck: where two wires run side by side closer
// than a quarter of a segment, the NEC-2 user's guide wants their segment
// junctions side by side, as the currents of the two are then compared
// segment by segment. A pair whose junctions fall between each other's
// is said, as advice. The pairs come from a spatial index of its own, its
// reach widened to half the longest segment.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "check/deck_check_state.h"
#include "check/segment_math.h"
#include "check/spatial_index.h"

constexpr double kCloseSegments = 0.25;  // the axes' distance, of the shorter segment
constexpr double kParallel = 1e-2;       // |a x b| / (|a| |b|): under a degree
constexpr double kLinedUp = kNearFactor;  // a junction's offset, of the shorter segment

static FindingWire name(const DeckCheck& check, uint64_t w, uint64_t k) {
  uint64_t n = check.store.deck[w].first_segment + (k - check.store.wire[w].first_node);
  return deck_finding_wire(check, w, n, n);
}

// Whether an end of segment s falls inside segment t, along t, away from
// t's own ends.
static bool end_inside(const GeometryStore& store, uint64_t s, uint64_t t, double lt,
                       double tolerance) {
  double d[3];
  for (int k = 0; k < 3; k++) d[k] = (store.node[t + 1][k] - store.node[t][k]) / lt;
  for (int e = 0; e < 2; e++) {
    double from[3];
    for (int k = 0; k < 3; k++) from[k] = store.node[s + e][k] - store.node[t][k];
    double along = dot(from, d);
    if (along > tolerance && along < lt - tolerance) return true;
  }
  return false;
}

// Segments s and t of two wires: parallel, close, side by side, and out of
// step.
static bool out_of_step(const GeometryStore& store, uint64_t s, uint64_t t, double* gap) {
  double ls = distance(store.node[s], store.node[s + 1]);
  double lt = distance(store.node[t], store.node[t + 1]);
  double a[3], b[3], c[3];
  for (int k = 0; k < 3; k++) {
    a[k] = store.node[s + 1][k] - store.node[s][k];
    b[k] = store.node[t + 1][k] - store.node[t][k];
  }
  cross(a, b, c);
  if (std::sqrt(dot(c, c)) > kParallel * ls * lt) return false;
  double shorter = std::min(ls, lt);
  double u, v;
  *gap = segment_gap(store.node[s], store.node[s + 1], store.node[t], store.node[t + 1], &u, &v);
  double radii = store.radius[s] + store.radius[t];
  // Closer than their radii is the surfaces' finding; joined, the junction's.
  if (!(*gap < kCloseSegments * shorter) || *gap < radii) return false;
  double tolerance = kLinedUp * shorter;
  return end_inside(store, s, t, lt, tolerance) || end_inside(store, t, s, ls, tolerance);
}

void deck_parallel_rules(DeckCheck& check) {
  GeometryStore& store = check.store;
  if (store.skip != kGeometryKept || store.wires != check.wire_count) return;
  double longest = check.longest;
  SpatialIndex index;
  if (!spatial_index_build(index, store, kCloseSegments * longest / 2, *check.setup.end)) {
    spatial_index_close(index);
    return;  // advice only: not said when the memory is refused
  }
  DeckGroup held;
  memset(&held, 0, sizeof held);
  NeighbourQuery query;
  for (uint64_t w = 0; w < store.wires; w++) {
    uint64_t last = wire_end_node(store, w);
    query.own_low = store.wire[w].first_node;
    query.own_high = last;
    for (uint64_t s = store.wire[w].first_node; s < last; s++) {
      if (!usable_segment(store, s)) continue;
      query.segment = s;
      reach_of(query.reach, store.node[s], store.node[s + 1], kCloseSegments * longest / 2);
      size_t count = 0;
      bool crowded = false;
      const uint64_t* found = indexed_neighbours(&index, store, query, &count, &crowded);
      for (size_t i = 0; i < count; i++) {
        uint64_t t = found[i];
        double gap;
        if (!out_of_step(store, s, t, &gap)) continue;
        // Said at the later wire.
        uint64_t wt = wire_of_node(store, t);
        uint64_t at = wt > w ? t : s, other = at == t ? s : t;
        uint64_t wa = wt > w ? wt : w, wo = wa == wt ? w : wt;
        long card = check.wires[wa].wire.card;
        Finding f = make_finding(kFindingDeckParallel, deck_card_place(*check.deck, card));
        f.wire = name(check, wa, at);
        f.other_wire = name(check, wo, other);
        f.value = gap;
        deck_note(check, held, f, card);
      }
    }
  }
  close_group(check.said, held.group);
  spatial_index_close(index);
}
