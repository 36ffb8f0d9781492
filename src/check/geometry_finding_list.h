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
//
// Findings of a pair of segments (a crossing, an overlap, a surface) are
// each met once, and a group of them is said as its first with a count:
// they are kept one a group, the first in the order they are said in
// (wire, node, other) with how many it stands for, so that a crowd of
// copies holding millions of them takes a few entries.

constexpr int kGeometryKinds = kJunctionStep + 1;

struct GeometryFindingList {
  ScratchRegion region;
  GeometryFinding* items;
  size_t count;
  size_t room;
  // The groups of pair findings: open addressing from a group's key to its
  // entry in items, doubled at half full.
  ScratchRegion group_region;
  uint64_t (*groups)[2];  // key (0: empty) and index in items
  size_t group_count;
  size_t group_room;
  unsigned long long left_out[kGeometryKinds];
  unsigned long long left_out_total;
};

void finding_list_open(GeometryFindingList& list, RunEnd& end);
void finding_list_close(GeometryFindingList& list);
// Keeps a finding, or counts it as left out.
void finding_list_add(GeometryFindingList& list, const GeometryFinding& finding);
// Keeps a pair's finding in its group: span is the span it is said at (0
// for a repeat record's copies, which make one group).
void finding_list_add_grouped(GeometryFindingList& list, const GeometryFinding& finding,
                              int span);

#endif  // WIREMESH_CHECK_GEOMETRY_FINDING_LIST_H_
