#include "report/line_format.h"

#include <cstring>

#include "number/integer_format.h"
#include "number/general_format.h"

// Lines are built in place in the spool's block: no copy per line.
constexpr size_t kNodeLineMax = 3 * kGeneralMax + 2 * kInt16Store + 16;
constexpr size_t kSegmentLineMax = 3 * kInt16Store + 16;
static_assert(kNodeLineMax <= kSpoolRoom && kSegmentLineMax <= kSpoolRoom, "a line fits the room");

template <size_t N>
static char* put(char* p, const char (&text)[N]) {
  memcpy(p, text, N - 1);
  return p + N - 1;
}

// The last coordinate written on each axis and its text. Along a wire that
// lies in a plane or runs parallel to an axis, and in repeated copies, an
// axis often keeps its value from node to node; its text is then copied.
struct AxisText {
  uint64_t bits;
  size_t length;  // 0 until the first coordinate
  char text[kGeneralMax];
};

static AxisText axis_texts[3];

static size_t put_coordinate(AxisText* last, double value, char* out) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  if (bits != last->bits || last->length == 0) {
    last->bits = bits;
    last->length = format_general(value, last->text);
  }
  memcpy(out, last->text, kGeneralMax);
  return last->length;
}

void write_node_line(SpoolPair& spools, double x, double y, double z, int16_t wire,
                     int16_t node) {
  char* line = spool_reserve(&spools.node_spool);
  char* p = line;
  p += put_coordinate(&axis_texts[0], x, p);
  p = put(p, "  ");
  p += put_coordinate(&axis_texts[1], y, p);
  p = put(p, "  ");
  p += put_coordinate(&axis_texts[2], z, p);
  p = put(p, "\t  / \tw");
  p += format_int16(wire, p);
  p = put(p, " s");
  p += format_int16(node, p);
  p = put(p, " \n");
  spool_commit(&spools.node_spool, static_cast<size_t>(p - line));
}

// A check run only counts the report's bytes: the same lines' lengths,
// each coordinate's by the same rounding without its text, and kept per
// axis like the texts above.
struct AxisLength {
  uint64_t bits;
  size_t length;  // 0 until the first coordinate
};

static AxisLength axis_lengths[3];

static inline size_t coordinate_length(AxisLength* last, double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  if (bits != last->bits || last->length == 0) {
    last->bits = bits;
    last->length = general_length(value);
  }
  return last->length;
}

void count_node_line(SpoolPair& spools, double x, double y, double z, int16_t wire,
                     int16_t node) {
  // "  " twice, "\t  / \tw", " s" and " \n" around the numbers.
  constexpr size_t kFixed = 2 + 2 + 7 + 2 + 2;
  size_t length = coordinate_length(&axis_lengths[0], x) + coordinate_length(&axis_lengths[1], y) +
                  coordinate_length(&axis_lengths[2], z) + int16_length(wire) +
                  int16_length(node) + kFixed;
  spool_reserve(&spools.node_spool);
  spool_commit(&spools.node_spool, length);
}

void write_segment_prefix(SpoolPair& spools) {
  char* p = spool_reserve(&spools.segment_spool);
  put(p, "  ");
  spool_commit(&spools.segment_spool, 2);
}

void write_segment_line(SpoolPair& spools, int16_t first, int16_t second, int16_t wire) {
  char* line = spool_reserve(&spools.segment_spool);
  char* p = line;
  p += format_int16(first, p);
  p = put(p, " ");
  p += format_int16(second, p);
  p = put(p, "  / wire: ");
  p += format_int16(wire, p);
  p = put(p, "\n");
  spool_commit(&spools.segment_spool, static_cast<size_t>(p - line));
}
