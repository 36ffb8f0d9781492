#ifndef WIREMESH_CHECK_GEOMETRY_NEAR_MISSES_H_
#define WIREMESH_CHECK_GEOMETRY_NEAR_MISSES_H_

#include "check/geometry_finding_list.h"
#include "check/geometry_store.h"

// The search notes a near miss for every two nodes that nearly meet: an
// end moved off a junction of several is met once from each end joined
// there. One place that misses another is one near miss, said at the end
// that most likely moved: of the two places (each its joined nodes), the
// one where fewer wire ends meet, the lone end rather than the junction;
// between equals, the later in the description, as the one typed after
// the other. It names that place's first end, and the other place's node
// nearest to it. Run once the joints are made, before the findings are
// said; without the memory for its table the near misses stay as found.
void pair_near_misses(GeometryStore& store, GeometryFindingList& list, RunEnd& end);

#endif  // WIREMESH_CHECK_GEOMETRY_NEAR_MISSES_H_
