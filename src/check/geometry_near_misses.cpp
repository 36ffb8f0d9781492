#include "check/geometry_near_misses.h"

#include <algorithm>

#include "check/joints.h"

// A place: the root of its joined nodes, and the wire ends among them.
struct MissPlace {
  uint32_t root;
  uint32_t ends;
};

// A near miss as the pairing sorts it: its two places (low <= high),
// whether it is said from the place that moved, and its finding.
struct MissPair {
  uint32_t low;
  uint32_t high;
  uint32_t from_moved;
  uint32_t item;
};

static MissPlace* place_of(MissPlace* places, size_t count, uint32_t root) {
  MissPlace* found = std::lower_bound(places, places + count, root,
                                      [](const MissPlace& p, uint32_t r) { return p.root < r; });
  return found != places + count && found->root == root ? found : nullptr;
}

// The places the near misses name, each with the wire ends joined there.
static size_t gather_places(GeometryStore& store, const GeometryFindingList& list,
                            MissPlace* places) {
  size_t count = 0;
  for (size_t i = 0; i < list.count; i++) {
    const GeometryFinding& f = list.items[i];
    if (f.kind != kNearMiss) continue;
    places[count++] = MissPlace{joint_root(store, f.node), 0};
    places[count++] = MissPlace{joint_root(store, f.other), 0};
  }
  std::sort(places, places + count,
            [](const MissPlace& a, const MissPlace& b) { return a.root < b.root; });
  count = static_cast<size_t>(
      std::unique(places, places + count,
                  [](const MissPlace& a, const MissPlace& b) { return a.root == b.root; }) -
      places);
  for (uint64_t w = 0; w < store.wires; w++) {
    uint64_t ends[2] = {store.wire[w].first_node, wire_end_node(store, w)};
    for (uint64_t node : ends) {
      MissPlace* place = place_of(places, count, joint_root(store, node));
      if (place != nullptr) place->ends++;
    }
  }
  return count;
}

// Turns the finding round to be said from its other node, an end.
static void said_from_other(const GeometryStore& store, GeometryFinding& f) {
  uint32_t node = f.other;
  f.other = f.node;
  f.node = node;
  uint64_t w = wire_of_node(store, node);
  f.wire = static_cast<uint32_t>(w);
  f.place = store.wire[w].place;
  f.end = static_cast<uint8_t>(end_of(store, node));
}

void pair_near_misses(GeometryStore& store, GeometryFindingList& list, RunEnd& end) {
  size_t misses = 0;
  for (size_t i = 0; i < list.count; i++) misses += list.items[i].kind == kNearMiss;
  if (misses == 0) return;
  ScratchRegion region;
  scratch_open(region, 0, end);
  if (!scratch_grow(region, misses * (2 * sizeof(MissPlace) + sizeof(MissPair)) + 32)) {
    scratch_close(region);
    return;
  }
  MissPlace* places = static_cast<MissPlace*>(scratch_take(region, 2 * misses * sizeof(MissPlace)));
  MissPair* pairs = static_cast<MissPair*>(scratch_take(region, misses * sizeof(MissPair)));
  size_t place_count = gather_places(store, list, places);
  size_t count = 0;
  for (size_t i = 0; i < list.count; i++) {
    GeometryFinding& f = list.items[i];
    if (f.kind != kNearMiss) continue;
    uint32_t own = joint_root(store, f.node), other = joint_root(store, f.other);
    uint32_t own_ends = place_of(places, place_count, own)->ends;
    uint32_t other_ends = place_of(places, place_count, other)->ends;
    // The place that moved has an end to say it from.
    bool other_moved = other_ends > 0 && (other_ends < own_ends ||
                                          (other_ends == own_ends && other > own));
    bool from_moved = !other_moved;
    if (other_moved && end_of(store, f.other) >= 0) {
      said_from_other(store, f);
      from_moved = true;
    }
    pairs[count++] = MissPair{std::min(own, other), std::max(own, other), from_moved ? 1u : 0u,
                              static_cast<uint32_t>(i)};
  }
  const GeometryFinding* items = list.items;
  std::sort(pairs, pairs + count, [items](const MissPair& a, const MissPair& b) {
    if (a.low != b.low) return a.low < b.low;
    if (a.high != b.high) return a.high < b.high;
    if (a.from_moved != b.from_moved) return a.from_moved > b.from_moved;
    const GeometryFinding& x = items[a.item];
    const GeometryFinding& y = items[b.item];
    if (x.node != y.node) return x.node < y.node;
    if (x.value != y.value) return x.value < y.value;
    return x.other < y.other;
  });
  // The first of each two places is said; the others are dropped, marked
  // by a count of 0.
  for (size_t k = 1; k < count; k++) {
    if (pairs[k].low == pairs[k - 1].low && pairs[k].high == pairs[k - 1].high) {
      list.items[pairs[k].item].count = 0;
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < list.count; i++) {
    if (list.items[i].kind == kNearMiss && list.items[i].count == 0) continue;
    list.items[kept++] = list.items[i];
  }
  list.count = kept;
  scratch_close(region);
}
