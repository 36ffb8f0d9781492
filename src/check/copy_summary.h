#ifndef WIREMESH_CHECK_COPY_SUMMARY_H_
#define WIREMESH_CHECK_COPY_SUMMARY_H_

#include <cstdint>

#include "check/finding.h"
#include "check/finding_line.h"
#include "check/reading_findings.h"
#include "check/segment_cause.h"
#include "check/survey_sink.h"
#include "record/record_state.h"

// The check's records and copies: what it finds in the wire copies it
// meshes (spans of length 0, consecutive nodes that read alike, node and
// wire numbers past 32767, a lone vertex that is not a number) and the
// totals of the summary that ends a check run.

// The shortest and longest segment, and where.
struct SegmentEnd {
  bool set;
  double length;
  int16_t wire;
  int span;
};

struct CopySummary {
  const SurveySink* survey;  // what the sink learnt of the copy just meshed
  const MeshCounts* counts;  // the mesher's, of the copies meshed so far
  unsigned long long explicit_wires;
  unsigned long long copies;
  long long next_node;  // the number the next node would have without the 16-bit wrap
  long long next_wire;
  bool node_wrap_said;
  bool wire_wrap_said;
  double low[3];  // the bounding box, without coordinates that are NaN
  double high[3];
  bool nan_seen;  // a node has a NaN coordinate
  bool nan_said;  // of the record at hand
  SegmentEnd shortest;
  SegmentEnd longest;
  // A repeat record's spans of length 0, and with nodes that read alike.
  FindingGroup zero;
  FindingGroup alike;
  bool export_stop;  // the error is the format's, not the report's
};

void copy_summary_init(CopySummary& copies, const SurveySink& survey, const MeshCounts& counts);

// The header's first node number, as read.
inline void copies_first_node(CopySummary& copies, int16_t number) { copies.next_node = number; }
void copies_record_start(CopySummary& copies);
// After each record: the findings held back to be said once for its copies.
void copies_record_end(CopySummary& copies, FindingOut& said);
// Each copy: its totals and numbers first, then (after the model's rules,
// which are said before them) the findings of its spans.
void copies_copy(CopySummary& copies, FindingOut& said, const ReadingCheck& reading,
                 const CopyView& copy);
void copies_spans(CopySummary& copies, FindingOut& said, const ReadingCheck& reading,
                  const CopyView& copy);

// The summary's four lines; after an error, of what came before it.
void print_summary(const CopySummary& copies, FindingOut& said);

#endif  // WIREMESH_CHECK_COPY_SUMMARY_H_
