#ifndef WIREMESH_CHECK_FINDING_LINE_H_
#define WIREMESH_CHECK_FINDING_LINE_H_

#include <cstddef>

#include "check/finding.h"
#include "input/text_input.h"
#include "os/line_text.h"
#include "os/out_stream.h"

// Where a check run's findings go, one a line.

// The most a finding gives its FILE, so that its place and text always
// fit in the line: the longest text (two nodes that read alike, with
// every count at its widest) and place take about 360 of its 1024 bytes.
constexpr size_t kFindingNameMax = 600;

// A run that draws its findings rather than saying them (the svg's marks)
// is given each as a value (check/finding_marks.h), and no text is written.
struct FindingMarks;

// One finding's line as a caller driving runs in-process hears it: the
// finding's value where the line says one (null for an error of the
// reading or the deck, or a line of counts), its place, and the line whose
// words start at text.
struct HeardFinding {
  const Finding* finding;
  InputPlace place;
  bool error;
  const char* line;
  size_t length;  // without the line feed
  size_t text;
};

struct FindingTap {
  void (*heard)(void* context, const HeardFinding& heard);
  void* context;
};

struct FindingOut {
  OutStream* out;
  FindingMarks* marks;  // null: the findings are said
  // The line being said: its place, whether an error, its words' start (0:
  // not a finding's line) and the finding it says (null: none).
  InputPlace place;
  bool error;
  size_t text;
  const Finding* value;
  // FILE of every finding, quoted and shortened once.
  char name[kFindingNameMax];
  size_t name_length;
  bool any_warning;
  bool any_error;
};

// operand: input_name is the user's FILE, not the name of standard input.
void finding_out_init(FindingOut& said, OutStream& out, const char* input_name, bool operand);

// "FILE:LINE:COLUMN: warning: " or "... error: ", noting that there is one.
void start_finding(FindingOut& said, Line& line, InputPlace place, bool error);
// Ends the line and writes it to the output.
void end_finding(FindingOut& said, Line& line);

// A warning, whole.
void say_finding(FindingOut& said, const Finding& finding);

// One rule for the findings said once a group: the first opens it, each
// later one counts as one more of it, and the group is said when closed.
inline void open_group(FindingGroup& group, const Finding& first) {
  group.open = true;
  group.first = first;
}
inline void count_in_group(FindingGroup& group, unsigned long long n = 1) {
  group.first.more += n;
}
void close_group(FindingOut& said, FindingGroup& group);
// A finding of the copies: a repeat record's make one group a kind, said
// at the record's end; an explicit wire's is said at once, as its span is
// a group of its own.
void note_finding(FindingOut& said, FindingGroup& group, const Finding& finding, bool repeat);

#endif  // WIREMESH_CHECK_FINDING_LINE_H_
