// The spatial index of a model check's segments, and its neighbour search.
//
// The index takes 8 bytes a segment: a cell key above the segment's first
// node, sorted by a radix sort (through the directory's bytes); the keys
// put the cells of a block of 4 x 4 x 4 together, and a hash directory
// beside it (4 bytes a slot, in what is left of the memory budget) finds a
// block's first entry without a search over the whole index.
//
// A cell's coordinates are kept in 11 bits an axis, so cells 2048 apart
// share a key. Each axis is sheared by the tile (2048 cells) of the next
// axis before it is cut to 11 bits, which keeps the keys of any box of
// fewer than 684 cells a side distinct (a segment's reach covers at most
// 5) and spreads the cells that do share a key, so that a long straight
// wire does not meet itself every 2048 cells. Entries of a shared key are
// told apart by the distance test, which comes before anything is counted.
//
// A segment with few neighbours reads the blocks of its reach once (the
// quick way); in a crowd the cells are read one by one in a fixed order,
// as the first kMaxNeighbours in it are the ones compared.

#include "check/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "check/segment_math.h"

constexpr int kCellBits = 11;
constexpr long kTileCells = 1L << kCellBits;
// A multiple of the block's side, so that a block's cells share a tile and
// their low bits are their own.
constexpr long kShear = 684;
constexpr long kWidestBox = kShear - 1;  // cells a side whose keys are all distinct
constexpr int kNodeBits = 25;
constexpr uint64_t kNodeMask = (1ull << kNodeBits) - 1;
constexpr uint64_t kNoCell = ~uint64_t{0};  // above every cell key
static_assert(kGeometryMaxSegments / 2 * 3 <= kNodeMask + 1, "node numbers fit an entry");

// --- Segments ---

static double extent_of(double length, double radius) {
  return length > 2 * radius ? length : 2 * radius;
}

static double magnitude_of(const double* a, const double* b) {
  double m = 0;
  for (int k = 0; k < 3; k++) m = std::max(m, std::max(std::fabs(a[k]), std::fabs(b[k])));
  return m;
}

void reach_of(Reach& r, const double* a, const double* b, double radius) {
  for (int k = 0; k < 3; k++) {
    r.low[k] = std::min(a[k], b[k]);
    r.high[k] = std::max(a[k], b[k]);
  }
  r.length = distance(a, b);
  r.far = std::max(kNearFactor * r.length, 2 * radius);
  r.magnitude = magnitude_of(a, b);
}

// A near miss or an end on a segment lies within 0.1 of the shorter
// length, a one-sided joint within 0.001 of the longer, a surface within
// twice the radius, and every distance is at least the gap between the
// boxes on one axis. The margin covers the rounding of the closest points
// the exact tests compute, far below any threshold that matters. The
// other segment's length is needed only when it is over 100 times as long
// as the reach's own (then its joint reaches farther): compared squared,
// without a root.
bool far_apart(const Reach& r, const double* c, const double* d) {
  double margin = 1e-12 * (r.magnitude + magnitude_of(c, d));
  double gap = 0;
  for (int k = 0; k < 3; k++) {
    double low = std::min(c[k], d[k]), high = std::max(c[k], d[k]);
    gap = std::max(gap, std::max(low - r.high[k], r.low[k] - high));
  }
  if (gap <= r.far + margin) return false;
  double beyond = gap - margin;
  double dx = c[0] - d[0], dy = c[1] - d[1], dz = c[2] - d[2];
  return beyond * beyond > kJoinFactor * kJoinFactor * (dx * dx + dy * dy + dz * dz);
}

// --- Levels and cells ---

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

static int level_of(const SpatialIndex& g, double length) {
  int exponent = binary_exponent(length);  // length < 2^exponent
  int level = exponent - g.base;
  return level < 0 ? 0 : level;
}

// Floor division by the tile's cells: g++ and clang shift a negative
// number arithmetically.
static_assert((-1L >> 1) == -1L, "arithmetic right shift");
static long tile_of(long cell) { return cell >> kCellBits; }

static uint64_t sheared(long cell, long other_tile) {
  return (static_cast<uint64_t>(cell) + static_cast<uint64_t>(kShear) *
                                            static_cast<uint64_t>(other_tile)) &
         (kTileCells - 1);
}

// A cell's key: its level, its block of 4 x 4 x 4 cells, then its place in
// the block (x, y, z), so that a block's cells are together in the index
// and next to each other on the z axis within it.
constexpr int kBlockBits = 2;
constexpr int kLocalBits = 3 * kBlockBits;
constexpr int kBlockCoordinateBits = kCellBits - kBlockBits;
static_assert(kShear % (1 << kBlockBits) == 0, "the shear keeps a block's low bits");

static inline uint64_t cell_key(int level, long x, long y, long z) {
  constexpr uint64_t kLow = (1u << kBlockBits) - 1;
  uint64_t ux = sheared(x, tile_of(z));
  uint64_t uy = sheared(y, tile_of(x));
  uint64_t uz = sheared(z, tile_of(y));
  return static_cast<uint64_t>(level) << (3 * kCellBits) |
         (ux >> kBlockBits) << (kLocalBits + 2 * kBlockCoordinateBits) |
         (uy >> kBlockBits) << (kLocalBits + kBlockCoordinateBits) |
         (uz >> kBlockBits) << kLocalBits | (ux & kLow) << (2 * kBlockBits) |
         (uy & kLow) << kBlockBits | (uz & kLow);
}

// Cells beyond 1e15 share the farthest: they are told apart by the exact
// tests that follow, and the conversion stays defined.
static long cell_of(double coordinate, double size) {
  double cell = std::floor(coordinate / size);
  constexpr double kFarthest = 1e15;
  if (!(cell > -kFarthest)) cell = -kFarthest;
  if (cell > kFarthest) cell = kFarthest;
  return static_cast<long>(cell);
}

// --- The directory ---

// Open addressing over the blocks, each slot the position of a block's
// first entry with 7 bits of its hash beside it, so that most probes of an
// empty block or a collision end without reading the index.
constexpr uint32_t kEmptySlot = 0xffffffffu;
constexpr int kPositionBits = 24;  // entries are at most kGeometryMaxSegments
constexpr uint32_t kPositionMask = (1u << kPositionBits) - 1;
static_assert(kGeometryMaxSegments <= (uint64_t{1} << kPositionBits), "positions fit a slot");

static uint64_t cell_hash(uint64_t cell) { return cell * 0x9e3779b97f4a7c15ull; }

static uint32_t slot_tag(uint64_t hash, int bits) {
  return static_cast<uint32_t>(hash >> (64 - bits - 7) & 0x7f) << kPositionBits;
}

static uint64_t home_slot(const SpatialIndex& g, uint64_t cell) {
  return cell_hash(cell) >> (64 - g.slot_bits);
}

// Slots for a directory of that many blocks, at most half full (a linear
// probe then takes about 1.5 reads), or three quarters within the budget.
static uint64_t directory_slots(uint64_t blocks, uint64_t budget_bytes) {
  uint64_t slots = 16;
  while (slots < 2 * blocks) slots *= 2;
  if (slots * sizeof(uint32_t) <= budget_bytes) return slots;
  if (4 * blocks <= 3 * (slots / 2) && slots / 2 * sizeof(uint32_t) <= budget_bytes) {
    return slots / 2;
  }
  return 0;
}

static uint64_t block_of(uint64_t entry) { return entry >> (kNodeBits + kLocalBits); }

static void build_directory(SpatialIndex& g) {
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
static const uint64_t* find_block(const SpatialIndex& g, uint64_t block) {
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
static const uint64_t* find_block_memo(SpatialIndex& g, uint64_t block) {
  constexpr uint64_t kLow = (1u << kMemoBits) - 1;
  uint64_t place = (block >> (2 * kBlockCoordinateBits) & kLow) << (2 * kMemoBits) |
                   (block >> kBlockCoordinateBits & kLow) << kMemoBits | (block & kLow);
  CellMemo& memo = g.block_memo[place];
  if (memo.cell != block) memo = CellMemo{block, find_block(g, block)};
  return memo.entry;
}

// The first entry of a cell, or null when it holds none: its block's
// first entry, then a short search within the block.
static const uint64_t* find_cell(SpatialIndex& g, uint64_t cell) {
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

static const uint64_t* find_cell_memo(SpatialIndex& g, uint64_t cell, long x, long y, long z) {
  constexpr long kLow = (1 << kMemoBits) - 1;
  uint64_t place = static_cast<uint64_t>((x & kLow) << (2 * kMemoBits) | (y & kLow) << kMemoBits |
                                         (z & kLow));
  CellMemo& memo = g.memo[place];
  if (memo.cell != cell) memo = CellMemo{cell, find_cell(g, cell)};
  return memo.entry;
}

// --- Building ---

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

// Node k starts a segment when the next node belongs to the same copy.
static bool starts_segment(const GeometryStore& store, uint64_t k) {
  return k + 1 < store.nodes && store.span[k + 1] != 0;
}

bool spatial_index_build(SpatialIndex& g, const GeometryStore& store, double radius,
                         RunEnd& end) {
  g.radius = radius;
  int top = -100000;
  for (uint64_t k = 0; k < store.nodes; k++) {
    if (!starts_segment(store, k) || !usable_segment(store, k)) continue;
    int exponent = binary_exponent(extent_of(distance(store.node[k], store.node[k + 1]), radius));
    top = exponent > top ? exponent : top;
  }
  g.base = top - (kIndexLevels - 1);
  for (int level = 0; level < kIndexLevels; level++) g.size[level] = std::ldexp(1.0, g.base + level);
  // The index, and beside it the sort's buffer, whose bytes the directory
  // takes afterwards (16 bytes a segment: pages never touched cost
  // nothing).
  uint64_t index_bytes = store.segments * sizeof(uint64_t);
  uint64_t spare = 2 * index_bytes;
  scratch_open(g.region, index_bytes + spare + 32, end);
  g.index = static_cast<uint64_t*>(scratch_take(g.region, index_bytes));
  g.slots = nullptr;
  if (store.segments != 0 && g.index == nullptr) return false;
  void* spare_bytes = spare != 0 ? scratch_take(g.region, spare) : nullptr;
  g.entries = 0;
  g.levels_used = 0;
  for (CellMemo& memo : g.memo) memo = CellMemo{kNoCell, nullptr};
  for (CellMemo& memo : g.block_memo) memo = CellMemo{kNoCell, nullptr};
  g.quick_rest = 0;
  for (uint64_t k = 0; k < store.nodes; k++) {
    if (!starts_segment(store, k) || !usable_segment(store, k)) continue;
    const double* a = store.node[k];
    const double* b = store.node[k + 1];
    int level = level_of(g, extent_of(distance(a, b), radius));
    g.levels_used |= uint64_t{1} << level;
    double size = g.size[level];
    uint64_t key = cell_key(level, cell_of((a[0] + b[0]) / 2, size),
                            cell_of((a[1] + b[1]) / 2, size), cell_of((a[2] + b[2]) / 2, size));
    g.index[g.entries++] = key << kNodeBits | k;
  }
  if (spare_bytes != nullptr) {
    sort_index(g.index, static_cast<uint64_t*>(spare_bytes), g.entries);
  } else {
    std::sort(g.index, g.index + g.entries);
  }
  uint64_t blocks = 0;
  for (uint64_t i = 0; i < g.entries; i++) {
    if (i == 0 || block_of(g.index[i - 1]) != block_of(g.index[i])) blocks++;
  }
  uint64_t slots = directory_slots(blocks, spare);
  if (slots != 0) {
    g.slots = static_cast<uint32_t*>(spare_bytes);
    g.slot_mask = slots - 1;
    g.slot_bits = 0;
    while ((uint64_t{1} << g.slot_bits) < slots) g.slot_bits++;
    build_directory(g);
  }
  return true;
}

void spatial_index_close(SpatialIndex& g) { scratch_close(g.region); }

// --- The search ---

// The cells of one level that the segment's reach covers, low to high on
// each axis; false when their keys could meet (never for a reach the
// levels allow; then the search calls it a crowd rather than miss any).
static bool cells_in_reach(const SpatialIndex& g, const Reach& r, double reach, int level,
                           long* low, long* high) {
  double size = g.size[level];
  // A segment sits in its midpoint's cell and reaches half its length
  // beyond it, at most half a cell at its own level and above.
  double margin = reach + size / 2;
  for (int k = 0; k < 3; k++) {
    low[k] = cell_of(r.low[k] - margin, size);
    high[k] = cell_of(r.high[k] + margin, size);
    if (high[k] - low[k] + 1 > kWidestBox) return false;
  }
  return true;
}

// Entries the quick way reads at most before it gives up, and the
// segments after that before it is tried again.
constexpr unsigned kQuickReads = 96;
constexpr unsigned kQuickRest = 15;

static bool own_skipped(const NeighbourQuery& q, uint64_t t) {
  return t >= q.own_low && t <= q.own_high;
}

// Past the entries of the query's own skipped segments in entry's cell, at
// once: a crowded cell can hold thousands of them (a wire with a radius
// large beside its segments).
static const uint64_t* past_own(const NeighbourQuery& q, const uint64_t* entry,
                                const uint64_t* end) {
  uint64_t last = (*entry >> kNodeBits) << kNodeBits | q.own_high;
  // Most often one or two: stepped over before the search is asked.
  for (int step = 0; step < 4; step++) {
    if (++entry == end || *entry > last) return entry;
  }
  return first_after(entry, end, last);
}

// The quick way to a segment's neighbours: the few blocks its reach covers,
// each read through once, rather than cell by cell. It finds the same
// neighbours in another order, which matters only when they are too many
// (the first kMaxNeighbours in cell order are the ones compared): then it
// gives up (false), and the cell by cell search takes over.
static bool look_quickly(SpatialIndex& g, const GeometryStore& store, const NeighbourQuery& q,
                         int own, double reach, size_t* count) {
  if (g.slots == nullptr) return false;
  const uint64_t* index_end = g.index + g.entries;
  uint64_t s = q.segment;
  unsigned found = 0;
  unsigned reads = 0;
  for (int level = own; level < kIndexLevels; level++) {
    if ((g.levels_used >> level & 1) == 0) continue;
    long low[3], high[3];
    if (!cells_in_reach(g, q.reach, reach, level, low, high)) return false;
    for (int k = 0; k < 3; k++) {
      if ((high[k] >> kBlockBits) - (low[k] >> kBlockBits) > 1) return false;
    }
    constexpr uint64_t kLow = (1u << kBlockBits) - 1;
    constexpr long kSide = 1 << kBlockBits;
    for (long bx = low[0] >> kBlockBits; bx <= high[0] >> kBlockBits; bx++) {
      for (long by = low[1] >> kBlockBits; by <= high[1] >> kBlockBits; by++) {
        for (long bz = low[2] >> kBlockBits; bz <= high[2] >> kBlockBits; bz++) {
          uint64_t block = cell_key(level, bx * kSide, by * kSide, bz * kSide) >> kLocalBits;
          const uint64_t* entry = find_block_memo(g, block);
          if (entry == nullptr) continue;
          while (entry < index_end && block_of(*entry) == block) {
            uint64_t t = *entry & kNodeMask;
            if (own_skipped(q, t)) {
              entry = past_own(q, entry, index_end);
              continue;
            }
            uint64_t local = *entry >> kNodeBits;
            entry++;
            if (++reads > kQuickReads) return false;
            if (level == own && t <= s) continue;
            long x = bx * kSide + static_cast<long>(local >> (2 * kBlockBits) & kLow);
            long y = by * kSide + static_cast<long>(local >> kBlockBits & kLow);
            long z = bz * kSide + static_cast<long>(local & kLow);
            if (x < low[0] || x > high[0] || y < low[1] || y > high[1] || z < low[2] ||
                z > high[2]) {
              continue;
            }
            if (far_apart(q.reach, store.node[t], store.node[t + 1])) continue;
            if (found == kMaxNeighbours) return false;
            g.found[found++] = t;
          }
        }
      }
    }
  }
  *count = found;
  return true;
}

// The cell by cell search, in a fixed order; false: a crowd, whose first
// kMaxNeighbours are in found.
static bool look_carefully(SpatialIndex& g, const GeometryStore& store, const NeighbourQuery& q,
                           int own, double reach, size_t* count) {
  const uint64_t* index_end = g.index + g.entries;
  uint64_t s = q.segment;
  unsigned found = 0;
  for (int level = own; level < kIndexLevels; level++) {
    if ((g.levels_used >> level & 1) == 0) continue;  // no segment there
    long low[3], high[3];
    if (!cells_in_reach(g, q.reach, reach, level, low, high)) {
      *count = found;
      return false;
    }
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
            // at once.
            if (level == own) entry = first_after(entry, index_end, cell << kNodeBits | s);
            while (entry < index_end && (*entry >> kNodeBits) == cell) {
              uint64_t t = *entry & kNodeMask;
              if (own_skipped(q, t)) {
                entry = past_own(q, entry, index_end);
                continue;
              }
              entry++;
              if (far_apart(q.reach, store.node[t], store.node[t + 1])) continue;
              if (found == kMaxNeighbours) {
                *count = found;
                return false;
              }
              g.found[found++] = t;
            }
            next = entry;
          }
          next_cell = cell + 1;
        }
      }
    }
  }
  *count = found;
  return true;
}

const uint64_t* indexed_neighbours(void* context, const GeometryStore& store,
                                   const NeighbourQuery& q, size_t* count, bool* crowded) {
  SpatialIndex& g = *static_cast<SpatialIndex*>(context);
  int own = level_of(g, extent_of(q.reach.length, g.radius));
  double reach = std::max(kNearFactor * q.reach.length, 2 * g.radius);
  *crowded = false;
  // In a crowd the quick way gives up again and again: after it has, it is
  // tried again only a few segments on (either way finds the same).
  if (g.quick_rest > 0) {
    g.quick_rest--;
  } else if (look_quickly(g, store, q, own, reach, count)) {
    return g.found;
  } else {
    g.quick_rest = kQuickRest;
  }
  *crowded = !look_carefully(g, store, q, own, reach, count);
  return g.found;
}

// Asks the cache early for the directory slots of the blocks segment s
// looks at on its own level, a few segments before it is reached: along a
// wire they are mostly new blocks, each a miss that would else be waited for.
void spatial_index_prefetch(const SpatialIndex& g, const GeometryStore& store, uint64_t s) {
  if (g.slots == nullptr || !starts_segment(store, s)) return;
  const double* a = store.node[s];
  const double* b = store.node[s + 1];
  double length = distance(a, b);
  if (!(length > 0) || !std::isfinite(length)) return;
  int level = level_of(g, extent_of(length, g.radius));
  double size = g.size[level];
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
