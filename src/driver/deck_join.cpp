#include "driver/deck_join.h"

#include <cmath>
#include <cstring>

#include "report/node_join.h"

// Exponents of two a reach can have: doubles' least is 2^-1074, their
// greatest below 2^1024.
constexpr int kDeckJoinLowest = -1075;
constexpr int kDeckJoinSides = 34 * 64;
static_assert(kDeckJoinLowest + kDeckJoinSides > 1025, "every double's exponent has its bit");

constexpr uint64_t kFirstRoom = 4096;
// Where an owner's end mark is.
constexpr uint32_t kWireEnd = 1;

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
  join.reach = static_cast<double*>(taken(join, join.reach_region, room * sizeof(double)));
  join.set = static_cast<uint32_t*>(taken(join, join.set_region, room * sizeof(uint32_t)));
  join.next = static_cast<uint32_t*>(taken(join, join.next_region, room * sizeof(uint32_t)));
  join.owner = static_cast<uint32_t*>(taken(join, join.owner_region, room * sizeof(uint32_t)));
  join.room = room;
}

void deck_join_open(DeckJoin& join, RunEnd& end) {
  join.end = &end;
  join.count = 0;
  join.wire = 0;
  join.cube = nullptr;
  join.cube_slots = 0;
  memset(join.sides, 0, sizeof join.sides);
  scratch_open(join.point_region, 0, end);
  scratch_open(join.reach_region, 0, end);
  scratch_open(join.set_region, 0, end);
  scratch_open(join.next_region, 0, end);
  scratch_open(join.owner_region, 0, end);
  scratch_open(join.cube_region, 0, end);
  make_room(join, kFirstRoom);
}

void deck_join_close(DeckJoin& join) {
  scratch_close(join.point_region);
  scratch_close(join.reach_region);
  scratch_close(join.set_region);
  scratch_close(join.next_region);
  scratch_close(join.owner_region);
  scratch_close(join.cube_region);
}

void deck_join_add(DeckJoin& join, double x, double y, double z, double length) {
  uint64_t k = join.count;
  if (k >= kJoinMaxPoints) fail_too_many(join);
  if (k == join.room) make_room(join, 2 * join.room);
  join.point[k][0] = x;
  join.point[k][1] = y;
  join.point[k][2] = z;
  join.set[k] = static_cast<uint32_t>(k);
  join.next[k] = kDeckJoinNone;
  bool first = length < 0;
  join.owner[k] = static_cast<uint32_t>(2 * join.wire) | (first ? kWireEnd : 0);
  // The segment before this node is its own and the node before's.
  join.reach[k] = first ? 0 : length;
  if (!first && join.reach[k - 1] < length) join.reach[k - 1] = length;
  join.count = k + 1;
}

void deck_join_wire_end(DeckJoin& join) {
  if (join.count > 0) join.owner[join.count - 1] |= kWireEnd;
  join.wire++;
}

void sink_node(DeckJoinCollect& sink, const WireCopy&, double x, double y, double z, int16_t) {
  double length = -1;  // a wire's first node
  if (sink.has_node) {
    double dx = x - sink.last[0], dy = y - sink.last[1], dz = z - sink.last[2];
    length = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  deck_join_add(*sink.join, x, y, z, length);
  sink.last[0] = x;
  sink.last[1] = y;
  sink.last[2] = z;
  sink.has_node = true;
}

// A cube's side is at least 2^kSideOver times its nodes' reach: a node's
// reach about it then mostly stays inside one cube, and the cubes of any
// grid within a node's reach are at most two a way.
constexpr int kSideOver = 4;

// The side of the grid a node of this reach goes to, as its exponent of
// two: the least power of two at least the reach, 2^kSideOver times over.
static int side_of(double reach) {
  int exponent;
  double fraction = std::frexp(reach, &exponent);  // reach = fraction 2^exponent, fraction in [0.5, 1)
  return (fraction == 0.5 ? exponent - 1 : exponent) + kSideOver;
}

// The cube of point p in the grid of side 2^side; a point too far out
// for its cube's number shares the outermost cube.
struct Cube {
  int64_t at[3];
};

static Cube cube_of(const double* p, int side) {
  Cube cube;
  for (int axis = 0; axis < 3; axis++) {
    double q = std::floor(std::ldexp(p[axis], -side));
    cube.at[axis] = q > 1e18 ? static_cast<int64_t>(1e18) : q < -1e18 ? static_cast<int64_t>(-1e18)
                                                                      : static_cast<int64_t>(q);
  }
  return cube;
}

// A 64-bit mix of the cube and its side; 0 is kept for an empty slot.
static uint64_t cube_key(const Cube& cube, int side) {
  uint64_t h = static_cast<uint64_t>(side - kDeckJoinLowest) * 0x9e3779b97f4a7c15ull;
  for (int axis = 0; axis < 3; axis++) {
    h ^= static_cast<uint64_t>(cube.at[axis]) + 0x632be59bd9b4e019ull + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 29;
  }
  return h == 0 ? 1 : h;
}

// The slot of the key: its own, or the empty one where it would go.
static uint64_t* cube_slot(DeckJoin& join, uint64_t key) {
  uint64_t mask = join.cube_slots - 1;
  for (uint64_t at = key & mask;; at = (at + 1) & mask) {
    uint64_t* slot = join.cube + 2 * at;
    if (slot[0] == key || slot[0] == 0) return slot;
  }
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
static void unite(DeckJoin& join, uint32_t a, uint32_t b) {
  a = root_of(join, a);
  b = root_of(join, b);
  if (a < b) join.set[b] = a;
  if (b < a) join.set[a] = b;
}

// Whether the solver joins nodes a and b: two nodes of one wire only
// where one of them ends it.
static bool joined(const DeckJoin& join, uint32_t a, uint32_t b) {
  uint32_t oa = join.owner[a], ob = join.owner[b];
  if ((oa >> 1) == (ob >> 1) && ((oa | ob) & kWireEnd) == 0) return false;
  const double* p = join.point[a];
  const double* q = join.point[b];
  double gap = std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]) + std::fabs(p[2] - q[2]);
  double reach = join.reach[a] < join.reach[b] ? join.reach[a] : join.reach[b];
  return gap <= reach;
}

void deck_join_connect(DeckJoin& join) {
  // The reaches, the grids' sides, and every node into its cube.
  uint64_t slots = 16;
  while (slots < 2 * join.count) slots *= 2;
  join.cube_slots = slots;
  join.cube = static_cast<uint64_t*>(taken(join, join.cube_region, 2 * slots * sizeof(uint64_t)));
  memset(join.cube, 0, 2 * slots * sizeof(uint64_t));
  for (uint64_t k = 0; k < join.count; k++) {
    double reach = 1e-3 * join.reach[k];
    join.reach[k] = reach;
    if (!(reach > 0) || !std::isfinite(reach)) continue;
    int side = side_of(reach);
    join.sides[(side - kDeckJoinLowest) / 64] |= uint64_t{1} << ((side - kDeckJoinLowest) % 64);
    uint64_t key = cube_key(cube_of(join.point[k], side), side);
    uint64_t* slot = cube_slot(join, key);
    if (slot[0] != 0) join.next[k] = static_cast<uint32_t>(slot[1]);
    slot[0] = key;
    slot[1] = k;
  }
  // Each node against the nodes of the cubes within its reach in every
  // grid. A pair is joined within the lesser of the two reaches, so the
  // node's own bounds the search, and so does the grid's: its nodes'
  // reaches are at most its side over 2^kSideOver.
  for (uint64_t k = 0; k < join.count; k++) {
    double reach = join.reach[k];
    if (!(reach > 0) || !std::isfinite(reach)) continue;
    const double* p = join.point[k];
    for (int word = 0; word < 34; word++) {
      for (uint64_t bits = join.sides[word]; bits != 0; bits &= bits - 1) {
        int side = word * 64 + __builtin_ctzll(bits) + kDeckJoinLowest;
        double r = std::fmin(reach, std::ldexp(1.0, side - kSideOver));
        const double low_point[3] = {p[0] - r, p[1] - r, p[2] - r};
        const double high_point[3] = {p[0] + r, p[1] + r, p[2] + r};
        Cube low = cube_of(low_point, side);
        Cube high = cube_of(high_point, side);
        Cube near;
        for (near.at[0] = low.at[0]; near.at[0] <= high.at[0]; near.at[0]++) {
          for (near.at[1] = low.at[1]; near.at[1] <= high.at[1]; near.at[1]++) {
            for (near.at[2] = low.at[2]; near.at[2] <= high.at[2]; near.at[2]++) {
              uint64_t* slot = cube_slot(join, cube_key(near, side));
              if (slot[0] == 0) continue;
              for (uint32_t b = static_cast<uint32_t>(slot[1]); b != kDeckJoinNone;
                   b = join.next[b]) {
                if (b != k && joined(join, static_cast<uint32_t>(k), b)) {
                  unite(join, static_cast<uint32_t>(k), b);
                }
              }
            }
          }
        }
      }
    }
  }
}

const double* deck_join_point(DeckJoin& join, uint64_t k) {
  return join.point[root_of(join, static_cast<uint32_t>(k))];
}
