#include "report/mesh_export.h"

#include "report/export_common.h"
#include "report/export_formats.h"

void export_begin(OutputFormat format, double radius, const char* input_name,
                  SpoolPair& spools) {
  export_reset(input_name);
  // nec's spool knows where in the output its cards will land.
  if (format != kFormatNec) spool_create(&spools.node_spool, 0);
  switch (format) {
    case kFormatVtk:
    case kFormatMsh:
      spool_create(&spools.segment_spool, 0);
      spool_create(&export_extra_spool, 0);
      if (format == kFormatMsh) msh_begin();
      return;
    case kFormatNec:
      nec_begin(radius, spools);
      return;
    case kFormatSvg:
      svg_begin();
      return;
    case kFormatReport:
      return;
  }
}

void export_wire_start(OutputFormat format, SpoolPair& spools, long node_count) {
  export_counts.wires++;
  if (format == kFormatMsh) msh_wire_start(spools, node_count);
  if (format == kFormatNec) nec_wire_start(node_count);
}

void export_wire_end(OutputFormat format, SpoolPair& spools, long node_count) {
  if (format == kFormatVtk) vtk_wire_end(spools, node_count);
  if (format == kFormatMsh) msh_wire_end(spools, node_count);
}

void export_finish(OutputFormat format, SpoolPair& spools) {
  // Every spool's last block goes to its file before any output, so that a
  // temporary file that fails there (full disk, the cap) still leaves
  // standard output empty.
  Spool* used[] = {&spools.node_spool, &spools.segment_spool, &export_extra_spool};
  for (Spool* spool : used) {
    if (spool->fd >= 0) spool_rewind(spool);
  }
  switch (format) {
    case kFormatVtk:
      vtk_finish(spools);
      return;
    case kFormatMsh:
      msh_finish(spools);
      return;
    case kFormatNec:
      nec_finish(spools);
      return;
    case kFormatSvg:
      svg_finish(spools);
      return;
    case kFormatReport:
      return;
  }
}

void export_close() { spool_close(&export_extra_spool); }
