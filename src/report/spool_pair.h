#ifndef WIREMESH_REPORT_SPOOL_PAIR_H_
#define WIREMESH_REPORT_SPOOL_PAIR_H_

#include "platform/spool_file.h"

// The two tables of the report wait here until the description has been
// read: all node lines must come before any segment line.
struct SpoolPair {
  Spool node_spool;     // section 0
  Spool segment_spool;  // section 1
};

// Node spool first, then segment spool.
void create_spool_pair(SpoolPair& spools);

#endif  // WIREMESH_REPORT_SPOOL_PAIR_H_
