#ifndef WIREMESH_DRIVER_WIRE_COPY_H_
#define WIREMESH_DRIVER_WIRE_COPY_H_

#include <cstdint>

#include "report/spool_pair.h"

// Meshes the table's current contents as one wire copy, then advances
// node_number by its node count and wire_number by one (16-bit wrap).
void process_wire_copy(int count, int16_t min_divisions, int16_t& node_number, SpoolPair& spools);

#endif  // WIREMESH_DRIVER_WIRE_COPY_H_
