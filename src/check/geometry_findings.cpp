// A model check's geometric findings, over all copies at once: where wire
// ends nearly meet, an end lands on a segment between its nodes, segments
// cross, overlap or lie closer than their radii allow (of two wires, or
// of one wire two spans or more apart), and whole wires repeat; then the
// junctions, free ends and connected parts for the summary.
//
// Two segment ends are joined as the solver joins them: when
// |dx|+|dy|+|dz| is at most 0.001 times the segment's length. The solver
// asks it from each end's own segment, so between segments of different
// lengths two ends can be joined from one side only; the check calls them
// joined when both sides are.
//
// Neighbours come from a spatial index, never from all pairs: each
// segment sits once in a grid cell of its midpoint, in the level of cells
// at least as large as the segment (cells of 2^k, by the length's binary
// exponent). A pair is looked at from the segment of the lower level (or
// the lower index within one level), in the cells its reach covers at
// that level and above. The index takes 8 bytes a segment, sorted by a
// radix sort through the directory's bytes; its keys put the cells of a
// block of 4 x 4 x 4 together, and a hash directory beside it (4 bytes a
// slot, sized from what the store leaves of the memory budget) finds a
// block's first entry without a search over the whole index. A segment
// with few neighbours reads the blocks of its reach once; in a crowd the
// cells are read one by one in a fixed order, as the first 32 neighbours
// in it are the ones compared.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "check/check_observer.h"
#include "check/finding_line.h"
#include "check/geometry_finding.h"
#include "check/model_check.h"

constexpr double kJoinFactor = 1e-3;  // the solver's: of a segment's length
constexpr double kNearFactor = 0.1;   // a near miss: of the shorter segment's length
constexpr int kLevels = 64;
constexpr int kCellBits = 11;  // a cell's coordinate on each axis, wrapped
constexpr int kNodeBits = 25;
constexpr uint64_t kNodeMask = (1ull << kNodeBits) - 1;
constexpr long kMaxCellsPerAxis = 1L << kCellBits;
constexpr size_t kMaxFindings = 1 << 16;  // kept to be said; more are counted
// Segments a segment is compared with at most: a crowd (copies packed
// closer than their length) would otherwise cost the square of its size.
constexpr unsigned kMaxNeighbours = 32;


// The cells looked up last, by the low 3 bits of each coordinate: the
// cells a segment looks at, and most of those of the next segment along
// its wire, each have a place of their own.
constexpr int kMemoBits = 3;
constexpr int kMemoCells = 1 << (3 * kMemoBits);
constexpr uint64_t kNoCell = ~uint64_t{0};  // above every cell key

struct CellMemo {
  uint64_t cell;
  const uint64_t* entry;  // its first entry, or null: empty
};

struct Geometry {
  CheckObserver* check;
  GeometryStore* store;
  double radius;
  int base;  // the binary exponent of level 0's cells
  double size[kLevels];  // each level's cell size, 2^(base + level)
  uint64_t levels_used;  // bit l: some segment is indexed at level l
  uint64_t* index;
  uint64_t entries;
  uint32_t* slots;  // the directory, or null: then a binary search
  uint64_t slot_mask;
  int slot_bits;
  CellMemo memo[kMemoCells];
  CellMemo block_memo[kMemoCells];  // by the low bits of a block's coordinates
  uint64_t wire_hint;  // the wire of the last neighbour found
  unsigned quick_rest;  // segments to go before the quick way is tried again
  GeometryFinding* findings;
  size_t finding_count;
  unsigned long long crowded;  // segments whose neighbours were not all looked at
  uint64_t first_crowded;
};

// --- Wires and segments ---

// The wire of neighbour t: a cell's neighbours come in the order of their
// nodes, often of consecutive wires, so a few steps on from the last one
// found usually reach it.
static uint64_t neighbour_wire(Geometry& g, uint64_t t) {
  const GeometryStore& store = *g.store;
  uint64_t w = g.wire_hint;
  if (store.wire[w].first_node <= t) {
    for (int step = 0; step < 4; step++) {
      if (w + 1 == store.wires || store.wire[w + 1].first_node > t) return g.wire_hint = w;
      w++;
    }
  }
  return g.wire_hint = wire_of_node(store, t);
}

// Node k starts a segment when the next node belongs to the same copy.
static bool starts_segment(const GeometryStore& store, uint64_t k) {
  return k + 1 < store.nodes && store.span[k + 1] != 0;
}

static double distance(const double* a, const double* b) {
  double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The solver's distance between two segment ends.
static double taxicab(const double* a, const double* b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

static double dot(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Closest points of segments PQ and RS: parameters u on PQ and v on RS.
static double segment_gap(const double* p, const double* q, const double* r, const double* s,
                          double* u_out, double* v_out) {
  double d1[3], d2[3], w[3];
  for (int a = 0; a < 3; a++) {
    d1[a] = q[a] - p[a];
    d2[a] = s[a] - r[a];
    w[a] = p[a] - r[a];
  }
  double a = dot(d1, d1), b = dot(d1, d2), c = dot(d2, d2), d = dot(d1, w), e = dot(d2, w);
  double denominator = a * c - b * b;
  double u = denominator > 1e-12 * a * c ? (b * e - c * d) / denominator : -d / a;
  u = std::clamp(u, 0.0, 1.0);
  // RS may be a single point (a wire end against a segment).
  double v = c > 0 ? (b * u + e) / c : 0;
  if (v < 0 || v > 1) {
    v = std::clamp(v, 0.0, 1.0);
    u = std::clamp((b * v - d) / a, 0.0, 1.0);
  }
  double point_a[3], point_b[3];
  for (int k = 0; k < 3; k++) {
    point_a[k] = p[k] + u * d1[k];
    point_b[k] = r[k] + v * d2[k];
  }
  *u_out = u;
  *v_out = v;
  return distance(point_a, point_b);
}

// --- The index ---

// frexp's exponent: read from the bits of a normal number (the library
// call was a tenth of the search), from frexp itself for the rest.
static int binary_exponent(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  int field = static_cast<int>(bits >> 52 & 0x7ff);
  if (field != 0 && field != 0x7ff) return field - 1022;
  int exponent;
  std::frexp(value, &exponent);
  return exponent;
}

static int level_of(const Geometry& g, double length) {
  int exponent = binary_exponent(length);  // length < 2^exponent
  int level = exponent - g.base;
  return level < 0 ? 0 : level;
}

static double cell_size(const Geometry& g, int level) { return g.size[level]; }

// A cell's key: its level, its block of 4 x 4 x 4 cells, then its place in
// the block (x, y, z), so that a block's cells are together in the index
// and next to each other on the z axis within it.
constexpr int kBlockBits = 2;
constexpr int kLocalBits = 3 * kBlockBits;
constexpr int kBlockCoordinateBits = kCellBits - kBlockBits;

static uint64_t cell_key(int level, long x, long y, long z) {
  constexpr uint64_t kMask = kMaxCellsPerAxis - 1;
  constexpr uint64_t kLow = (1u << kBlockBits) - 1;
  uint64_t ux = static_cast<uint64_t>(x) & kMask;
  uint64_t uy = static_cast<uint64_t>(y) & kMask;
  uint64_t uz = static_cast<uint64_t>(z) & kMask;
  return static_cast<uint64_t>(level) << (3 * kCellBits) |
         (ux >> kBlockBits) << (kLocalBits + 2 * kBlockCoordinateBits) |
         (uy >> kBlockBits) << (kLocalBits + kBlockCoordinateBits) |
         (uz >> kBlockBits) << kLocalBits | (ux & kLow) << (2 * kBlockBits) |
         (uy & kLow) << kBlockBits | (uz & kLow);
}

// Cells far beyond the wrapped range share it: they are told apart by the
// exact tests that follow, and the conversion stays defined.
static long cell_of(double coordinate, double size) {
  double cell = std::floor(coordinate / size);
  constexpr double kFarthest = 1e15;
  if (!(cell > -kFarthest)) cell = -kFarthest;
  if (cell > kFarthest) cell = kFarthest;
  return static_cast<long>(cell);
}

// What a segment's cell must hold: the segment itself and what lies near
// enough to it to be found (a surface within two radii), so that its
// neighbours are in the cells next to its own.
static double extent_of(const Geometry& g, double length) {
  return length > 2 * g.radius ? length : 2 * g.radius;
}

static bool usable(const double* a, const double* b) {
  for (int k = 0; k < 3; k++) {
    if (!std::isfinite(a[k]) || !std::isfinite(b[k])) return false;
  }
  return distance(a, b) > 0;
}

// The directory: open addressing over the blocks, each slot the position
// of a block's first entry with 7 bits of its hash beside it, so that most
// probes of an empty block or a collision end without reading the index.
constexpr uint32_t kEmptySlot = 0xffffffffu;
constexpr int kPositionBits = 24;  // entries are at most kGeometryMaxSegments
constexpr uint32_t kPositionMask = (1u << kPositionBits) - 1;
static_assert(kGeometryMaxSegments <= (uint64_t{1} << kPositionBits), "positions fit a slot");

static uint64_t cell_hash(uint64_t cell) { return cell * 0x9e3779b97f4a7c15ull; }

static uint32_t slot_tag(uint64_t hash, int bits) {
  return static_cast<uint32_t>(hash >> (64 - bits - 7) & 0x7f) << kPositionBits;
}

static uint64_t home_slot(const Geometry& g, uint64_t cell) {
  return cell_hash(cell) >> (64 - g.slot_bits);
}

// The bytes the store itself holds: what the directory may take is what
// is left of kGeometryBytesPerSegment a segment after it and the index.
static uint64_t store_bytes(const GeometryStore& store) {
  return store.nodes * (sizeof(double[3]) + sizeof(uint8_t) + sizeof(uint32_t)) +
         store.wires * sizeof(StoredWire) +
         store.places * sizeof(StoredPlace);
}

// Slots for a directory of that many blocks within the budget, at most
// half full (a linear probe then takes about 1.5 reads); 0: none fits
// well enough, and the index is searched instead.
static uint64_t directory_slots(uint64_t blocks, uint64_t budget_bytes) {
  uint64_t slots = 16;
  while (slots < 2 * blocks) slots *= 2;
  if (slots * sizeof(uint32_t) <= budget_bytes) return slots;
  // Three quarters full still probes in a few reads.
  if (4 * blocks <= 3 * (slots / 2) && slots / 2 * sizeof(uint32_t) <= budget_bytes) {
    return slots / 2;
  }
  return 0;
}

static uint64_t block_of(uint64_t entry) { return entry >> (kNodeBits + kLocalBits); }

static void build_directory(Geometry& g) {
  for (uint64_t i = 0; i <= g.slot_mask; i++) g.slots[i] = kEmptySlot;
  for (uint64_t i = 0; i < g.entries; i++) {
    uint64_t block = block_of(g.index[i]);
    if (i > 0 && block_of(g.index[i - 1]) == block) continue;
    uint64_t hash = cell_hash(block);
    uint64_t slot = home_slot(g, block);
    while (g.slots[slot] != kEmptySlot) slot = (slot + 1) & g.slot_mask;
    g.slots[slot] = slot_tag(hash, g.slot_bits) | static_cast<uint32_t>(i);
  }
}

// The first entry of a block, or null when it holds none.
static const uint64_t* find_block(const Geometry& g, uint64_t block) {
  uint64_t hash = cell_hash(block);
  uint32_t tag = slot_tag(hash, g.slot_bits);
  for (uint64_t slot = home_slot(g, block);; slot = (slot + 1) & g.slot_mask) {
    uint32_t value = g.slots[slot];
    if (value == kEmptySlot) return nullptr;
    if ((value & ~kPositionMask) != tag) continue;
    const uint64_t* entry = g.index + (value & kPositionMask);
    if (block_of(*entry) == block) return entry;
  }
}

// The first entry above key from entry on: a search that widens its step,
// as the entry is most often near.
static const uint64_t* first_after(const uint64_t* entry, const uint64_t* end, uint64_t key) {
  if (entry == end || *entry > key) return entry;
  uint64_t step = 1;
  const uint64_t* low = entry;  // *low <= key
  while (static_cast<uint64_t>(end - low) > step && low[step] <= key) {
    low += step;
    step *= 2;
  }
  const uint64_t* high = static_cast<uint64_t>(end - low) > step ? low + step + 1 : end;
  return std::upper_bound(low + 1, high, key);
}

// find_block, remembered for the blocks looked up last.
static const uint64_t* find_block_memo(Geometry& g, uint64_t block) {
  constexpr uint64_t kLow = (1u << kMemoBits) - 1;
  uint64_t place = (block >> (2 * kBlockCoordinateBits) & kLow) << (2 * kMemoBits) |
                   (block >> kBlockCoordinateBits & kLow) << kMemoBits | (block & kLow);
  CellMemo& memo = g.block_memo[place];
  if (memo.cell != block) memo = CellMemo{block, find_block(g, block)};
  return memo.entry;
}

// The first entry of a cell, or null when it holds none: its block's
// first entry (remembered for the blocks looked at last), then a short
// search within the block.
static const uint64_t* find_cell(Geometry& g, uint64_t cell) {
  const uint64_t* end = g.index + g.entries;
  const uint64_t* entry;
  if (g.slots == nullptr) {
    const uint64_t* begin = g.index;
    entry = std::lower_bound(begin, end, cell << kNodeBits);
  } else {
    const uint64_t* first = find_block_memo(g, cell >> kLocalBits);
    if (first == nullptr) return nullptr;
    entry = (cell << kNodeBits) == 0 ? first : first_after(first, end, (cell << kNodeBits) - 1);
  }
  return entry < end && (*entry >> kNodeBits) == cell ? entry : nullptr;
}

static const uint64_t* find_cell_memo(Geometry& g, uint64_t cell, long x, long y, long z) {
  constexpr long kLow = (1 << kMemoBits) - 1;
  uint64_t place = static_cast<uint64_t>((x & kLow) << (2 * kMemoBits) | (y & kLow) << kMemoBits |
                                         (z & kLow));
  CellMemo& memo = g.memo[place];
  if (memo.cell != cell) memo = CellMemo{cell, find_cell(g, cell)};
  return memo.entry;
}

// The index in order, by a stable sort on the cells' keys alone (its
// entries were made in node order, so within a cell they stay so): four
// passes of 10 bits over the 39 bits of a key, through buffer.
static void sort_index(uint64_t* index, uint64_t* buffer, uint64_t entries) {
  constexpr int kDigitBits = 10;
  constexpr uint64_t kDigits = 1u << kDigitBits;
  uint64_t* from = index;
  uint64_t* to = buffer;
  for (int pass = 0; pass < 4; pass++) {
    int shift = kNodeBits + pass * kDigitBits;
    uint64_t start[kDigits] = {};
    for (uint64_t i = 0; i < entries; i++) start[from[i] >> shift & (kDigits - 1)]++;
    uint64_t sum = 0;
    for (uint64_t& count : start) {
      uint64_t here = count;
      count = sum;
      sum += here;
    }
    for (uint64_t i = 0; i < entries; i++) to[start[from[i] >> shift & (kDigits - 1)]++] = from[i];
    uint64_t* swap = from;
    from = to;
    to = swap;
  }
}

static bool build_index(Geometry& g, ScratchRegion& region) {
  const GeometryStore& store = *g.store;
  int top = -100000;
  for (uint64_t k = 0; k < store.nodes; k++) {
    if (!starts_segment(store, k) || !usable(store.node[k], store.node[k + 1])) continue;
    int exponent = binary_exponent(extent_of(g, distance(store.node[k], store.node[k + 1])));
    top = exponent > top ? exponent : top;
  }
  g.base = top - (kLevels - 1);
  for (int level = 0; level < kLevels; level++) g.size[level] = std::ldexp(1.0, g.base + level);
  uint64_t budget = kGeometryBytesPerSegment * store.segments;
  uint64_t index_bytes = store.segments * sizeof(uint64_t);
  uint64_t spare = budget > store_bytes(store) + index_bytes
                       ? budget - store_bytes(store) - index_bytes
                       : 0;
  // The directory's share is reserved with the index: the sort's buffer
  // first, then the directory in the same bytes; pages never touched cost
  // nothing.
  scratch_open(region, index_bytes + spare + 32, *g.check->model->end);
  g.index = static_cast<uint64_t*>(scratch_take(region, index_bytes));
  g.slots = nullptr;
  if (store.segments != 0 && g.index == nullptr) return false;
  void* spare_bytes = spare != 0 ? scratch_take(region, spare) : nullptr;
  g.entries = 0;
  g.levels_used = 0;
  for (CellMemo& memo : g.memo) memo = CellMemo{kNoCell, nullptr};
  for (CellMemo& memo : g.block_memo) memo = CellMemo{kNoCell, nullptr};
  g.wire_hint = 0;
  g.quick_rest = 0;
  for (uint64_t k = 0; k < store.nodes; k++) {
    const double* a = store.node[k];
    if (!starts_segment(store, k) || !usable(a, store.node[k + 1])) continue;
    const double* b = store.node[k + 1];
    int level = level_of(g, extent_of(g, distance(a, b)));
    g.levels_used |= uint64_t{1} << level;
    double size = cell_size(g, level);
    uint64_t key = cell_key(level, cell_of((a[0] + b[0]) / 2, size),
                            cell_of((a[1] + b[1]) / 2, size), cell_of((a[2] + b[2]) / 2, size));
    g.index[g.entries++] = key << kNodeBits | k;
  }
  if (spare_bytes != nullptr && spare >= g.entries * sizeof(uint64_t)) {
    sort_index(g.index, static_cast<uint64_t*>(spare_bytes), g.entries);
  } else {
    std::sort(g.index, g.index + g.entries);
  }
  uint64_t blocks = 0;
  for (uint64_t i = 0; i < g.entries; i++) {
    if (i == 0 || block_of(g.index[i - 1]) != block_of(g.index[i])) blocks++;
  }
  uint64_t slots = directory_slots(blocks, spare);
  if (slots != 0) g.slots = static_cast<uint32_t*>(spare_bytes);
  if (g.slots != nullptr) {
    g.slot_mask = slots - 1;
    g.slot_bits = 0;
    while ((uint64_t{1} << g.slot_bits) < slots) g.slot_bits++;
    build_directory(g);
  }
  return true;
}

// --- Findings and joints ---

static void note(Geometry& g, GeometryKind kind, uint64_t wire, uint64_t node, uint64_t other,
                 int end, double value) {
  if (g.finding_count == kMaxFindings) return;  // the rest are not kept
  g.findings[g.finding_count++] =
      GeometryFinding{g.store->wire[wire].place, static_cast<uint32_t>(wire),
                      static_cast<uint32_t>(node), static_cast<uint32_t>(other),
                      static_cast<uint8_t>(kind), static_cast<uint8_t>(end), value};
}

// The joints: a union-find over nodes, so that a junction is one place
// however many ends and nodes the solver joins there. Node numbers take
// 25 bits; the two top bits mark a root once it is counted.
constexpr uint32_t kJointNode = (1u << 25) - 1;
constexpr uint32_t kJunctionCounted = 1u << 31;
constexpr uint32_t kPartCounted = 1u << 30;
static_assert(kGeometryMaxSegments / 2 * 3 <= kJointNode, "node numbers fit a joint");

static uint32_t root(GeometryStore& store, uint32_t k) {
  uint32_t* joint = store.joint;
  while ((joint[k] & kJointNode) != k) {
    uint32_t up = joint[k] & kJointNode;
    joint[k] = (joint[k] & ~kJointNode) | (joint[up] & kJointNode);
    k = up;
  }
  return k;
}

static void unite(GeometryStore& store, uint64_t a, uint64_t b) {
  uint32_t ra = root(store, static_cast<uint32_t>(a));
  uint32_t rb = root(store, static_cast<uint32_t>(b));
  if (ra == rb) return;
  uint32_t low = ra < rb ? ra : rb;
  uint32_t high = ra < rb ? rb : ra;
  store.joint[high] = (store.joint[high] & ~kJointNode) | low;
}

// Which end of its wire node k is: 0 the first, 1 the last, -1 neither.
// A copy's first node ends no span, so the wire itself need not be found.
static int end_of(const GeometryStore& store, uint64_t k) {
  if (store.span[k] == 0) return 0;
  if (k + 1 == store.nodes || store.span[k + 1] == 0) return 1;
  return -1;
}

// Node a (end ea of wire wa, or -1) joined to node b of wire wb.
static void join(Geometry& g, uint64_t a, uint64_t wa, int ea, uint64_t b, uint64_t wb, int eb) {
  GeometryStore& store = *g.store;
  unite(store, a, b);
  if (ea >= 0) store.wire[wa].flags |= kEndJoined[ea];
  if (eb >= 0) store.wire[wb].flags |= kEndJoined[eb];
}

// Segment s (nodes s, s+1 of wire ws) against segment t of wire wt, wt
// later than ws in the run: what is found is said at wt. ls, lt: their
// lengths. own: two segments of one wire (t the later), whose nodes are
// neither joined nor a near miss here.
static void look_at_pair(Geometry& g, uint64_t ws, uint64_t s, double ls, uint64_t wt,
                         uint64_t t, double lt, bool own) {
  GeometryStore& store = *g.store;
  const double* a[2] = {store.node[s], store.node[s + 1]};
  const double* b[2] = {store.node[t], store.node[t + 1]};
  double shorter = ls < lt ? ls : lt;
  double longer = ls < lt ? lt : ls;
  int ends_s[2] = {end_of(store, s), end_of(store, s + 1)};
  int ends_t[2] = {end_of(store, t), end_of(store, t + 1)};
  if (g.finding_count == kMaxFindings) {
    // No more findings are kept: only the joints are still to be known.
    if (own) return;
    for (int i = 0; i < 2; i++) {
      for (int j = 0; j < 2; j++) {
        if (taxicab(a[i], b[j]) <= kJoinFactor * shorter) {
          join(g, s + i, ws, ends_s[i], t + j, wt, ends_t[j]);
        }
      }
    }
    return;
  }
  bool joined = false;
  bool close_nodes = false;
  for (int i = 0; i < 2; i++) {
    for (int j = 0; j < 2; j++) {
      double node_gap = taxicab(a[i], b[j]);
      if (own) {
        // Nodes of one wire close together are the solver's to join, or
        // its own ends' (look_at_own_ends): no joint or near miss here.
        if (node_gap <= kNearFactor * shorter) close_nodes = true;
        continue;
      }
      int end_s = ends_s[i];
      int end_t = ends_t[j];
      if (node_gap <= kJoinFactor * shorter) {
        joined = true;
        join(g, s + i, ws, end_s, t + j, wt, end_t);
        if (longer > 5 * shorter) note(g, kJunctionStep, wt, t, s, -1, lt);
      } else if (node_gap <= kJoinFactor * longer) {
        close_nodes = true;
        note(g, kOneSided, wt, t + j, s + i, -1, node_gap);
      } else if (node_gap <= kNearFactor * shorter && (end_s >= 0 || end_t >= 0)) {
        close_nodes = true;
        if (end_t >= 0) {
          note(g, kNearMiss, wt, t + j, s + i, end_t, node_gap);
        } else {
          note(g, kNearMiss, ws, s + i, t + j, end_s, node_gap);
        }
      }
    }
  }
  // Collinear and overlapping over more than a joint's width, joined or
  // not: the two carry one current twice.
  double d1[3], d2[3], from[2][3];
  for (int k = 0; k < 3; k++) {
    d1[k] = a[1][k] - a[0][k];
    d2[k] = b[1][k] - b[0][k];
    from[0][k] = b[0][k] - a[0][k];
    from[1][k] = b[1][k] - a[0][k];
  }
  double cross[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                     d1[0] * d2[1] - d1[1] * d2[0]};
  double u, v;
  double gap = segment_gap(a[0], a[1], b[0], b[1], &u, &v);
  if (std::sqrt(dot(cross, cross)) <= 1e-9 * ls * lt && gap <= kJoinFactor * shorter) {
    double t0 = dot(from[0], d1) / (ls * ls), t1 = dot(from[1], d1) / (ls * ls);
    double low = std::max(0.0, std::min(t0, t1)), high = std::min(1.0, std::max(t0, t1));
    if ((high - low) * ls > kJoinFactor * shorter) {
      note(g, kOverlap, wt, t, s, -1, 0);
      return;
    }
  }
  if (joined || close_nodes) return;
  // A wire end on the other segment, between its nodes.
  for (int i = 0; i < 2; i++) {
    int end_t = ends_t[i];
    double uu, vv;
    if (end_t >= 0) {
      double end_gap = segment_gap(a[0], a[1], b[i], b[i], &uu, &vv);
      if (end_gap <= kNearFactor * shorter && uu > 0 && uu < 1) {
        note(g, kOnSegment, wt, t + i, s, end_t, end_gap);
        return;
      }
    }
    int end_s = ends_s[i];
    if (end_s >= 0) {
      double end_gap = segment_gap(b[0], b[1], a[i], a[i], &uu, &vv);
      if (end_gap <= kNearFactor * shorter && uu > 0 && uu < 1) {
        note(g, kOnSegment, ws, s + i, t, end_s, end_gap);
        return;
      }
    }
  }
  if (gap <= kJoinFactor * shorter) {
    note(g, kCrossing, wt, t, s, -1, gap);
    return;
  }
  if (g.radius > 0 && gap < 2 * g.radius) note(g, kSurface, wt, t, s, -1, gap);
}

// A wire's last node against its first, which the neighbour search does
// not join or measure (within one wire it looks only for crossings,
// ends between nodes, overlaps and surfaces): a loop that was meant to
// close and does not, or closes from one side only.
static void look_at_own_ends(Geometry& g, uint64_t w) {
  const GeometryStore& store = *g.store;
  uint64_t first = store.wire[w].first_node;
  uint64_t last = wire_end_node(store, w);
  if (last - first < 3) return;  // first and last segments meet at a node
  double l0 = distance(store.node[first], store.node[first + 1]);
  double l1 = distance(store.node[last - 1], store.node[last]);
  double shorter = std::min(l0, l1), longer = std::max(l0, l1);
  double gap = taxicab(store.node[first], store.node[last]);
  if (gap <= kJoinFactor * shorter) return;  // a closed loop
  if (gap <= kJoinFactor * longer) {
    note(g, kOneSided, w, last, first, -1, gap);
  } else if (gap <= kNearFactor * shorter) {
    note(g, kNearMiss, w, last, first, 1, gap);
  }
}

// Both ends of segment s joined to segment t's, in either order.
// ls, lt: the two segments' lengths, found already.
static bool same_segment(const GeometryStore& store, uint64_t s, uint64_t t, double ls,
                         double lt) {
  const double* a0 = store.node[s];
  const double* a1 = store.node[s + 1];
  const double* b0 = store.node[t];
  const double* b1 = store.node[t + 1];
  double tolerance = kJoinFactor * std::min(ls, lt);
  return (taxicab(a0, b0) <= tolerance && taxicab(a1, b1) <= tolerance) ||
         (taxicab(a0, b1) <= tolerance && taxicab(a1, b0) <= tolerance);
}

// Segment s as look_around holds it while it goes through its neighbours:
// its box, and the farthest any finding of a pair reaches.
struct Reach {
  double low[3];
  double high[3];
  double length;
  double far;        // 0.1 of its length, or twice the radius
  double magnitude;  // its largest coordinate, for the rounding margin
};

static double magnitude_of(const double* a, const double* b) {
  double m = 0;
  for (int k = 0; k < 3; k++) m = std::max(m, std::max(std::fabs(a[k]), std::fabs(b[k])));
  return m;
}

// Whether segment t lies too far from s for any finding of the pair: a
// near miss or an end on a segment within 0.1 of the shorter length, a
// one-sided joint within 0.001 of the longer, a surface within twice the
// radius, every distance at least the gap between the boxes on one axis.
// The margin covers the rounding of the closest points the exact tests
// compute, far below any threshold that matters.
static bool far_apart(const Reach& r, const double* c, const double* d) {
  double margin = 1e-12 * (r.magnitude + magnitude_of(c, d));
  double gap = 0;
  for (int k = 0; k < 3; k++) {
    double low = std::min(c[k], d[k]), high = std::max(c[k], d[k]);
    gap = std::max(gap, std::max(low - r.high[k], r.low[k] - high));
  }
  if (gap <= r.far + margin) return false;
  // Only a segment over 100 times as long reaches farther.
  return gap > kJoinFactor * distance(c, d) + margin;
}

// Segment s against neighbour t, in either order of their wires.
static void compare(Geometry& g, Reach& r, uint64_t s, uint64_t ws, uint64_t t) {
  GeometryStore& store = *g.store;
  const double* c = store.node[t];
  const double* d = store.node[t + 1];
  // With the findings full only a joint's reach is left.
  if (g.finding_count == kMaxFindings) r.far = kJoinFactor * r.length;
  if (far_apart(r, c, d)) return;
  uint64_t wt = neighbour_wire(g, t);
  double lt = distance(c, d);
  if (wt == ws) {
    if (s < t) {
      look_at_pair(g, ws, s, r.length, ws, t, lt, true);
    } else {
      look_at_pair(g, ws, t, lt, ws, s, r.length, true);
    }
  } else if (wt > ws) {
    if (same_segment(store, s, t, r.length, lt)) store.wire[wt].overlaps++;
    look_at_pair(g, ws, s, r.length, wt, t, lt, false);
  } else {
    if (same_segment(store, t, s, lt, r.length)) store.wire[ws].overlaps++;
    look_at_pair(g, wt, t, lt, ws, s, r.length, false);
  }
}

// The cells of one level that segment AB's reach covers, low to high on
// each axis; false when they are too many to tell apart once wrapped
// (wrapped cells must not meet themselves again).
static bool cells_in_reach(const Geometry& g, const double* a, const double* b, double reach,
                           int level, long* low, long* high) {
  double size = cell_size(g, level);
  double margin = reach + size / 2;
  for (int k = 0; k < 3; k++) {
    low[k] = cell_of(std::min(a[k], b[k]) - margin, size);
    high[k] = cell_of(std::max(a[k], b[k]) + margin, size);
    if (high[k] - low[k] + 1 >= kMaxCellsPerAxis) return false;
  }
  return true;
}

// Whether segment t of s's own wire may be compared with it: only in
// spans at least two apart. A span's segments lie on one line, and two
// spans that meet are two rays from their vertex, which cross nowhere
// else (folded back onto each other they are left alone).
static bool own_apart(const GeometryStore& store, uint64_t s, uint64_t t) {
  int a = store.span[s + 1], b = store.span[t + 1];
  return a > b + 1 || b > a + 1;
}

// The findings a pair can add at most: one for each two nodes, one more.
constexpr size_t kPairFindings = 5;
// Entries the quick way reads at most before it gives up.
constexpr unsigned kQuickReads = 96;
constexpr unsigned kQuickRest = 15;

// The quick way to a segment's neighbours: the few blocks its reach
// covers, each read through once, rather than cell by cell. It finds the
// same neighbours in another order, which matters only when they are too
// many (the first kMaxNeighbours in cell order are the ones looked at) or
// the findings could fill up meanwhile: then it gives up (false) before
// comparing any, and the cell by cell search takes over.
static bool look_quickly(Geometry& g, Reach& r, uint64_t s, uint64_t ws, uint64_t own_first,
                         uint64_t own_last, int own, double reach) {
  const GeometryStore& store = *g.store;
  if (g.slots == nullptr || g.finding_count + kPairFindings * kMaxNeighbours > kMaxFindings) {
    return false;
  }
  const double* a = store.node[s];
  const double* b = store.node[s + 1];
  const uint64_t* index_end = g.index + g.entries;
  uint64_t found[kMaxNeighbours];
  unsigned count = 0;
  unsigned reads = 0;
  for (int level = own; level < kLevels; level++) {
    if ((g.levels_used >> level & 1) == 0) continue;
    long low[3], high[3];
    if (!cells_in_reach(g, a, b, reach, level, low, high)) continue;
    for (int k = 0; k < 3; k++) {
      if ((high[k] >> kBlockBits) - (low[k] >> kBlockBits) > 1) return false;
    }
    constexpr uint64_t kLow = (1u << kBlockBits) - 1;
    for (long bx = low[0] >> kBlockBits; bx <= high[0] >> kBlockBits; bx++) {
      for (long by = low[1] >> kBlockBits; by <= high[1] >> kBlockBits; by++) {
        for (long bz = low[2] >> kBlockBits; bz <= high[2] >> kBlockBits; bz++) {
          constexpr long kSide = 1 << kBlockBits;
          uint64_t block = cell_key(level, bx * kSide, by * kSide, bz * kSide) >> kLocalBits;
          const uint64_t* entry = find_block_memo(g, block);
          if (entry == nullptr) continue;
          for (; entry < index_end && block_of(*entry) == block; entry++) {
            if (++reads > kQuickReads) return false;
            // Its own wire's segments, often most of the block, first.
            uint64_t t = *entry & kNodeMask;
            bool own_wire = t >= own_first && t <= own_last;
            if (own_wire && !own_apart(store, s, t)) continue;
            if (level == own && t <= s) continue;
            uint64_t local = *entry >> kNodeBits;
            long x = bx * kSide + static_cast<long>(local >> (2 * kBlockBits) & kLow);
            long y = by * kSide + static_cast<long>(local >> kBlockBits & kLow);
            long z = bz * kSide + static_cast<long>(local & kLow);
            if (x < low[0] || x > high[0] || y < low[1] || y > high[1] || z < low[2] ||
                z > high[2]) {
              continue;
            }
            if (own_wire && far_apart(r, store.node[t], store.node[t + 1])) continue;
            if (count == kMaxNeighbours) return false;
            found[count++] = t;
          }
        }
      }
    }
  }
  for (unsigned i = 0; i < count; i++) compare(g, r, s, ws, found[i]);
  return true;
}

// Asks the cache early for the directory slots of the blocks segment s
// looks at on its own level, a few segments before it is reached: along a
// wire they are mostly new blocks, each a miss that would else be waited for.
static void prefetch_blocks(const Geometry& g, uint64_t s) {
  const GeometryStore& store = *g.store;
  if (g.slots == nullptr || !starts_segment(store, s)) return;
  const double* a = store.node[s];
  const double* b = store.node[s + 1];
  double length = distance(a, b);
  if (!(length > 0) || !std::isfinite(length)) return;
  int level = level_of(g, extent_of(g, length));
  double size = cell_size(g, level);
  double margin = std::max(kNearFactor * length, 2 * g.radius) + size / 2;
  long low[3], high[3];
  for (int k = 0; k < 3; k++) {
    low[k] = cell_of(std::min(a[k], b[k]) - margin, size) >> kBlockBits;
    high[k] = cell_of(std::max(a[k], b[k]) + margin, size) >> kBlockBits;
    if (high[k] - low[k] > 1) return;  // a wide reach: left to the search
  }
  constexpr long kSide = 1 << kBlockBits;
  for (long x = low[0]; x <= high[0]; x++) {
    for (long y = low[1]; y <= high[1]; y++) {
      for (long z = low[2]; z <= high[2]; z++) {
        uint64_t block = cell_key(level, x * kSide, y * kSide, z * kSide) >> kLocalBits;
        __builtin_prefetch(&g.slots[home_slot(g, block)]);
      }
    }
  }
}

static void look_around(Geometry& g, uint64_t s, uint64_t ws) {
  GeometryStore& store = *g.store;
  const double* a = store.node[s];
  const double* b = store.node[s + 1];
  Reach r;
  for (int k = 0; k < 3; k++) {
    r.low[k] = std::min(a[k], b[k]);
    r.high[k] = std::max(a[k], b[k]);
  }
  r.length = distance(a, b);
  r.far = std::max(kNearFactor * r.length, 2 * g.radius);
  r.magnitude = magnitude_of(a, b);
  // The nodes of its own wire: compared only beyond its own span.
  uint64_t own_first = store.wire[ws].first_node;
  uint64_t own_last = wire_end_node(store, ws);
  int own = level_of(g, extent_of(g, r.length));
  double reach = kNearFactor * r.length;
  if (2 * g.radius > reach) reach = 2 * g.radius;
  // In a crowd the quick way gives up again and again: after it has, it is
  // tried again only a few segments on (either way finds the same).
  if (g.quick_rest > 0) {
    g.quick_rest--;
  } else if (look_quickly(g, r, s, ws, own_first, own_last, own, reach)) {
    return;
  } else {
    g.quick_rest = kQuickRest;
  }
  const uint64_t* index_end = g.index + g.entries;
  unsigned looked = 0;
  for (int level = own; level < kLevels; level++) {
    if ((g.levels_used >> level & 1) == 0) continue;  // no segment there
    long low[3], high[3];
    if (!cells_in_reach(g, a, b, reach, level, low, high)) continue;
    for (long x = low[0]; x <= high[0]; x++) {
      for (long y = low[1]; y <= high[1]; y++) {
        // Past an occupied cell of the column the next cells, if any, start
        // where it ends.
        const uint64_t* next = nullptr;
        uint64_t next_cell = 0;
        for (long z = low[2]; z <= high[2]; z++) {
          uint64_t cell = cell_key(level, x, y, z);
          const uint64_t* entry;
          if (next != nullptr && cell == next_cell) {
            entry = next < index_end && (*next >> kNodeBits) == cell ? next : nullptr;
          } else {
            entry = find_cell_memo(g, cell, x, y, z);
            next = nullptr;
          }
          if (entry != nullptr) {
            // At its own level s looks only at later segments: a cell's
            // entries are in node order, so those up to s are stepped over
            // at once (a crowded cell holds thousands).
            if (level == own) entry = first_after(entry, index_end, cell << kNodeBits | s);
            for (; entry < index_end && (*entry >> kNodeBits) == cell; entry++) {
              uint64_t t = *entry & kNodeMask;
              if (t >= own_first && t <= own_last &&
                  (!own_apart(store, s, t) || far_apart(r, store.node[t], store.node[t + 1]))) {
                continue;
              }
              // Indexed segments are all usable.
              if (++looked > kMaxNeighbours) {
                if (g.crowded++ == 0) g.first_crowded = s;
                return;
              }
              compare(g, r, s, ws, t);
            }
            next = entry;
          }
          next_cell = cell + 1;
        }
      }
    }
  }
}

// --- Saying them ---

static uint64_t segments_of(const GeometryStore& store, uint64_t w) {
  return wire_end_node(store, w) - store.wire[w].first_node;
}

static void say_skipped(CheckObserver& check, const char* why) {
  Line line;
  start_finding(check, line, check.reading.head_place, false);
  line_text(line, "the model's geometry is not checked: ");
  line_text(line, why);
  end_finding(check, line);
}

void model_finish(CheckObserver& check) {
  ModelCheck& model = *check.model;
  GeometryStore& store = model.store;
  if (store.skipped) {
    return say_skipped(check, "it has more than 16777216 segments, the most the check keeps "
                              "in memory (or the memory was refused)");
  }
  Geometry g;
  g.check = &check;
  g.store = &store;
  g.radius = model.limits.radius;
  g.finding_count = 0;
  g.crowded = 0;
  g.first_crowded = 0;
  // Closing a region never opened is harmless: both start empty.
  ScratchRegion index_region{};
  ScratchRegion finding_region{};
  scratch_open(finding_region, kMaxFindings * sizeof(GeometryFinding), *model.end);
  g.findings = static_cast<GeometryFinding*>(
      scratch_take(finding_region, kMaxFindings * sizeof(GeometryFinding)));
  if (g.findings == nullptr || !build_index(g, index_region)) {
    scratch_close(finding_region);
    scratch_close(index_region);
    return say_skipped(check, "the memory for it was refused");
  }
  uint64_t ws = 0;  // the wire of node s
  for (uint64_t s = 0; s < store.nodes; s++) {
    while (ws + 1 < store.wires && store.wire[ws + 1].first_node <= s) ws++;
    constexpr uint64_t kAhead = 8;
    if (s + kAhead + 1 < store.nodes) prefetch_blocks(g, s + kAhead);
    if (!starts_segment(store, s) || !usable(store.node[s], store.node[s + 1])) continue;
    look_around(g, s, ws);
  }
  // A wire every segment of which lies on an earlier wire's is said as a
  // duplicate, not segment by segment: its count becomes a segment of the
  // wire it lies on, once one is known.
  constexpr uint32_t kNoneYet = 0xffffffffu;
  for (uint64_t w = 0; w < store.wires; w++) {
    if (store.wire[w].overlaps < segments_of(store, w)) continue;
    store.wire[w].flags |= kWireDuplicate;
    store.wire[w].overlaps = kNoneYet;
  }
  size_t kept = 0;
  for (size_t i = 0; i < g.finding_count; i++) {
    const GeometryFinding& f = g.findings[i];
    StoredWire& wire = store.wire[f.wire];
    if (f.kind == kOverlap && (wire.flags & kWireDuplicate)) {
      if (wire.overlaps == kNoneYet) wire.overlaps = f.other;
      continue;
    }
    g.findings[kept++] = f;
  }
  g.finding_count = kept;
  for (uint64_t w = 0; w < store.wires; w++) {
    const StoredWire& wire = store.wire[w];
    if ((wire.flags & kWireDuplicate) && wire.overlaps != kNoneYet) {
      note(g, kDuplicate, w, wire.first_node, wire.overlaps, -1, 0);
    }
  }
  for (uint64_t w = 0; w < store.wires; w++) look_at_own_ends(g, w);
  say_geometry_findings(check, store, g.findings, g.finding_count);
  if (g.crowded != 0) {
    const double* p = store.node[g.first_crowded];
    Line line;
    start_finding(check, line, check.reading.head_place, false);
    line_text(line, "the model's geometry is checked only in part: ");
    put_count(line, g.crowded, "segment has", "segments have");
    line_text(line, " more than ");
    line_integer(line, kMaxNeighbours);
    line_text(line, " others within their reach, the first at ");
    put_point(line, p[0], p[1], p[2]);
    line_text(line, "; their findings may be missing");
    end_finding(check, line);
  }
  // A junction: a place of joined nodes holding a wire end, counted once
  // whatever meets there. A loop's own ends meet and are not free.
  model.junctions = model.free_ends = model.parts = 0;
  for (uint64_t w = 0; w < store.wires; w++) {
    const StoredWire& wire = store.wire[w];
    uint64_t ends[2] = {wire.first_node, wire_end_node(store, w)};
    bool loop = taxicab(store.node[ends[0]], store.node[ends[1]]) <=
                kJoinFactor * std::min(distance(store.node[ends[0]], store.node[ends[0] + 1]),
                                       distance(store.node[ends[1] - 1], store.node[ends[1]]));
    for (int e = 0; e < 2; e++) {
      if (!(wire.flags & kEndJoined[e])) {
        if (!loop) model.free_ends++;
        continue;
      }
      uint32_t r = root(store, static_cast<uint32_t>(ends[e]));
      if (!(store.joint[r] & kJunctionCounted)) {
        store.joint[r] |= kJunctionCounted;
        model.junctions++;
      }
    }
  }
  // Connected parts: the joints' places, with each wire's nodes made one.
  for (uint64_t w = 0; w < store.wires; w++) {
    for (uint64_t k = store.wire[w].first_node + 1; k <= wire_end_node(store, w); k++) {
      unite(store, store.wire[w].first_node, k);
    }
  }
  for (uint64_t w = 0; w < store.wires; w++) {
    uint32_t r = root(store, store.wire[w].first_node);
    if (!(store.joint[r] & kPartCounted)) {
      store.joint[r] |= kPartCounted;
      model.parts++;
    }
  }
  model.measured = true;
  scratch_close(finding_region);
  scratch_close(index_region);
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
  if (!check.copies.shortest.set) return;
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
