// Where a check run's findings go: its FILE quoted once, every finding a
// line with its place, and the findings held for a group said once.

#include "check/finding_line.h"

#include <cstring>

#include "check/finding_marks.h"

// A finding keeps to this length, its line feed included.
constexpr size_t kFindingMax = kLineMax;

// The quoted length of a name's bytes.
static size_t quoted_length(const char* data, size_t length) {
  Line line;
  line_start(line, kLineMax);
  line_quoted_bytes(line, data, length);
  return line.length;
}

// The longest start (or end) of the name whose quoted form keeps to most
// bytes. A byte quotes to at most 4, so a guess from the excess converges
// in a few steps.
static size_t fitting_part(const char* name, size_t length, size_t most, bool end) {
  size_t take = length < most ? length : most;
  for (;;) {
    size_t quoted = quoted_length(end ? name + length - take : name, take);
    if (quoted <= most) return take;
    size_t excess = (quoted - most + 3) / 4 + 1;
    take = take > excess ? take - excess : 0;
  }
}

void finding_out_init(FindingOut& said, OutStream& out, const char* input_name, bool operand) {
  said.out = &out;
  said.marks = nullptr;
  said.any_warning = false;
  said.any_error = false;
  said.text = 0;
  said.value = nullptr;
  // FILE: the operand quoted as a shell reads it, its middle cut out when
  // too long; standard input's name as it is.
  Line line;
  line_start(line, kLineMax);
  size_t length = strlen(input_name);
  if (!operand) {
    line_text(line, input_name);
  } else if (quoted_length(input_name, length) <= kFindingNameMax) {
    line_quoted_bytes(line, input_name, length);
  } else {
    // Both ends, which tell names apart more often than the middle does.
    constexpr const char* kCut = "...";
    size_t half = (kFindingNameMax - strlen(kCut)) / 2;
    size_t head = fitting_part(input_name, length, half, false);
    size_t tail = fitting_part(input_name + head, length - head, half, true);
    line_quoted_bytes(line, input_name, head);
    line_text(line, kCut);
    line_quoted_bytes(line, input_name + length - tail, tail);
  }
  size_t kept = line.length < kFindingNameMax ? line.length : kFindingNameMax;
  memcpy(said.name, line.data, kept);
  said.name_length = kept;
}

void start_finding(FindingOut& said, Line& line, InputPlace place, bool error) {
  line_start(line, kFindingMax);
  line_bytes(line, said.name, said.name_length);
  line_text(line, ":");
  line_integer(line, place.line);
  line_text(line, ":");
  line_integer(line, place.column);
  line_text(line, error ? ": error: " : ": warning: ");
  said.place = place;
  said.error = error;
  said.text = line.length;
  said.value = nullptr;
  if (error) {
    said.any_error = true;
  } else {
    said.any_warning = true;
  }
}

void end_finding(FindingOut& said, Line& line) {
  const FindingTap* tap = said.out->finding_tap;
  // Lines of counts are no finding's: start_finding did not start them.
  // A run that draws its findings hears them as marks instead.
  if (tap != nullptr && said.text != 0 && said.marks == nullptr) {
    tap->heard(tap->context,
               HeardFinding{said.value, said.place, said.error, line.data, line.length, said.text});
  }
  said.value = nullptr;
  said.text = 0;
  if (said.marks != nullptr) return;
  line_end(line);
  out_write(*said.out, line.data, line.length);
}

void say_finding(FindingOut& said, const Finding& finding) {
  if (said.marks != nullptr) {
    said.any_warning = true;
    return mark_finding(*said.marks, finding);
  }
  Line line;
  start_finding(said, line, finding.place, false);
  render_finding(line, finding);
  said.value = &finding;
  end_finding(said, line);
}

void close_group(FindingOut& said, FindingGroup& group) {
  if (group.open) say_finding(said, group.first);
  group.open = false;
}

void note_finding(FindingOut& said, FindingGroup& group, const Finding& finding, bool repeat) {
  if (!repeat) return say_finding(said, finding);
  if (group.open) return count_in_group(group);
  open_group(group, finding);
}
