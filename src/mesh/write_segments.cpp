#include "mesh/write_segments.h"

#include "platform/wrap16.h"
#include "report/line_format.h"

void write_segments(int16_t first_node, long node_count, int16_t wire_number,
                    SpoolPair& spools) {
  write_segment_prefix(spools);
  for (long k = 0; k + 1 < node_count; k++) {
    write_segment_line(spools, wrap16(first_node + k), wrap16(first_node + k + 1), wire_number);
  }
}
