#ifndef WIREMESH_REPORT_EXPORT_FORMATS_H_
#define WIREMESH_REPORT_EXPORT_FORMATS_H_

#include "report/spool_pair.h"

// Each format's own steps, called by mesh_export.cpp for the run's format.

void vtk_wire_end(SpoolPair& spools, long node_count);
void vtk_finish(SpoolPair& spools);

void msh_begin();
void msh_wire_start(SpoolPair& spools, long node_count);
void msh_wire_end(SpoolPair& spools, long node_count);
void msh_finish(SpoolPair& spools);

void nec_begin(double radius, SpoolPair& spools);
void nec_wire_start(long node_count);
void nec_finish(SpoolPair& spools);

void svg_begin();
void svg_finish(SpoolPair& spools);

#endif  // WIREMESH_REPORT_EXPORT_FORMATS_H_
