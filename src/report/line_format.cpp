#include "report/line_format.h"

#include <cstring>

#include "platform/number_format.h"

static char* put_text(char* p, const char* text, size_t length) {
  memcpy(p, text, length);
  return p + length;
}

void write_node_line(SpoolPair& spools, double x, double y, double z, int16_t wire,
                     int16_t node) {
  char line[3 * kGeneralMax + 2 * kIntegerMax + 16];
  char* p = line;
  p += format_general(x, p);
  p = put_text(p, "  ", 2);
  p += format_general(y, p);
  p = put_text(p, "  ", 2);
  p += format_general(z, p);
  p = put_text(p, "\t  / \tw", 7);
  p += format_integer(wire, p);
  p = put_text(p, " s", 2);
  p += format_integer(node, p);
  p = put_text(p, " \n", 2);
  spool_write(&spools.node_spool, line, static_cast<size_t>(p - line));
}

void write_segment_prefix(SpoolPair& spools) { spool_write(&spools.segment_spool, "  ", 2); }

void write_segment_line(SpoolPair& spools, int16_t first, int16_t second, int16_t wire) {
  char line[3 * kIntegerMax + 16];
  char* p = line;
  p += format_integer(first, p);
  p = put_text(p, " ", 1);
  p += format_integer(second, p);
  p = put_text(p, "  / wire: ", 10);
  p += format_integer(wire, p);
  p = put_text(p, "\n", 1);
  spool_write(&spools.segment_spool, line, static_cast<size_t>(p - line));
}
