#ifndef WIREMESH_REPORT_LINE_FORMAT_H_
#define WIREMESH_REPORT_LINE_FORMAT_H_

#include <cstdint>

#include "report/spool_pair.h"

// The report's line formats. Scripts parse them, so every byte counts:
//   node line     "%G  %G  %G\t  / \tw%d s%d \n"
//   segment block "  " then one "%d %d  / wire: %d\n" per segment

void write_node_line(SpoolPair& spools, double x, double y, double z, int16_t wire,
                     int16_t node);
// The length of the line write_node_line() would write, added to the
// spools' count without the text: for a check run's counting spools.
void count_node_line(SpoolPair& spools, double x, double y, double z, int16_t wire,
                     int16_t node);
void write_segment_prefix(SpoolPair& spools);
void write_segment_line(SpoolPair& spools, int16_t first, int16_t second, int16_t wire);

#endif  // WIREMESH_REPORT_LINE_FORMAT_H_
