#include "report/write_section.h"

#include "platform/out_stream.h"

void write_section(SpoolPair& spools, int which) {
  Spool* spool = which == 0 ? &spools.node_spool : &spools.segment_spool;
  out_text(which == 0 ? "GXYZ\n" : "DNODE\n");
  spool_rewind(spool);
  // Block copy: the output is the spool byte for byte, whatever its lines.
  for (size_t got = spool_read(spool); got > 0; got = spool_read(spool)) {
    out_write(spool->block, got);
  }
  out_text("XXXX\n");
}
