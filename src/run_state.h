#ifndef WIREMESH_RUN_STATE_H_
#define WIREMESH_RUN_STATE_H_

#include <cstdint>

#include "os/text_input.h"

// State global to the run, shared by the driver (which sets it) and the
// mesher (which reads it). Nothing here is allocated; nothing outlives it.

constexpr int kMaxVertices = 100;

// The current wire: vertex i is entry i.
struct VertexTable {
  float x[kMaxVertices];
  float y[kMaxVertices];
  float z[kMaxVertices];
};

extern VertexTable vertex_table;
extern int16_t wire_number;          // number of the next wire copy, from 1
extern float max_segment_length;     // from the header
extern int16_t last_vertex_count;    // of the last explicit wire
extern int16_t last_min_divisions;   // of the last explicit wire
extern InputPlace maximum_place;     // where the header's maximum starts

// Back to the values a run starts with.
void reset_run_state();

#endif  // WIREMESH_RUN_STATE_H_
