#include "report/svg_marks.h"

#include "check/joints.h"

void finding_marks_init(FindingMarks& marks) {
  marks.checked = false;
  marks.measured = false;
  for (int kind = 0; kind < kMarkKinds; kind++) {
    marks.kept[kind] = 0;
    marks.found[kind] = 0;
  }
}

// One more of a kind, standing for `more` others; kept while there is room.
static void add_mark(FindingMarks& marks, SvgMarkKind kind, const double* at,
                     const double* other, unsigned long long more) {
  marks.found[kind] += 1 + more;
  if (marks.kept[kind] == kMostMarks) return;
  SvgMark& mark = marks.marks[kind][marks.kept[kind]++];
  for (int axis = 0; axis < 3; axis++) {
    mark.at[axis] = at[axis];
    mark.other[axis] = other[axis];
  }
}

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
      if (free_end(store, w, e)) {
        add_mark(marks, kMarkFreeEnd, store.node[ends[e]], store.node[ends[e]], 0);
      }
    }
  }
}

void mark_feed(FindingMarks& marks, const double* point) {
  add_mark(marks, kMarkFeed, point, point, 0);
}
