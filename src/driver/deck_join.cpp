#include "driver/deck_join.h"

#include "report/node_join.h"

constexpr uint64_t kFirstRoom = 4096;

// A join past the points the export's join holds, or that the system gave
// no memory to, is refused as the export's own would be.
[[noreturn]] static void fail_too_many(DeckJoin& join) { fail_join_too_many(*join.end); }

static void* taken(DeckJoin& join, ScratchRegion& region, size_t bytes) {
  if (!scratch_grow(region, bytes)) fail_too_many(join);
  region.used = 0;
  void* memory = scratch_take(region, bytes);
  if (memory == nullptr) fail_too_many(join);
  return memory;
}

static void make_room(DeckJoin& join, uint64_t room) {
  join.point = static_cast<double(*)[3]>(taken(join, join.point_region, room * sizeof(double[3])));
  join.set = static_cast<uint32_t*>(taken(join, join.set_region, room * sizeof(uint32_t)));
  join.room = room;
}

void deck_join_open(DeckJoin& join, RunEnd& end) {
  join.end = &end;
  join.count = 0;
  join.wires = 0;
  scratch_open(join.point_region, 0, end);
  scratch_open(join.set_region, 0, end);
  scratch_open(join.wire_region, 0, end);
  make_room(join, kFirstRoom);
  join.wire_first = static_cast<uint64_t*>(taken(join, join.wire_region, kFirstRoom * sizeof(uint64_t)));
  join.wire_room = kFirstRoom;
  deck_connections_open(join.connections, end);
}

void deck_join_close(DeckJoin& join) {
  deck_connections_close(join.connections);
  scratch_close(join.point_region);
  scratch_close(join.set_region);
  scratch_close(join.wire_region);
}

void sink_wire_start(DeckJoinCollect& sink, const WireCopy&) {
  DeckJoin& join = *sink.join;
  if (join.wires == join.wire_room) {
    join.wire_room *= 2;
    join.wire_first = static_cast<uint64_t*>(
        taken(join, join.wire_region, join.wire_room * sizeof(uint64_t)));
  }
  join.wire_first[join.wires++] = join.count;
}

void sink_node(DeckJoinCollect& sink, const WireCopy&, double x, double y, double z, int16_t) {
  DeckJoin& join = *sink.join;
  uint64_t k = join.count;
  if (k >= kJoinMaxPoints) fail_too_many(join);
  if (k == join.room) make_room(join, 2 * join.room);
  join.point[k][0] = x;
  join.point[k][1] = y;
  join.point[k][2] = z;
  join.set[k] = static_cast<uint32_t>(k);
  join.count = k + 1;
}

static uint32_t root_of(DeckJoin& join, uint32_t k) {
  while (join.set[k] != k) {
    join.set[k] = join.set[join.set[k]];  // halving the path
    k = join.set[k];
  }
  return k;
}

// The set with the lower first node takes the other: a set's point is its
// first node's, the one an export meets first.
static void unite(DeckJoin& join, uint64_t a, uint64_t b) {
  uint32_t ra = root_of(join, static_cast<uint32_t>(a));
  uint32_t rb = root_of(join, static_cast<uint32_t>(b));
  if (ra < rb) join.set[rb] = ra;
  if (rb < ra) join.set[ra] = rb;
}

// The node at end e (0: end 1, 1: end 2) of segment s, from 0, of wire w:
// a wire of n segments has n + 1 nodes, so each wire before it adds one.
static uint64_t node_of(uint64_t s, int e, uint64_t w) { return s + static_cast<uint64_t>(e) + w; }

// The wire, from 0, that holds segment s (from 0): the last whose first
// node is at most s + its own index.
static uint64_t wire_of(const DeckJoin& join, uint64_t s) {
  uint64_t low = 0, high = join.wires;  // the wire is in [low, high)
  while (high - low > 1) {
    uint64_t middle = low + (high - low) / 2;
    // Wire m's first segment is its first node less one for each wire before it.
    if (join.wire_first[middle] - middle <= s) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low;
}

void deck_join_connect(DeckJoin& join, const DeckStructure& structure) {
  DeckProblem problem;
  if (!deck_connect(join.connections, structure, &problem)) fail_too_many(join);
  const DeckConnections& c = join.connections;
  uint64_t w = 0;
  for (uint64_t s = 0; s < c.segments; s++) {
    while (w + 1 < join.wires && join.wire_first[w + 1] - (w + 1) <= s) w++;
    for (int e = 0; e < 2; e++) {
      int64_t link = c.link[s][e];
      // 0: a free end; its own segment: an end on the ground; past the
      // segments: a surface patch, which has no node of the mesh.
      uint64_t named = static_cast<uint64_t>(link < 0 ? -link : link);
      if (named == 0 || named == s + 1 || named > c.segments) continue;
      uint64_t j = named - 1;
      // I- names end 2 of j by j, end 1 by -j; I+ the other way round.
      int other = (e == 0) == (link > 0) ? 1 : 0;
      unite(join, node_of(s, e, w), node_of(j, other, wire_of(join, j)));
    }
  }
}

const double* deck_join_point(DeckJoin& join, uint64_t k) {
  return join.point[root_of(join, static_cast<uint32_t>(k))];
}
