#ifndef WIREMESH_CHECK_SEGMENT_CAUSE_H_
#define WIREMESH_CHECK_SEGMENT_CAUSE_H_

#include <cstdint>

#include "check/finding.h"
#include "check/finding_line.h"
#include "check/reading_findings.h"
#include "record/record_state.h"
#include "record/stop.h"

// A segmentation rule's finding said where it is caused: at the header's
// maximum (its segments too long, or too short for every minimum) or at
// the minimum divisions of the wire record whose spans it cuts too fine,
// with the value that would let every such span pass; once for the header
// and once for each explicit wire with its copies, the others counted.

// The causes a finding can have (Finding::cause).
// kCauseSpans: the spans of one explicit wire that fail whatever the
// maximum and minimum, said once at the first with their count.
enum SegmentCause : uint8_t { kCauseSpan, kCauseMaximum, kCauseMinimum, kCauseSpans };

// One rule's findings of one cause: the first, and the span whose bound
// binds the value said (its vertices, to try that value as a report run
// would read it).
struct CauseGroup {
  bool open;
  Finding first;
  double bound;  // a maximum: the largest (too short) or smallest (too long); a minimum's
  double threshold;
  bool too_long;
  float from[3];
  float to[3];
};

constexpr int kCauseRules = 4;  // the long, short, fat and very fat rules

struct SegmentCauses {
  const CopyView* copy;  // the copy the rules are judging
  CauseGroup at_maximum[kCauseRules];
  CauseGroup at_minimum[kCauseRules];
  CauseGroup at_spans[kCauseRules];  // an explicit wire's, said at its end
};

void segment_causes_init(SegmentCauses& causes);

// A rule's finding about a span of causes.copy, whose segments fail
// against threshold (too_long: longer than it; else shorter). True when
// it was held for its cause, or with its wire's like it; false for a
// copy's span that neither cause can make pass, which the caller holds
// with the record's.
bool note_at_cause(SegmentCauses& causes, const ReadingCheck& reading, const Finding& finding,
                   double threshold, bool too_long);

// An explicit wire's findings at its spans, said at the record's end.
void close_span_causes(SegmentCauses& causes, FindingOut& said);
// The minimum's findings, said when the next explicit wire begins and at
// the end; the maximum's at the end.
void close_minimum_causes(SegmentCauses& causes, FindingOut& said);
void close_maximum_causes(SegmentCauses& causes, FindingOut& said);

// A span refused for more divisions than the node numbers allow: true
// when the maximum or the minimum caused it, with *cause holding where it
// was typed and the value that would pass (its kind is not read).
bool refused_at_cause(const ReadingCheck& reading, const Stop& stop, Finding* cause);

// "; a maximum of at most V would pass it" and the group's count, after
// a finding's words (finding_text.cpp).
void put_cause_end(Line& line, const Finding& f);

#endif  // WIREMESH_CHECK_SEGMENT_CAUSE_H_
