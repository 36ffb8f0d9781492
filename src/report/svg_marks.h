#ifndef WIREMESH_REPORT_SVG_MARKS_H_
#define WIREMESH_REPORT_SVG_MARKS_H_

#include <cstdint>

// What the svg marks of a model check: its findings, heard as values, and
// the free ends its joints leave (check/finding_marks.h makes the marks). A picture holds a few of each kind; the
// rest are counted and told in the key as "N more", so the picture's
// memory does not grow with the model.

enum SvgMarkKind : uint8_t {
  kMarkFreeEnd,   // a wire end joined to nothing
  kMarkNearMiss,  // two nodes close enough to look joined, not joined
  kMarkCrossing,  // segments that cross away from their ends
  kMarkOverlap,   // segments along one line, a duplicated wire too
  kMarkFeed,      // a source's place
  kMarkKinds
};

// Of each kind: enough to show where the problems are without hiding the
// wires under them.
constexpr int kMostMarks = 32;

struct SvgMark {
  double at[3];
  double other[3];  // a near miss's other node
};

struct FindingMarks {
  bool checked;   // the model check ran
  bool measured;  // and its geometry was searched (a model too large is not)
  SvgMark marks[kMarkKinds][kMostMarks];
  int kept[kMarkKinds];
  unsigned long long found[kMarkKinds];  // kept and not
};

void finding_marks_init(FindingMarks& marks);

// One more of a kind, standing for `more` others; kept while there is room.
void add_mark(FindingMarks& marks, SvgMarkKind kind, const double* at, const double* other,
              unsigned long long more);

// A feed point, given on the command line.
void mark_feed(FindingMarks& marks, const double* point);

#endif  // WIREMESH_REPORT_SVG_MARKS_H_
