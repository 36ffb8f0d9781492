#ifndef WIREMESH_RECORD_RECORD_STATE_H_
#define WIREMESH_RECORD_RECORD_STATE_H_

#include <cstdint>

#include "input/text_input.h"
#include "mesh/mesh_wire.h"
#include "mesh/vertex_table.h"
#include "report/sink.h"

// What the record loop keeps for the whole run.

// The header: the maximum segment length, where it stands (a refusal it
// causes names its line) and the number of the first node.
struct Header {
  float maximum;
  InputPlace maximum_place;
  int16_t first_node;
};

struct RecordState {
  VertexTable table;          // the current wire
  int16_t node_number;        // number of the next node
  int16_t wire_number;        // number of the next wire copy, from 1
  int16_t last_vertex_count;  // of the last explicit wire
  int16_t last_min_divisions;
  WireSpans spans;            // the verdicts on the current copy's spans
  MeshCounts counts;
  // The output's format: what the mesher refuses, and the name a refusal
  // gives.
  FormatLimits limits;
  const char* format_name;
  // The run's end, asked after each copy whether to stop; null: never.
  RunEnd* poll_end;
};

// A run's start: no wire yet, the table all zeros, the report's limits.
void record_state_init(RecordState& state);

// One wire copy meshed, as an observer of the run sees it.
struct CopyView {
  const VertexTable* table;
  const WireSpans* spans;
  int count;              // vertices
  int16_t wire_number;
  int16_t first_node;
  long node_count;
};

#endif  // WIREMESH_RECORD_RECORD_STATE_H_
