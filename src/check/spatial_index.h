#ifndef WIREMESH_CHECK_SPATIAL_INDEX_H_
#define WIREMESH_CHECK_SPATIAL_INDEX_H_

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "check/geometry_store.h"
#include "check/neighbour_source.h"
#include "os/scratch_region.h"

// The model check's spatial index: the check's neighbour source. Each
// segment sits once in a grid cell of its midpoint, in the level of cells
// at least as large as the segment and its reach (cells of 2^k, by the
// binary exponent). A pair is handed out from the segment of the lower
// level (or the lower index within one level), from the cells its reach
// covers at that level and above. Only segments that pass the distance
// test (far_apart) count towards a segment's kMaxNeighbours.

// Segments a segment is compared with at most: a crowd (copies packed
// closer than their length) would otherwise cost the square of its size.
constexpr unsigned kMaxNeighbours = 32;

constexpr int kIndexLevels = 64;
constexpr int kMemoBits = 3;
constexpr int kMemoCells = 1 << (3 * kMemoBits);

struct CellMemo {
  uint64_t cell;
  const uint64_t* entry;  // its first entry, or null: empty
};

struct SpatialIndex {
  double radius;
  int base;                   // the binary exponent of level 0's cells
  double size[kIndexLevels];  // each level's cell size, 2^(base + level)
  uint64_t levels_used;       // bit l: some segment is indexed at level l
  ScratchRegion region;
  uint64_t* index;  // cell key << node bits | first node, sorted
  uint64_t entries;
  uint32_t* slots;  // the directory of blocks, or null: then a binary search
  uint64_t slot_mask;
  int slot_bits;
  CellMemo memo[kMemoCells];
  CellMemo block_memo[kMemoCells];  // by the low bits of a block's key
  unsigned quick_rest;  // segments to go before the quick way is tried again
  uint64_t found[kMaxNeighbours];
};

// Builds the index over the store's usable segments; false when the
// memory was refused.
bool spatial_index_build(SpatialIndex& index, const GeometryStore& store, double radius,
                         RunEnd& end);
void spatial_index_close(SpatialIndex& index);

// Segment k (nodes k, k+1) can be looked at: finite, of some length (its
// square above 0 just where its root is).
inline bool usable_segment(const GeometryStore& store, uint64_t k) {
  const double* a = store.node[k];
  const double* b = store.node[k + 1];
  for (int axis = 0; axis < 3; axis++) {
    if (!std::isfinite(a[axis]) || !std::isfinite(b[axis])) return false;
  }
  double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz > 0;
}
// The query's reach for segment s.
void reach_of(Reach& reach, const double* a, const double* b, double radius);
// Whether segment CD lies too far from the reach's segment for any finding.
bool far_apart(const Reach& reach, const double* c, const double* d);

// The NeighbourSource's find (context: the SpatialIndex).
const uint64_t* indexed_neighbours(void* context, const GeometryStore& store,
                                   const NeighbourQuery& query, size_t* count, bool* crowded);
// Asks the cache early for what segment s will look at first.
void spatial_index_prefetch(const SpatialIndex& index, const GeometryStore& store, uint64_t s);

#endif  // WIREMESH_CHECK_SPATIAL_INDEX_H_
