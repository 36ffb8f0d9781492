// What the reading rules make of the text that was probably not meant:
// numbers joined to what follows them, reals beyond single precision or
// with dropped digits, integers that wrap, fields that cannot be read, a
// missing terminator and text after it.

#include "check/reading_findings.h"

#include <cmath>

void reading_check_init(ReadingCheck& reading) {
  reading.note = FieldNote{0, 0, 0, false, false};
  for (auto& vertex : reading.typed) {
    for (TypedReal& typed : vertex) typed = TypedReal{0, 0, false, false};
  }
  reading.head_place = InputPlace{1, 1};
  reading.head_count = 0;
  reading.repeat_record = false;
  reading.y_line = reading.z_line = 0;
  reading.vertex_began_line = false;
  reading.lone_vertices = 0;
  reading.layout_said = false;
  reading.quiet_offset = ~0ull;
  reading.field_line = 0;
  reading.head_began = false;
  reading.minimum_line = 0;
  reading.minimum = 0;
  reading.minimum_place = InputPlace{1, 1};
  reading.x_line = 0;
  reading.triple[0] = reading.triple[1] = reading.triple[2] = 0;
  reading.head_alone = false;
  reading.maximum = 0;
  reading.maximum_place = InputPlace{1, 1};
  reading.wire_minimum = 0;
  reading.wire_minimum_place = InputPlace{1, 1};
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
  // The field and the rest of its vertex keep values no text gave them.
  if (field.kind == kVertex) {
    for (int axis = field.axis; axis < 3; axis++) reading.typed[field.index][axis].read = false;
  }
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

void reading_head(ReadingCheck& reading, TextInput& in) {
  reading.head_place = field_place(in);
  reading.head_began = reading.head_place.line > reading.field_line;
}

// A head typed with its count alone on a line, and the line below laid
// out as x, y and z: the minimum is the line's first number, and the
// triple reaches into the line after. Said at the head.
[[gnu::cold, gnu::noinline]] void reading_first_triple(ReadingCheck& reading, FindingOut& said,
                                                       Field field) {
  long line = reading.minimum_line;
  bool count_alone = reading.head_began && line > reading.head_place.line;
  if (!count_alone || reading.x_line != line || reading.y_line != line ||
      reading.z_line <= line) {
    return;
  }
  Finding finding = make_finding(kFindingNoMinimum, reading.head_place);
  finding.number = line;
  finding.kept_number = reading.minimum;
  finding.head_basis = field.kind == kOffset;
  say_finding(said, finding);
}

// The count could not be read: the description ends here.
[[gnu::cold, gnu::noinline]] void reading_head_stop(ReadingCheck& reading, FindingOut& said,
                                                    TextInput& in) {
  said_here(reading, in);
  say_finding(said, finding_here(kFindingUnreadHead, in));
}

// A wire laid one vertex a line (two or more in a row, or one and a
// head alone on its line), then a line with fewer or more numbers: every
// later field shifts, which the findings of the fields alone do not make
// plain. Fewer is said at vertex k, more at vertex k + 1, whose x was on
// vertex k's line. Said once a wire.
[[gnu::cold, gnu::noinline]] static void say_layout(ReadingCheck& reading, FindingOut& said,
                                                    int16_t wire, int k, int numbers) {
  reading.layout_said = true;
  bool fewer = numbers < 3;
  Finding finding = make_finding(kFindingLayout, reading.vertex_places[fewer ? k : k + 1]);
  finding.number = reading.vertex_places[k].line;
  finding.numbers = numbers;
  finding.vertex = fewer ? k + 1 : k + 2;
  finding.field.wire = wire;
  finding.z_line = reading.z_line;
  for (int axis = 0; axis < 3; axis++) finding.read_vertex[axis] = reading.triple[axis];
  finding.head_basis = reading.lone_vertices == 0;
  say_finding(said, finding);
}

// Vertex k began its line, and its z came from a later one: a coordinate
// missing there, when the record's other lines show one vertex a line.
static bool short_line(const ReadingCheck& reading, int k) {
  long line = reading.vertex_places[k].line;
  return (reading.lone_vertices >= 1 || reading.head_alone) && reading.vertex_began_line &&
         reading.z_line > line;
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
    reading.head_alone =
        reading.head_began && reading.minimum_line == reading.head_place.line && began_line;
    reading.wire_minimum = reading.minimum;
    reading.wire_minimum_place =
        reading.minimum_line != 0 ? reading.minimum_place : reading.head_place;
  } else if (!reading.layout_said) {
    // The vertex before: alone on its line when it began it, its y and z
    // were on it and this one begins the next.
    long line = reading.vertex_places[index - 1].line;
    bool began = reading.vertex_began_line;
    bool full = reading.y_line == line && reading.z_line == line;
    if (began && full && began_line) {
      reading.lone_vertices++;
    } else if (short_line(reading, index - 1)) {
      say_layout(reading, said, wire, index - 1, reading.y_line == line ? 2 : 1);
    } else if (reading.lone_vertices >= 2 && began && full) {
      say_layout(reading, said, wire, index - 1, 4);
    } else {
      reading.lone_vertices = 0;
    }
  }
  reading.vertex_began_line = began_line;
  reading.y_line = reading.z_line = 0;
}

void reading_wire_end(ReadingCheck& reading, FindingOut& said, int count, int16_t wire) {
  int k = count - 1;
  if (k < 0 || reading.layout_said || !short_line(reading, k)) return;
  say_layout(reading, said, wire, k, reading.y_line == reading.vertex_places[k].line ? 2 : 1);
}

// Text after the terminator, which a report run does not read.
void reading_terminator(FindingOut& said, TextInput& in) {
  input_skip_space(in);
  if (input_peek(in) != kInputEnd) say_finding(said, finding_here(kFindingAfterTerminator, in));
}

// Trailing zeros dropped, so that 4.10 and 4.1 compare alike; zero has
// one form whatever its sign.
static TypedReal normal_typed(TypedReal typed) {
  if (typed.digits == 0) return TypedReal{0, 0, false, typed.read};
  while (typed.digits % 10 == 0) {
    typed.digits /= 10;
    typed.exponent++;
  }
  return typed;
}

bool typed_apart(const ReadingCheck& reading, int a, int b, int axis, double* apart) {
  TypedReal p = normal_typed(reading.typed[a][axis]);
  TypedReal q = normal_typed(reading.typed[b][axis]);
  // Only two coordinates both typed can have been typed apart.
  if (!p.read || !q.read) return false;
  if (p.digits == q.digits && p.exponent == q.exponent && p.negative == q.negative) {
    return false;
  }
  // Both on the smaller power of ten, where their difference is exact
  // when the digits fit a double's.
  int64_t low = p.exponent < q.exponent ? p.exponent : q.exponent;
  double pv = static_cast<double>(p.digits) * std::pow(10.0, static_cast<double>(p.exponent - low));
  double qv = static_cast<double>(q.digits) * std::pow(10.0, static_cast<double>(q.exponent - low));
  if (p.negative) pv = -pv;
  if (q.negative) qv = -qv;
  *apart = std::fabs(pv - qv) * std::pow(10.0, static_cast<double>(low));
  return true;
}
