#ifndef WIREMESH_CHECK_NEIGHBOUR_SOURCE_H_
#define WIREMESH_CHECK_NEIGHBOUR_SOURCE_H_

#include <cstddef>
#include <cstdint>

#include "check/geometry_store.h"

// Where the model check's geometric search gets the segments to compare a
// segment with. The check's own source is the spatial index
// (spatial_index.h); a test can put another in its place (an all-pairs
// search) and require the same findings of both.

// Segment s (its first node) as the search holds it: its box, its length,
// and the farthest any finding of a pair with it reaches.
struct Reach {
  double low[3];
  double high[3];
  double length;
  double far;        // 0.1 of its length, or twice the radius
  double magnitude;  // its largest coordinate, for the rounding margin
};

struct NeighbourQuery {
  uint64_t segment;
  Reach reach;
  // Segments of its own wire that are never compared with it (its own
  // span and the spans on either side, which meet it only at a vertex):
  // those whose first node lies in [own_low, own_high].
  uint64_t own_low;
  uint64_t own_high;
};

// Each pair of segments within reach of each other is to be handed out
// once, from either side; a pair too far apart for any finding may be
// handed out too (the pair rules find nothing in it). A source returns the
// segments to compare the query's with and sets count, and sets crowded
// when it leaves some out (the index compares at most kMaxNeighbours).
struct NeighbourSource {
  const uint64_t* (*find)(void* context, const GeometryStore& store, const NeighbourQuery& query,
                          size_t* count, bool* crowded);
  void* context;
};

#endif  // WIREMESH_CHECK_NEIGHBOUR_SOURCE_H_
