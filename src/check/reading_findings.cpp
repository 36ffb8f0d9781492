// What the reading rules make of the text that was probably not meant:
// numbers joined to what follows them, reals beyond single precision or
// with dropped digits, integers that wrap, fields that cannot be read, a
// missing terminator and text after it.

#include "check/reading_findings.h"

void reading_check_init(ReadingCheck& reading) {
  reading.note = FieldNote{0, 0, false};
  reading.head_place = InputPlace{1, 1};
  reading.head_count = 0;
  reading.repeat_record = false;
  reading.y_line = reading.z_line = 0;
  reading.vertex_began_line = false;
  reading.lone_vertices = 0;
  reading.layout_said = false;
  reading.quiet_offset = ~0ull;
}

// True when the character now next was already said to stop a field;
// otherwise it is from now on.
static bool said_here(ReadingCheck& reading, TextInput& in) {
  input_peek(in);
  unsigned long long offset = input_offset(in);
  if (offset == reading.quiet_offset) return true;
  reading.quiet_offset = offset;
  return false;
}

// The place of the field about to be read.
static inline InputPlace field_place(TextInput& in) {
  input_skip_space(in);
  return input_place(in);
}

// A finding at the character next in the input.
static Finding finding_here(FindingKind kind, TextInput& in) {
  int c = input_peek(in);
  Finding finding = make_finding(kind, input_place(in));
  finding.found = c;
  finding.at_start = input_offset(in) == 0;
  return finding;
}

// A number followed directly by something other than white space: the
// rest stays in the input for the next field.
[[gnu::cold, gnu::noinline]] void say_joined(ReadingCheck& reading, FindingOut& said,
                                             TextInput& in, Field field, double value,
                                             bool real) {
  int c = input_peek(in);
  if (c == kInputEnd || kInputCharKinds.kind[c] == kInputSpace || said_here(reading, in)) return;
  Finding finding = finding_here(kFindingJoined, in);
  finding.field = field;
  finding.value = value;
  finding.real = real;
  finding.rest_length = input_preview(in, finding.rest, kFindingRestShown);
  say_finding(said, finding);
}

// A real out of its single-precision range, or with digits dropped.
[[gnu::cold, gnu::noinline]] void say_real_rule(ReadingCheck& reading, FindingOut& said,
                                                Field field, float value, InputPlace place) {
  bool range_lost = single_range_lost(reading.note, value);
  Finding finding = make_finding(range_lost && value != 0 ? kFindingBeyondRange
                                 : range_lost             ? kFindingBelowRange
                                                          : kFindingDroppedDigits,
                                 place);
  finding.field = field;
  finding.value = value;
  say_finding(said, finding);
}

// An integer that wrapped at 16 bits, read at place.
[[gnu::cold, gnu::noinline]] void say_wrapped(ReadingCheck& reading, FindingOut& said,
                                              Field field, InputPlace place, int16_t value) {
  Finding finding = make_finding(kFindingWrapped, place);
  finding.field = field;
  finding.number = reading.note.unwrapped;
  finding.kept_number = value;
  say_finding(said, finding);
}

// A repeat record's own minimum is read and ignored: its copies keep the
// minimum of the wire they repeat.
[[gnu::cold, gnu::noinline]] void say_repeat_minimum(FindingOut& said, InputPlace place,
                                                     int16_t value) {
  Finding finding = make_finding(kFindingRepeatMinimum, place);
  finding.number = value;
  say_finding(said, finding);
}

// A field that cannot be read stops its group: the value it keeps, and
// the later fields of the group theirs.
[[gnu::cold, gnu::noinline]] void reading_field_stop(ReadingCheck& reading, FindingOut& said,
                                                     TextInput& in, Field field,
                                                     const float* kept, int kept_count) {
  if (said_here(reading, in)) return;
  Finding finding = finding_here(kFindingUnreadField, in);
  finding.field = field;
  for (int i = 0; i < kept_count; i++) finding.kept[i] = kept[i];
  finding.kept_count = kept_count;
  say_finding(said, finding);
}

// Before anything is read: a byte order mark, which a report run skips,
// is still a byte the user may not know is there.
void reading_input_start(FindingOut& said, TextInput& in) {
  input_peek(in);  // the first block, where a mark is found
  if (in.byte_order_mark) say_finding(said, make_finding(kFindingByteOrderMark, InputPlace{1, 1}));
}

void reading_head(ReadingCheck& reading, TextInput& in) { reading.head_place = field_place(in); }

// The count could not be read: the description ends here.
[[gnu::cold, gnu::noinline]] void reading_head_stop(ReadingCheck& reading, FindingOut& said,
                                                    TextInput& in) {
  said_here(reading, in);
  say_finding(said, finding_here(kFindingUnreadHead, in));
}

// A wire laid one vertex a line, two or more in a row, then a line with
// fewer or more numbers: every later field shifts, which the findings of
// the fields alone do not make plain. Said once a wire, at that line.
[[gnu::cold, gnu::noinline]] static void say_layout(ReadingCheck& reading, FindingOut& said,
                                                    int16_t wire, int index, long line_number,
                                                    int numbers) {
  reading.layout_said = true;
  bool fewer = numbers < 3;
  Finding finding = make_finding(kFindingLayout, reading.vertex_places[fewer ? index - 1 : index]);
  finding.number = line_number;
  finding.numbers = numbers;
  finding.vertex = fewer ? index : index + 1;
  finding.field.wire = wire;
  say_finding(said, finding);
}

void reading_vertex(ReadingCheck& reading, FindingOut& said, TextInput& in, int index,
                    int16_t wire) {
  long end_line = input_line(in);  // where the field before ended
  InputPlace place = field_place(in);
  reading.vertex_places[index] = place;
  bool began_line = place.line > end_line;
  if (index == 0) {
    reading.lone_vertices = 0;
    reading.layout_said = false;
  } else if (!reading.layout_said) {
    // The vertex before: alone on its line when it began it, its y and z
    // were on it and this one begins the next.
    long line = reading.vertex_places[index - 1].line;
    bool began = reading.vertex_began_line;
    bool full = reading.y_line == line && reading.z_line == line;
    if (began && full && began_line) {
      reading.lone_vertices++;
    } else if (reading.lone_vertices >= 2 && began && reading.z_line > line) {
      say_layout(reading, said, wire, index, line, reading.y_line == line ? 2 : 1);
    } else if (reading.lone_vertices >= 2 && began && full) {
      say_layout(reading, said, wire, index, line, 4);
    } else {
      reading.lone_vertices = 0;
    }
  }
  reading.vertex_began_line = began_line;
  reading.y_line = reading.z_line = 0;
}

// Text after the terminator, which a report run does not read.
void reading_terminator(FindingOut& said, TextInput& in) {
  input_skip_space(in);
  if (input_peek(in) != kInputEnd) say_finding(said, finding_here(kFindingAfterTerminator, in));
}
