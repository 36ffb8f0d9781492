#ifndef WIREMESH_REPORT_MESH_EXPORT_H_
#define WIREMESH_REPORT_MESH_EXPORT_H_

#include <cstdint>

#include "report/output_format.h"
#include "report/spool_pair.h"

// The mesh in another program's format. The mesher computes every node as
// for the report and hands it here instead of to the report's line format;
// like the report, the output waits in spools until the description has
// been read, and its headers, which carry counts and bounds, are written at
// the end.
//
// Nodes and wires are numbered by their order in the run, from 1, as 64-bit
// counts: unlike the report's 16-bit numbers they never repeat.

// Creates the format's spools. radius is the wire radius of the nec format;
// input_name names the description in the output's title or comment.
void export_begin(OutputFormat format, double radius, const char* input_name,
                  SpoolPair& spools);

// Around the nodes of each wire copy: its node count is known before its
// first node is computed.
void export_wire_start(OutputFormat format, SpoolPair& spools, long node_count);
void export_wire_end(OutputFormat format, SpoolPair& spools, long node_count);

// One node, in order along the wire, for each format.
void vtk_node(SpoolPair& spools, double x, double y, double z);
void msh_node(SpoolPair& spools, double x, double y, double z);
void nec_node(SpoolPair& spools, double x, double y, double z);
void svg_node(SpoolPair& spools, double x, double y, double z);

// Writes the whole output, once the description has been read.
void export_finish(OutputFormat format, SpoolPair& spools);

// Closes what export_begin() opened beyond the spool pair (harmless when
// nothing is open).
void export_close();

#endif  // WIREMESH_REPORT_MESH_EXPORT_H_
