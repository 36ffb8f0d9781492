#include "driver/check.h"

#include <cmath>
#include <cstring>

#include "number/field_reader.h"
#include "number/general_format.h"
#include "number/integer_format.h"
#include "number/real_convert.h"
#include "number/wrap16.h"
#include "os/diagnostic.h"
#include "os/out_stream.h"
#include "os/process.h"
#include "os/text_input.h"
#include "run_state.h"

// --- Lines of text ---

struct Text {
  char data[1024];
  size_t length;
};

static void put_bytes(Text* text, const char* data, size_t length) {
  size_t room = sizeof text->data - 1 - text->length;  // one kept for the line feed
  if (length > room) length = room;
  memcpy(text->data + text->length, data, length);
  text->length += length;
}

static void put(Text* text, const char* words) { put_bytes(text, words, strlen(words)); }

static void put_integer(Text* text, long long value) {
  char digits[kIntegerMax];
  put_bytes(text, digits, format_integer(value, digits));
}

// A value as the report would write it.
static void put_real(Text* text, double value) {
  char digits[kGeneralMax];
  put_bytes(text, digits, format_general(value, digits));
}

static void put_point(Text* text, double x, double y, double z) {
  put(text, "(");
  put_real(text, x);
  put(text, ", ");
  put_real(text, y);
  put(text, ", ");
  put_real(text, z);
  put(text, ")");
}

// A character found in the input: 'c' when printable, else byte 0xhh.
static void put_found(Text* text, int c) {
  if (c == kInputEnd) return put(text, "end of input");
  if (c > ' ' && c < 0x7f) {
    char quoted[3] = {'\'', static_cast<char>(c), '\''};
    return put_bytes(text, quoted, 3);
  }
  static const char kHex[] = "0123456789abcdef";
  char byte[9] = {'b', 'y', 't', 'e', ' ', '0', 'x', kHex[(c >> 4) & 15], kHex[c & 15]};
  put_bytes(text, byte, 9);
}

static void put_count(Text* text, unsigned long long n, const char* one, const char* many) {
  put_integer(text, static_cast<long long>(n));
  put(text, " ");
  put(text, n == 1 ? one : many);
}

// --- Findings ---

static const char* input_name;
static bool any_warning;
static bool any_error;

static void start_finding(Text* text, InputPlace place, bool error) {
  text->length = 0;
  put(text, input_name);
  put(text, ":");
  put_integer(text, place.line);
  put(text, ":");
  put_integer(text, place.column);
  put(text, error ? ": error: " : ": warning: ");
  if (error) {
    any_error = true;
  } else {
    any_warning = true;
  }
}

static void end_line(Text* text) {
  text->data[text->length++] = '\n';
  out_write(text->data, text->length);
}

// --- What the check keeps of the run ---

static InputPlace head_place;                    // the count of the last record head
static InputPlace vertex_places[kMaxVertices];   // x of each vertex of the last explicit wire
static bool repeat_record;                       // the last head is a repeat record
static long copy_index;                          // copies of the record meshed so far
// The input offset of the last stop or stray text said: the fields that
// then fail at the same character are not said again.
static unsigned long long quiet_offset;

static unsigned long long explicit_wires;
static unsigned long long copies;
static unsigned long long nodes;
static unsigned long long segments;
static long long next_node;  // the number the next node would have without the 16-bit wrap
static long long next_wire;
static bool node_wrap_said;
static bool wire_wrap_said;
static double low[3];
static double high[3];

// The shortest and longest segment, and where.
struct SegmentEnd {
  bool set;
  double length;
  int16_t wire;
  int span;
};
static SegmentEnd shortest;
static SegmentEnd longest;

// A repeat record's spans of length 0, or with nodes that read alike: said
// once for the record, at its first, with how many more there are.
struct HeldFinding {
  bool held;
  int16_t wire;
  int span;
  double point[3];
  long divisions;  // zero-length: the span's; alike: the first node's offset
  long pairs;      // alike: pairs in the first span
  unsigned long long more;
};
static HeldFinding held_zero;
static HeldFinding held_alike;

void check_begin(const char* name) {
  input_name = name;
  any_warning = false;
  any_error = false;
  quiet_offset = ~0ull;
  explicit_wires = copies = nodes = segments = 0;
  next_wire = 1;
  node_wrap_said = wire_wrap_said = false;
  for (int axis = 0; axis < 3; axis++) {
    low[axis] = HUGE_VAL;
    high[axis] = -HUGE_VAL;
  }
  shortest = SegmentEnd{false, 0, 0, 0};
  longest = SegmentEnd{false, 0, 0, 0};
  held_zero.held = false;
  held_alike.held = false;
  repeat_record = false;
}

// --- Fields ---

enum FieldKind { kMaximum, kFirstNode, kCount, kMinimum, kVertex, kOffset };

struct Field {
  FieldKind kind;
  int axis;   // kVertex, kOffset: 0 x, 1 y, 2 z
  int index;  // kVertex: from 0
};

static const char* const kAxisNames[3] = {"x", "y", "z"};
static const char* const kOffsetNames[3] = {"dx", "dy", "dz"};

static void put_field(Text* text, Field field) {
  switch (field.kind) {
    case kMaximum:
      return put(text, "the maximum segment length");
    case kFirstNode:
      return put(text, "the first node number");
    case kCount:
      return put(text, "the count of a record head");
    case kMinimum:
      return put(text, "the minimum divisions of a record head");
    case kVertex:
      put(text, kAxisNames[field.axis]);
      put(text, " of vertex ");
      put_integer(text, field.index + 1);
      put(text, " of wire ");
      return put_integer(text, wire_number);
    case kOffset:
      put(text, kOffsetNames[field.axis]);
      return put(text, " of a repeat offset");
  }
}

// The place of the field about to be read. The reader skips white space
// itself; skipping it first changes nothing.
static inline InputPlace field_place() {
  input_skip_space();
  return input_place();
}

// True when the character now next was already said to stop a field;
// otherwise it is from now on.
static bool said_here() {
  input_peek();
  unsigned long long offset = input_offset();
  if (offset == quiet_offset) return true;
  quiet_offset = offset;
  return false;
}

// A number followed directly by something other than white space: the
// rest stays in the input for the next field. c is the character next.
[[gnu::cold, gnu::noinline]] static void say_joined(Field field, double value, bool real) {
  int c = input_peek();
  if (c == kInputEnd || input_char_kind[c] == kInputSpace || said_here()) return;
  Text text;
  start_finding(&text, input_place(), false);
  put_field(&text, field);
  put(&text, ": expected white space after the number, found ");
  put_found(&text, c);
  put(&text, "; a report run takes ");
  if (real) {
    put_real(&text, value);
  } else {
    put_integer(&text, static_cast<long long>(value));
  }
  put(&text, " and leaves ");
  constexpr size_t kShown = 20;
  char rest[kShown];
  size_t length = input_preview(rest, kShown);
  if (length == 0) {
    put_found(&text, c);
  } else {
    put(&text, "'");
    put_bytes(&text, rest, length);
    put(&text, length == kShown ? "...'" : "'");
  }
  put(&text, " for the next field");
  end_line(&text);
}

// Runs after every field read, so the usual case, white space next, is a
// few instructions here and all else is out of line.
static inline void note_joined(Field field, double value, bool real) {
  if (!input_space_next()) say_joined(field, value, real);
}

// A real the reading rules changed: out of its single-precision range, or
// digits dropped.
[[gnu::cold, gnu::noinline]] static void say_real_rule(Field field, float value,
                                                      InputPlace place) {
  Text text;
  start_finding(&text, place, false);
  put_field(&text, field);
  if (single_range_lost && value != 0) {
    put(&text, ": expected a magnitude below 2^128, found a larger one; a report run reads ");
    put_real(&text, value);
  } else if (single_range_lost) {
    put(&text,
        ": expected 0 or a magnitude of at least 2^-126, found a smaller one; "
        "a report run reads 0");
  } else {
    put(&text,
        ": expected at most 18 significant digits, found more; a report run drops the "
        "later ones without rounding");
  }
  end_line(&text);
}

static inline bool read_real(float* value, Field field) {
  input_skip_space();
  // The field's place is needed only for a finding: its offset now, its
  // line and column then (a field holds no line feed).
  unsigned long long start = input_offset();
  real_field_dropped_digits = false;
  single_range_lost = false;
  if (!read_real_field(value)) return false;
  if (single_range_lost || real_field_dropped_digits) {
    say_real_rule(field, *value, input_place_on_line(start));
  }
  note_joined(field, *value, true);
  return true;
}

// An integer that wrapped at 16 bits, read at place.
[[gnu::cold, gnu::noinline]] static void say_wrapped(Field field, InputPlace place,
                                                    int16_t value) {
  Text text;
  start_finding(&text, place, false);
  put_field(&text, field);
  put(&text, ": expected an integer from -32768 to 32767, found ");
  if (int_field_unwrapped == kIntFieldCap || int_field_unwrapped == -kIntFieldCap) {
    put(&text, "one of magnitude 4294967296 or more");
  } else {
    put_integer(&text, int_field_unwrapped);
  }
  put(&text, "; a report run keeps its low 16 bits, ");
  put_integer(&text, value);
  if (field.kind == kCount && value == 0) put(&text, ", which ends the description");
  end_line(&text);
}

// The findings of an integer just read from the source offset start: a
// wrap, text joined on.
static inline void note_int(Field field, unsigned long long start, int16_t value) {
  if (int_field_unwrapped != value) say_wrapped(field, input_place_on_line(start), value);
  note_joined(field, value, false);
}

// A field that cannot be read stops its group: "; a report run leaves it
// at V", and the caller adds the later fields of the group with theirs.
// False when this stop was already said.
static bool start_stop(Text* text, Field field, bool real) {
  if (said_here()) return false;
  int c = input_peek();
  start_finding(text, input_place(), false);
  put_field(text, field);
  put(text, real ? ": expected a real, found " : ": expected an integer, found ");
  put_found(text, c);
  if (c == 0xef && input_offset() == 0) put(text, " (a UTF-8 byte order mark?)");
  put(text, "; a report run leaves it at ");
  return true;
}

static void put_kept(Text* text, const char* name, double value, bool last) {
  put(text, last ? " and " : ", ");
  put(text, name);
  put(text, " at ");
  put_real(text, value);
}

[[gnu::cold, gnu::noinline]] static void say_minimum_stop(int16_t minimum) {
  Text text;
  if (start_stop(&text, Field{kMinimum, 0, 0}, false)) {
    put_integer(&text, minimum);
    end_line(&text);
  }
}

void check_read_header(float* maximum, int16_t* first_node) {
  maximum_place = field_place();
  Text text;
  if (!read_real(maximum, Field{kMaximum, 0, 0})) {
    if (start_stop(&text, Field{kMaximum, 0, 0}, true)) {
      put_real(&text, *maximum);
      put_kept(&text, "the first node number", *first_node, true);
      end_line(&text);
    }
  } else {
    input_skip_space();
    unsigned long long start = input_offset();
    if (read_int_field(first_node)) {
      note_int(Field{kFirstNode, 0, 0}, start, *first_node);
    } else if (start_stop(&text, Field{kFirstNode, 0, 0}, false)) {
      put_integer(&text, *first_node);
      end_line(&text);
    }
  }
  next_node = *first_node;
}

// The count could not be read: the description ends here.
[[gnu::cold, gnu::noinline]] static void say_head_stop() {
  said_here();
  Text text;
  int c = input_peek();
  start_finding(&text, input_place(), false);
  put(&text, "the count of a record head: expected an integer, found ");
  put_found(&text, c);
  if (c == kInputEnd) {
    put(&text,
        "; the terminator record (count 0) is missing, and a report run writes the report "
        "of everything before it (status 1)");
  } else {
    if (c == 0xef && input_offset() == 0) put(&text, " (a UTF-8 byte order mark?)");
    put(&text,
        "; a report run ends the description here and writes the report of what came "
        "before it (status 1)");
  }
  end_line(&text);
}

bool check_read_head(int16_t* count, int16_t* min_divisions) {
  head_place = field_place();
  unsigned long long head_start = input_offset();
  if (!read_int_field(count)) {
    say_head_stop();
    return false;
  }
  // The second number of a terminator means nothing and may be left out;
  // what follows a terminator is said by check_after_terminator().
  if (*count == 0) {
    if (int_field_unwrapped != 0) note_int(Field{kCount, 0, 0}, head_start, *count);
    read_int_field(min_divisions);
    return true;
  }
  note_int(Field{kCount, 0, 0}, head_start, *count);
  input_skip_space();
  unsigned long long start = input_offset();
  if (read_int_field(min_divisions)) {
    note_int(Field{kMinimum, 0, 0}, start, *min_divisions);
  } else {
    say_minimum_stop(*min_divisions);
  }
  return true;
}

// Vertex field axis could not be read: it and the later ones keep their
// values.
[[gnu::cold, gnu::noinline]] static void say_vertex_stop(int index, int axis) {
  const float* cells[3] = {&vertex_table.x[index], &vertex_table.y[index],
                           &vertex_table.z[index]};
  Text text;
  if (start_stop(&text, Field{kVertex, axis, index}, true)) {
    put_real(&text, *cells[axis]);
    for (int later = axis + 1; later < 3; later++) {
      put_kept(&text, kAxisNames[later], *cells[later], later == 2);
    }
    end_line(&text);
  }
}

void check_read_vertex(int index) {
  vertex_places[index] = field_place();
  if (!read_real(&vertex_table.x[index], Field{kVertex, 0, index})) return say_vertex_stop(index, 0);
  if (!read_real(&vertex_table.y[index], Field{kVertex, 1, index})) return say_vertex_stop(index, 1);
  if (!read_real(&vertex_table.z[index], Field{kVertex, 2, index})) return say_vertex_stop(index, 2);
}

void check_read_offset(float* dx, float* dy, float* dz) {
  float* cells[3] = {dx, dy, dz};
  for (int axis = 0; axis < 3; axis++) {
    Field field = {kOffset, axis, 0};
    if (read_real(cells[axis], field)) continue;
    Text text;
    if (start_stop(&text, field, true)) {
      put_real(&text, *cells[axis]);
      for (int later = axis + 1; later < 3; later++) {
        put_kept(&text, kOffsetNames[later], *cells[later], later == 2);
      }
      end_line(&text);
    }
    return;
  }
}

// --- Records and wire copies ---

static void say_zero(const HeldFinding& held, InputPlace place) {
  Text text;
  start_finding(&text, place, false);
  put(&text, "span ");
  put_integer(&text, held.span);
  put(&text, " of wire ");
  put_integer(&text, held.wire);
  put(&text, ": expected two distinct vertices, found both at ");
  put_point(&text, held.point[0], held.point[1], held.point[2]);
  put(&text, "; a report run writes its ");
  put_integer(&text, held.divisions);
  put(&text, " segments with length 0");
  if (held.more != 0) {
    put(&text, "; so do ");
    put_count(&text, held.more, "more span", "more spans");
    put(&text, " of the copies of this record");
  }
  end_line(&text);
}

static void say_alike(const HeldFinding& held, InputPlace place, int16_t first_node) {
  Text text;
  start_finding(&text, place, false);
  put(&text, "span ");
  put_integer(&text, held.span);
  put(&text, " of wire ");
  put_integer(&text, held.wire);
  put(&text, ": expected consecutive nodes to read differently, found nodes ");
  put_integer(&text, wrap16(first_node + held.divisions - 1));
  put(&text, " and ");
  put_integer(&text, wrap16(first_node + held.divisions));
  put(&text, " both written as ");
  char digits[kGeneralMax];
  for (int axis = 0; axis < 3; axis++) {
    if (axis > 0) put(&text, "  ");
    put_bytes(&text, digits, format_general(held.point[axis], digits));
  }
  put(&text, "; a report run writes them as distinct nodes that read alike");
  if (held.pairs > 1) {
    put(&text, " (");
    put_count(&text, static_cast<unsigned long long>(held.pairs), "pair", "pairs");
    put(&text, " in this span)");
  }
  if (held.more != 0) {
    put(&text, "; so do ");
    put_count(&text, held.more, "more span", "more spans");
    put(&text, " of the copies of this record");
  }
  end_line(&text);
}

// The node number of the first alike pair of a held finding is kept as
// the printed number, as the copy it came from has gone by.
static int16_t held_alike_first_node;

void check_begin_record(bool repeat) {
  repeat_record = repeat;
  copy_index = 0;
  held_zero.held = false;
  held_alike.held = false;
}

void check_end_record() {
  if (held_zero.held) say_zero(held_zero, head_place);
  if (held_alike.held) say_alike(held_alike, head_place, held_alike_first_node);
  held_zero.held = false;
  held_alike.held = false;
}

static void note_segment(SegmentEnd* end, double length, int span, bool shorter) {
  if (end->set && (shorter ? !(length < end->length) : !(length > end->length))) return;
  *end = SegmentEnd{true, length, wire_number, span};
}

// The 16-bit numbers of the report repeat from here on.
static void say_wrap(bool wires, long long number, long long printed) {
  Text text;
  start_finding(&text, head_place, false);
  if (!wires) {
    put(&text, "wire ");
    put_integer(&text, wire_number);
    put(&text, ": ");
  }
  const char* what = wires ? "wire" : "node";
  put(&text, "expected ");
  put(&text, what);
  put(&text, " numbers up to 32767, found ");
  put(&text, what);
  put(&text, " ");
  put_integer(&text, number);
  put(&text, "; a report run numbers it ");
  put_integer(&text, printed);
  put(&text, ", as the format's numbers are 16-bit, so from this wire on ");
  put(&text, what);
  put(&text, wires ? " numbers can repeat: tell wires apart by the order of their lines"
                   : " numbers can repeat: pair segments with nodes by their order");
  end_line(&text);
}

void check_wire_copy(const WireSurvey& survey, int count, int16_t first_node, long node_count) {
  copy_index++;
  if (repeat_record) {
    copies++;
  } else {
    explicit_wires++;
  }
  nodes += static_cast<unsigned long long>(node_count);
  segments += static_cast<unsigned long long>(node_count - 1);
  for (int axis = 0; axis < 3; axis++) {
    low[axis] = survey.low[axis] < low[axis] ? survey.low[axis] : low[axis];
    high[axis] = survey.high[axis] > high[axis] ? survey.high[axis] : high[axis];
  }
  if (!wire_wrap_said && next_wire > 32767) {
    wire_wrap_said = true;
    say_wrap(true, next_wire, wire_number);
  }
  long long last_node = next_node + node_count - 1;
  if (!node_wrap_said && last_node > 32767) {
    node_wrap_said = true;
    long long number = next_node > 32767 ? next_node : 32768;
    say_wrap(false, number, wrap16(static_cast<long>(number)));
  }
  next_node += node_count;
  next_wire++;
  for (int s = 1; s < count; s++) {
    const SpanDivision& span = survey.spans[s];
    double length = ext_to_double(ext_div(span.length, ext_from_int64(span.divisions)));
    note_segment(&shortest, length, s, true);
    note_segment(&longest, length, s, false);
    if (ext_is_zero(span.length)) {
      if (held_zero.held) {
        held_zero.more++;
      } else {
        held_zero = HeldFinding{true, wire_number, s, {vertex_table.x[s], vertex_table.y[s],
                                vertex_table.z[s]}, span.divisions, 0, 0};
        if (!repeat_record) {
          say_zero(held_zero, vertex_places[s]);
          held_zero.held = false;
        }
      }
    }
    if (survey.same_text_pairs[s] != 0) {
      if (held_alike.held) {
        held_alike.more++;
      } else {
        const double* point = survey.same_text_point[s];
        held_alike = HeldFinding{true, wire_number, s, {point[0], point[1], point[2]},
                                 survey.same_text_node[s], survey.same_text_pairs[s], 0};
        held_alike_first_node = first_node;
        if (!repeat_record) {
          say_alike(held_alike, vertex_places[s], first_node);
          held_alike.held = false;
        }
      }
    }
  }
}

// --- The end ---

static void summary_line(Text* text) {
  text->length = 0;
  put(text, "summary: ");
}

static void put_segment_end(Text* text, const SegmentEnd& end) {
  put_real(text, end.length);
  put(text, " (wire ");
  put_integer(text, end.wire);
  put(text, ", span ");
  put_integer(text, end.span);
  put(text, ")");
}

static void print_summary(const SpoolPair& spools) {
  Text text;
  summary_line(&text);
  put_count(&text, explicit_wires, "explicit wire", "explicit wires");
  put(&text, ", ");
  put_count(&text, copies, "copy", "copies");
  put(&text, ", ");
  put_count(&text, nodes, "node", "nodes");
  put(&text, ", ");
  put_count(&text, segments, "segment", "segments");
  if (any_error) put(&text, " before the error");
  end_line(&text);

  summary_line(&text);
  if (any_error) {
    put(&text, "no report: a report run stops at the error");
  } else {
    put(&text, "report ");
    put_count(&text, report_bytes(spools), "byte", "bytes");
    put(&text, ", temporary files ");
    put_count(&text, spool_pair_bytes(spools), "byte", "bytes");
  }
  end_line(&text);

  summary_line(&text);
  if (nodes == 0) {
    put(&text, "bounding box: none, no nodes");
  } else {
    put(&text, "bounding box ");
    put_point(&text, low[0], low[1], low[2]);
    put(&text, " to ");
    put_point(&text, high[0], high[1], high[2]);
  }
  end_line(&text);

  summary_line(&text);
  if (!shortest.set) {
    put(&text, "segments: none");
  } else {
    put(&text, "shortest segment ");
    put_segment_end(&text, shortest);
    put(&text, ", longest ");
    put_segment_end(&text, longest);
  }
  end_line(&text);
}

[[noreturn]] static void stop_with_error(Text* text, const SpoolPair& spools) {
  end_line(text);
  print_summary(spools);
  out_flush();
  end_run(kStatusRejected);
}

static void start_error(Text* text, InputPlace place) {
  check_end_record();
  start_finding(text, place, true);
}

static void put_refused(Text* text) {
  put(text, "; a report run refuses the description (status 2)");
}

static void put_fault(Text* text, const char* kind) {
  put(text, "; a report run ends with \"Floating point error: ");
  put(text, kind);
  put(text, ".\" (status 3)");
}

static void put_span(Text* text, int span) {
  put(text, "span ");
  put_integer(text, span);
  put(text, " of wire ");
  put_integer(text, wire_number);
}

void check_span_failure(const WireSurvey& survey, const SpoolPair& spools) {
  const SpanDivision& failure = survey.failure;
  int s = survey.failed_span;
  InputPlace span_place = repeat_record ? head_place : vertex_places[s];
  Text text;
  switch (failure.verdict) {
    case kSpanInfiniteDifference: {
      start_error(&text, span_place);
      put_span(&text, s);
      put(&text, " runs between two infinite ");
      put(&text, kAxisNames[failure.axis]);
      put(&text, " coordinates of one sign (");
      const float* table = failure.axis == 0 ? vertex_table.x
                         : failure.axis == 1 ? vertex_table.y : vertex_table.z;
      put_real(&text, table[s]);
      put(&text, "), whose difference is an invalid operation");
      put_fault(&text, kFaultInvalid);
      break;
    }
    case kSpanZeroOverZero:
      start_error(&text, maximum_place);
      put(&text, "the maximum segment length is 0 and ");
      put_span(&text, s);
      put(&text, " has length 0, so dividing them is an invalid operation");
      put_fault(&text, kFaultInvalid);
      break;
    case kSpanZeroMaximum:
      start_error(&text, maximum_place);
      put(&text, "the maximum segment length is 0, so ");
      put_span(&text, s);
      put(&text, " divides by zero");
      put_fault(&text, kFaultZeroDivide);
      break;
    case kSpanInfiniteOverInfinite:
      start_error(&text, maximum_place);
      put(&text, "the maximum segment length is infinite and so is the length of ");
      put_span(&text, s);
      put(&text, ", so dividing them is an invalid operation");
      put_fault(&text, kFaultInvalid);
      break;
    case kSpanNoInteger:
      if (std::isnan(max_segment_length)) {
        start_error(&text, maximum_place);
        put(&text, "the maximum segment length is not a number, so ");
        put_span(&text, s);
        put(&text, " has no division count, an invalid operation");
      } else if (ext_is_nan(failure.length)) {
        start_error(&text, span_place);
        put_span(&text, s);
        put(&text, " has a vertex coordinate that is not a number, so it has no division "
                   "count, an invalid operation");
      } else if (ext_is_inf(failure.length)) {
        start_error(&text, span_place);
        put_span(&text, s);
        put(&text, " has an infinite vertex coordinate, so it has no division count, an "
                   "invalid operation");
      } else {
        start_error(&text, span_place);
        put_span(&text, s);
        put(&text, " is ");
        put_real(&text, ext_to_double(failure.quotient));
        put(&text, " times the maximum segment length, a division count beyond 64 bits, an "
                   "invalid operation");
      }
      put_fault(&text, kFaultInvalid);
      break;
    case kSpanNegativeMaximum:
      start_error(&text, maximum_place);
      put(&text, "maximum segment length ");
      put_real(&text, max_segment_length);
      put(&text, " is negative (wire ");
      put_integer(&text, wire_number);
      put(&text, ", span ");
      put_integer(&text, s);
      put(&text, ")");
      put_refused(&text);
      break;
    case kSpanTooManyDivisions:
    case kSpanDivided:
      start_error(&text, span_place);
      put(&text, "wire ");
      put_integer(&text, wire_number);
      put(&text, ", span ");
      put_integer(&text, s);
      put(&text, ": ");
      put_integer(&text, failure.divisions);
      put(&text, " divisions, more than the limit of ");
      put_integer(&text, kMaxDivisions);
      put_refused(&text);
      break;
  }
  stop_with_error(&text, spools);
}

void check_refuse_vertex_count(int16_t count, const SpoolPair& spools) {
  Text text;
  start_error(&text, head_place);
  put(&text, "wire ");
  put_integer(&text, wire_number);
  put(&text, ": ");
  put_integer(&text, count);
  put(&text, " vertices, more than the limit of ");
  put_integer(&text, kMaxVertices);
  put_refused(&text);
  stop_with_error(&text, spools);
}

void check_refuse_early_repeat(const SpoolPair& spools) {
  Text text;
  start_error(&text, head_place);
  put(&text, "repeat record before any explicit wire");
  put_refused(&text);
  stop_with_error(&text, spools);
}

void check_shift_fault(const char* kind, long copy, int index, int axis, float value,
                       float offset, const SpoolPair& spools) {
  Text text;
  start_error(&text, head_place);
  put(&text, "copy ");
  put_integer(&text, copy);
  put(&text, " of this repeat record (wire ");
  put_integer(&text, wire_number);
  put(&text, ") shifts ");
  put(&text, kAxisNames[axis]);
  put(&text, " of vertex ");
  put_integer(&text, index + 1);
  put(&text, ", ");
  put_real(&text, value);
  put(&text, ", by ");
  put_real(&text, offset);
  if (strcmp(kind, kFaultOverflow) == 0) {
    put(&text, ", beyond the single-precision range");
  } else {
    put(&text, ", and the sum of opposite infinities is an invalid operation");
  }
  put_fault(&text, kind);
  stop_with_error(&text, spools);
}

void check_after_terminator() {
  input_skip_space();
  int c = input_peek();
  if (c == kInputEnd) return;
  Text text;
  start_finding(&text, input_place(), false);
  put(&text, "expected nothing after the terminator, found ");
  put_found(&text, c);
  put(&text, "; a report run does not read past the terminator, so none of this is used");
  end_line(&text);
}

int check_finish(const SpoolPair& spools) {
  check_end_record();
  print_summary(spools);
  return any_warning ? kStatusTruncated : kStatusDone;
}
