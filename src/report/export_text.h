#ifndef WIREMESH_REPORT_EXPORT_TEXT_H_
#define WIREMESH_REPORT_EXPORT_TEXT_H_

#include <cstddef>
#include <cstdint>

#include "number/decimal_count.h"
#include "number/integer_format.h"
#include "number/shortest_single_text.h"
#include "os/out_stream.h"
#include "os/spool_file.h"

// The text the export formats share: cached coordinate texts, the input's
// name made safe, and the output helpers of the headers written at the
// end. Their numbering counts are number/decimal_count.h's.

struct ShortestText {
  uint32_t bits;        // the coordinate in single precision
  SingleTextWord word;  // its text and length (shortest_single_word)
};

// The last coordinate of each axis (0, 1, 2) and its text: the coordinate
// rounded to single precision, the precision the description is stored
// in, then its shortest round-trip text, so that a typed 1.3 is written
// 1.3 (vertices are floats already; interior nodes, computed in extended
// and rounded to double, are rounded once more). Along a wire parallel to
// an axis or in a plane an axis keeps its value from node to node; its
// text is then copied instead of made again.
struct CoordinateTexts {
  ShortestText axis[3];
};

// Before the first coordinate: bits no finite coordinate has (a NaN).
void coordinate_texts_init(CoordinateTexts& texts);

// out needs kSingleShortestMax bytes; returns the text's length.
inline size_t put_coordinate_text(CoordinateTexts& texts, int axis, double value, char* out) {
  ShortestText* last = &texts.axis[axis];
  float single = static_cast<float>(value);  // to nearest
  uint32_t bits;
  __builtin_memcpy(&bits, &single, sizeof bits);
  if (bits != last->bits) {
    last->bits = bits;
    last->word = shortest_single_word(single);
  }
  __builtin_memcpy(out, &last->word, sizeof last->word);
  return single_word_length(last->word);
}

// "x y z" and a line feed, the points' line of vtk and msh alike.
inline void put_point_line(Spool& spool, CoordinateTexts& texts, double x, double y, double z) {
  char* line = spool_reserve(&spool);
  char* p = line;
  p += put_coordinate_text(texts, 0, x, p);
  *p++ = ' ';
  p += put_coordinate_text(texts, 1, y, p);
  *p++ = ' ';
  p += put_coordinate_text(texts, 2, z, p);
  *p++ = '\n';
  spool_commit(&spool, static_cast<size_t>(p - line));
}

// The input's name with every byte outside printable ASCII (and any listed
// in also_replaced) replaced by '?', cut to at most room bytes with "..."
// at the end when it is longer: user text then cannot end a line, a card
// or an XML attribute. Returns the length.
size_t put_plain_input_name(const char* name, char* out, size_t room, const char* also_replaced);

// Output helpers for the headers written at the end.
void out_count(OutStream& out, uint64_t value);
// Rewinds the spool and copies it to the output.
void out_spool(OutStream& out, Spool* spool);

#endif  // WIREMESH_REPORT_EXPORT_TEXT_H_
