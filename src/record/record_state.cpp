#include "record/record_state.h"

void record_state_init(RecordState& state) {
  state.table = VertexTable{};
  state.node_number = 1;
  state.wire_number = 1;
  state.last_vertex_count = 0;
  state.last_min_divisions = 0;
  state.counts = MeshCounts{0, 0, 0};
  state.limits = kNoLimits;
  state.format_name = "report";
  state.poll_end = nullptr;
}
