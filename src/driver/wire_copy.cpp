#include "driver/wire_copy.h"

#include "driver/run_state.h"
#include "mesh/mesh_wire.h"
#include "mesh/write_segments.h"
#include "platform/wrap16.h"

void process_wire_copy(int count, int16_t min_divisions, int16_t& node_number, SpoolPair& spools) {
  long node_count = mesh_wire(count, vertex_table.x, vertex_table.y, vertex_table.z,
                              min_divisions, wire_number, node_number, spools);
  write_segments(node_number, node_count, wire_number, spools);
  node_number = wrap16(node_number + node_count);
  wire_number = wrap16(wire_number + 1);
}
