#ifndef WIREMESH_MESH_MESH_WIRE_H_
#define WIREMESH_MESH_MESH_WIRE_H_

#include <cstdint>

#include "mesh/span_divisions.h"
#include "report/output_format.h"
#include "report/spool_pair.h"
#include "run_state.h"

// What a run writes, chosen once before the first wire: the report's lines,
// or the mesh in another format (report/mesh_export.h). A check run writes
// report lines into counting spools, whatever the format.
void set_mesh_output(OutputFormat format);

// Writes the node lines of the wire held in x, y, z (count vertices; vertex
// 0 is written even when count is 0 or below), numbered from first_node with
// 16-bit wrap, or its nodes in the run's other format. Returns the node
// count, which may pass the 16-bit range.
long mesh_wire(int count, const float* x, const float* y, const float* z,
               int16_t min_divisions, int16_t wire_number, int16_t first_node,
               SpoolPair& spools);

// What a check run learns of one wire copy while meshing it exactly as a
// report run does (into counting spools).
struct WireSurvey {
  int failed_span;       // 0, or the span where a report run would end
  SpanDivision failure;  // that span's verdict
  // For span s (1 to count - 1):
  SpanDivision spans[kMaxVertices];
  // The first node of span s whose line reads exactly as the line before
  // it, as an offset from first_node; 0 when there is none. Spans of length
  // 0 are not looked at: all their nodes coincide.
  long same_text_node[kMaxVertices];
  long same_text_pairs[kMaxVertices];  // how many such pairs the span has
  double same_text_point[kMaxVertices][3];  // the first such node
  double last[3];  // the node written last
  double low[3];   // the wire's bounding box, over its node lines
  double high[3];
};

// mesh_wire() for a check run. On a span that would end a report run, it
// stops there and returns 0 with survey->failed_span set.
long survey_wire(int count, const float* x, const float* y, const float* z,
                 int16_t min_divisions, int16_t wire_number, int16_t first_node,
                 SpoolPair& spools, WireSurvey* survey);

// Writes the wire's segment block: the prefix, then node_count - 1 segments
// joining consecutive node numbers from first_node (16-bit wrap).
void write_segments(int16_t first_node, long node_count, int16_t wire_number,
                    SpoolPair& spools);

#endif  // WIREMESH_MESH_MESH_WIRE_H_
