#ifndef WIREMESH_REPORT_WRITE_SECTION_H_
#define WIREMESH_REPORT_WRITE_SECTION_H_

#include "report/spool_pair.h"

// The line that opens each section.
constexpr char kNodeSectionHead[] = "GXYZ\n";
constexpr char kSegmentSectionHead[] = "DNODE\n";

// Copies one spool to standard output between its keyword line and "XXXX":
// which 0 is the node section ("GXYZ"), 1 the segment section ("DNODE").
void write_section(SpoolPair& spools, int which);

#endif  // WIREMESH_REPORT_WRITE_SECTION_H_
