#include "report/spool_pair.h"

#include "platform/out_stream.h"
#include "report/write_section.h"

void create_spool_pair(SpoolPair& spools) {
  // The node lines follow the report's first line, where the output is now;
  // where the segment lines will land is not known until the end.
  spool_create(&spools.node_spool, out_position() + sizeof kNodeSectionHead - 1);
  spool_create(&spools.segment_spool, 0);
}
