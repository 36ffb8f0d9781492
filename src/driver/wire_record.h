#ifndef WIREMESH_DRIVER_WIRE_RECORD_H_
#define WIREMESH_DRIVER_WIRE_RECORD_H_

#include <cstdint>

#include "report/spool_pair.h"

// Handles one record whose head count is not 0: reads the rest of it from
// the input and meshes the wire copies it stands for.
void process_wire_record(int16_t count, int16_t min_divisions, int16_t& node_number,
                         SpoolPair& spools);

#endif  // WIREMESH_DRIVER_WIRE_RECORD_H_
