#ifndef WIREMESH_CHECK_GEOMETRY_FINDING_LIST_H_
#define WIREMESH_CHECK_GEOMETRY_FINDING_LIST_H_

#include <cstddef>
#include <cstdint>

#include "check/geometry_finding.h"
#include "os/scratch_region.h"

// The geometric findings of a model check, all kept until they are said:
// the list starts small and doubles, so that every "N more like it" is
// exact. Only when the kernel refuses more memory are findings left out,
// counted by kind, and that is said too.

constexpr int kGeometryKinds = kJunctionStep + 1;

struct GeometryFindingList {
  ScratchRegion region;
  GeometryFinding* items;
  size_t count;
  size_t room;
  unsigned long long left_out[kGeometryKinds];
  unsigned long long left_out_total;
};

void finding_list_open(GeometryFindingList& list, RunEnd& end);
void finding_list_close(GeometryFindingList& list);
// Keeps a finding, or counts it as left out.
void finding_list_add(GeometryFindingList& list, const GeometryFinding& finding);

#endif  // WIREMESH_CHECK_GEOMETRY_FINDING_LIST_H_
