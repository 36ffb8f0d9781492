#ifndef WIREMESH_MESH_WRITE_SEGMENTS_H_
#define WIREMESH_MESH_WRITE_SEGMENTS_H_

#include <cstdint>

#include "report/spool_pair.h"

// Writes the wire's segment block: the prefix, then node_count - 1 segments
// joining consecutive node numbers from first_node (16-bit wrap).
void write_segments(int16_t first_node, long node_count, int16_t wire_number,
                    SpoolPair& spools);

#endif  // WIREMESH_MESH_WRITE_SEGMENTS_H_
