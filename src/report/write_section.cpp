#include "report/write_section.h"

#include "platform/out_stream.h"

void write_section(SpoolPair& spools, int which) {
  Spool* spool = which == 0 ? &spools.node_spool : &spools.segment_spool;
  out_text(which == 0 ? kNodeSectionHead : kSegmentSectionHead);
  spool_rewind(spool);
  // The output is the spool byte for byte, whatever its lines.
  spool_copy_out(spool);
  out_text("XXXX\n");
}
