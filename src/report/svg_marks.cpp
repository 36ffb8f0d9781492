#include "report/svg_marks.h"

void finding_marks_init(FindingMarks& marks) {
  marks.checked = false;
  marks.measured = false;
  for (int kind = 0; kind < kMarkKinds; kind++) {
    marks.kept[kind] = 0;
    marks.found[kind] = 0;
  }
}

void add_mark(FindingMarks& marks, SvgMarkKind kind, const double* at,
                     const double* other, unsigned long long more) {
  marks.found[kind] += 1 + more;
  if (marks.kept[kind] == kMostMarks) return;
  SvgMark& mark = marks.marks[kind][marks.kept[kind]++];
  for (int axis = 0; axis < 3; axis++) {
    mark.at[axis] = at[axis];
    mark.other[axis] = other[axis];
  }
}

void mark_feed(FindingMarks& marks, const double* point) {
  add_mark(marks, kMarkFeed, point, point, 0);
}
