#ifndef WIREMESH_CHECK_READING_FINDINGS_H_
#define WIREMESH_CHECK_READING_FINDINGS_H_

#include <cstdint>

#include "check/finding_line.h"
#include "input/field_reader.h"
#include "input/text_input.h"
#include "mesh/vertex_table.h"

// The check's reading: what the reading rules make of the text that was
// probably not meant, and where the record at hand stands in the text
// (its head, its vertices), for the other parts to place their findings.

// A real as typed: its kept digits, their power of ten and sign (the
// reader's note), before single precision rounds it.
struct TypedReal {
  uint64_t digits;
  int64_t exponent;
  bool negative;
  bool read;  // false: not read from the text (a field that could not be read)
};

struct ReadingCheck {
  FieldNote note;  // what the reader says of the field just read
  InputPlace head_place;                   // the count of the last record head
  int16_t head_count;                      // and its value
  bool repeat_record;                      // the record at hand is a repeat record
  InputPlace vertex_places[kMaxVertices];  // x of each vertex of the last explicit wire
  TypedReal typed[kMaxVertices][3];        // and its coordinates as typed
  // One vertex a line: the lines of y and z of the vertex being read (0:
  // not read), whether its x began a line, how many vertices in a row were
  // alone on their lines, and whether the wire's break was said.
  long y_line;
  long z_line;
  bool vertex_began_line;
  int lone_vertices;
  bool layout_said;
  // The input offset of the last stop or stray text said: the fields that
  // then fail at the same character are not said again.
  unsigned long long quiet_offset;
  // The shape of a record's lines, for the commonest typos: the line the
  // last field ended on, whether the head's count began its line, the line
  // and value of its minimum (0: not read), x's line of the triple being
  // read, that triple as read, and whether the head stood alone on its
  // line with vertex 1 on the next.
  long field_line;
  bool head_began;
  long minimum_line;
  int16_t minimum;
  InputPlace minimum_place;
  long x_line;
  float triple[3];
  bool head_alone;
  // The header's maximum, and the minimum the copies at hand use (their
  // explicit wire's), where they were typed: a segmentation finding is
  // said at its cause.
  float maximum;
  InputPlace maximum_place;
  int16_t wire_minimum;
  InputPlace wire_minimum_place;
};

void reading_check_init(ReadingCheck& reading);

// Whether vertices a and b of the last explicit wire were typed apart on
// axis, and by how much (as the decimals say, to a double's precision).
bool typed_apart(const ReadingCheck& reading, int a, int b, int axis, double* apart);

// Where a finding about span s (or a lone vertex, s 0) of the copy at
// hand is said: at the span's last vertex, or a repeat record's head.
inline InputPlace span_place(const ReadingCheck& reading, int s) {
  return reading.repeat_record ? reading.head_place : reading.vertex_places[s];
}

// --- Hooks, as the record loop calls them through check_observer.h ---

void say_joined(ReadingCheck& reading, FindingOut& said, TextInput& in, Field field,
                double value, bool real);
void say_real_rule(ReadingCheck& reading, FindingOut& said, Field field, float value,
                   InputPlace place);
void say_wrapped(ReadingCheck& reading, FindingOut& said, Field field, InputPlace place,
                 int16_t value);
void say_repeat_minimum(FindingOut& said, InputPlace place, int16_t value);

inline unsigned long long reading_field_start(ReadingCheck& reading, TextInput& in) {
  reading.note.dropped_digits = false;
  // The reader skips white space itself; skipping it first changes nothing.
  input_skip_space(in);
  return input_offset(in);
}

// Runs after every field read, so the usual case, white space next, is a
// few instructions here and all else is out of line.
inline void note_joined(ReadingCheck& reading, FindingOut& said, TextInput& in, Field field,
                        double value, bool real) {
  if (!input_space_next(in)) say_joined(reading, said, in, field, value, real);
}

// The first triple of a record (vertex 1 or the offset) read whole: a
// head whose minimum was read from the triple's line.
void reading_first_triple(ReadingCheck& reading, FindingOut& said, Field field);

// The field's place is needed only for a finding: its offset at the start,
// its line and column then (a field holds no line feed).
inline void reading_real(ReadingCheck& reading, FindingOut& said, TextInput& in, Field field,
                         float value, unsigned long long start) {
  // A vertex's y and z lines, for its layout (the tests fold at each call
  // site); the cursor is still on the field's line.
  reading.field_line = in.line_count + 1;
  if (field.kind == kVertex) {
    reading.typed[field.index][field.axis] =
        TypedReal{reading.note.digits, reading.note.exponent, reading.note.negative, true};
  }
  if (field.kind == kVertex || field.kind == kOffset) {
    reading.triple[field.axis] = value;
    if (field.axis == 0) reading.x_line = reading.field_line;
    if (field.axis == 1) reading.y_line = reading.field_line;
    if (field.axis == 2) reading.z_line = reading.field_line;
    if (field.axis == 2 && field.index == 0) reading_first_triple(reading, said, field);
  }
  if (field.kind == kMaximum) {
    reading.maximum = value;
    reading.maximum_place = input_place_on_line(in, start);
  }
  if (single_range_lost(reading.note, value) || reading.note.dropped_digits) {
    say_real_rule(reading, said, field, value, input_place_on_line(in, start));
  }
  note_joined(reading, said, in, field, value, true);
}

inline void reading_int(ReadingCheck& reading, FindingOut& said, TextInput& in, Field field,
                        int16_t value, unsigned long long start) {
  // Each call site names one kind of field, so these tests fold away.
  reading.field_line = in.line_count + 1;
  if (field.kind == kCount) {
    reading.head_count = value;
    reading.minimum_line = 0;
  }
  if (field.kind == kMinimum) {
    reading.minimum_line = reading.field_line;
    reading.minimum = value;
    reading.minimum_place = input_place_on_line(in, start);
  }
  // What follows a terminator is said by reading_terminator(), and its
  // count is said only when it wrapped into 0.
  if (field.kind == kCount && value == 0 && reading.note.unwrapped == 0) return;
  if (reading.note.unwrapped != value) {
    say_wrapped(reading, said, field, input_place_on_line(in, start), value);
  }
  if (field.kind == kMinimum && reading.head_count < 0 && value != 0) {
    say_repeat_minimum(said, input_place_on_line(in, start), value);
  }
  note_joined(reading, said, in, field, value, false);
}

// Before the header: what the input layer skipped at the start.
void reading_input_start(FindingOut& said, TextInput& in);
void reading_field_stop(ReadingCheck& reading, FindingOut& said, TextInput& in, Field field,
                        const float* kept, int kept_count);
void reading_head(ReadingCheck& reading, TextInput& in);
void reading_head_stop(ReadingCheck& reading, FindingOut& said, TextInput& in);
void reading_vertex(ReadingCheck& reading, FindingOut& said, TextInput& in, int index,
                    int16_t wire);
// An explicit wire read whole: its last vertex's line.
void reading_wire_end(ReadingCheck& reading, FindingOut& said, int count, int16_t wire);
void reading_terminator(FindingOut& said, TextInput& in);

#endif  // WIREMESH_CHECK_READING_FINDINGS_H_
