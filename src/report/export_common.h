#ifndef WIREMESH_REPORT_EXPORT_COMMON_H_
#define WIREMESH_REPORT_EXPORT_COMMON_H_

#include <cstddef>
#include <cstdint>

#include "number/integer_format.h"
#include "number/shortest_format.h"
#include "os/spool_file.h"

// What the export formats share: the run's counts, the input's name, the
// cached coordinate texts and the decimal counters of their numbering.

struct ExportCounts {
  uint64_t nodes;     // nodes written so far
  uint64_t segments;  // segments written so far
  uint64_t wires;     // wire copies started so far: the current one's number
};

extern ExportCounts export_counts;
extern const char* export_input_name;

// The third body of the formats that need one (vtk, msh), closed by
// export_close().
extern Spool export_extra_spool;

// Resets the counts and the coordinate cache for a new run.
void export_reset(const char* input_name);

// The shortest round-trip text of one coordinate (axis 0, 1, 2). Along a
// wire parallel to an axis or in a plane an axis keeps its value from node
// to node; its text is then copied instead of made again. out needs
// kShortestMax bytes.
size_t put_coordinate_text(int axis, double value, char* out);

// "x y z" and a line feed, the points' line of vtk and
// msh alike.
inline void put_point_line(Spool* spool, double x, double y, double z) {
  char* line = spool_reserve(spool);
  char* p = line;
  p += put_coordinate_text(0, x, p);
  *p++ = ' ';
  p += put_coordinate_text(1, y, p);
  *p++ = ' ';
  p += put_coordinate_text(2, z, p);
  *p++ = '\n';
  spool_commit(spool, static_cast<size_t>(p - line));
}

// A coordinate that is an infinity or not a number (a one-vertex wire can
// hold one) has no place in these formats: the run is refused, status 2,
// before anything is written.
void refuse_unless_finite(double x, double y, double z, const char* format_name);

// The input's name with every byte outside printable ASCII (and any listed
// in also_replaced) replaced by '?', cut to at most room bytes with "..."
// at the end when it is longer: user text then cannot end a line, a card
// or an XML attribute. Returns the length.
size_t put_plain_input_name(char* out, size_t room, const char* also_replaced);

// A decimal count kept as text, for numbering that goes up by one: adding
// one to the text is cheaper than formatting each number anew.
struct DecimalText {
  char digits[kIntegerMax];
  size_t length;
};

void decimal_set(DecimalText* text, uint64_t value);
void decimal_increment(DecimalText* text);
// Copies the digits to out, which needs kIntegerMax bytes (they go as one
// fixed-size copy); returns out past the digits.
inline char* put_decimal(char* out, const DecimalText& text) {
  __builtin_memcpy(out, text.digits, kIntegerMax);
  return out + text.length;
}

// Output helpers for the headers written at the end.
void out_count(uint64_t value);
void out_shortest(double value);
// Rewinds the spool and copies it to the output.
void out_spool(Spool* spool);

#endif  // WIREMESH_REPORT_EXPORT_COMMON_H_
