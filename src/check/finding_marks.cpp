/*
 * Turns findings and free wire ends into picture marks through add_mark: near misses, crossings
 * and overlaps arrive one at a time with their group's count, free ends in one walk over the
 * store's wires.
 */
#include "check/finding_marks.h"

#include "check/joints.h"

void mark_finding(FindingMarks& marks, const Finding& finding) {
  switch (finding.kind) {
    case kFindingNearMiss:
    case kFindingOneSided:
      return add_mark(marks, kMarkNearMiss, finding.point, finding.other_point, finding.more);
    case kFindingCrossing:
      return add_mark(marks, kMarkCrossing, finding.point, finding.other_point, finding.more);
    case kFindingOverlap:
    case kFindingDuplicate:
      return add_mark(marks, kMarkOverlap, finding.point, finding.other_point, finding.more);
    default:
      // The rest are not places to mark in a picture: the reading, the
      // segmentation and the search's own.
      return;
  }
}

void mark_free_ends(FindingMarks& marks, const GeometryStore& store) {
  marks.measured = true;
  for (uint64_t w = 0; w < store.wires; w++) {
    uint64_t ends[2] = {store.wire[w].first_node, wire_end_node(store, w)};
    for (int e = 0; e < 2; e++) {
      // A mark takes two points, so a free end gives its own node twice and a count of 0.
      if (free_end(store, w, e)) {
        add_mark(marks, kMarkFreeEnd, store.node[ends[e]], store.node[ends[e]], 0);
      }
    }
  }
}
