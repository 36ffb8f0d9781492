#ifndef WIREMESH_CHECK_FINDING_MARKS_H_
#define WIREMESH_CHECK_FINDING_MARKS_H_

#include "check/finding.h"
#include "check/geometry_store.h"
#include "report/svg_marks.h"

// The check's findings and free ends made the picture's marks
// (report/svg_marks.h): a run that draws its findings hears each here
// instead of saying it.

// A finding heard as a value: the geometric ones are places to mark.
void mark_finding(FindingMarks& marks, const Finding& finding);

// After the check's search: its free ends, from the store's joints.
void mark_free_ends(FindingMarks& marks, const GeometryStore& store);

#endif  // WIREMESH_CHECK_FINDING_MARKS_H_
