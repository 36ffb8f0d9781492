#include "run_state.h"

VertexTable vertex_table;
int16_t wire_number = 1;
float max_segment_length = 0;
int16_t last_vertex_count = 0;
int16_t last_min_divisions = 0;
InputPlace maximum_place = {1, 1};

void reset_run_state() {
  vertex_table = VertexTable{};
  wire_number = 1;
  max_segment_length = 0;
  last_vertex_count = 0;
  last_min_divisions = 0;
  maximum_place = InputPlace{1, 1};
}
