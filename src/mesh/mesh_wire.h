#ifndef WIREMESH_MESH_MESH_WIRE_H_
#define WIREMESH_MESH_MESH_WIRE_H_

#include <cstdint>

#include "report/spool_pair.h"

// Writes the node lines of the wire held in x, y, z (count vertices; vertex
// 0 is written even when count is 0 or below), numbered from first_node with
// 16-bit wrap. Returns the node count, which may pass the 16-bit range.
long mesh_wire(int count, const float* x, const float* y, const float* z,
               int16_t min_divisions, int16_t wire_number, int16_t first_node,
               SpoolPair& spools);

// Writes the wire's segment block: the prefix, then node_count - 1 segments
// joining consecutive node numbers from first_node (16-bit wrap).
void write_segments(int16_t first_node, long node_count, int16_t wire_number,
                    SpoolPair& spools);

#endif  // WIREMESH_MESH_MESH_WIRE_H_
