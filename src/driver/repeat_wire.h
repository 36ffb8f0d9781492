#ifndef WIREMESH_DRIVER_REPEAT_WIRE_H_
#define WIREMESH_DRIVER_REPEAT_WIRE_H_

#include <cstdint>

#include "report/spool_pair.h"

// A repeat record (count below 0): reads its offset, then makes -count
// copies of the last explicit wire (as unsigned 16-bit, 1 to 32768), each
// shifted by the offset from the one before, in place in the table.
void repeat_wire(int16_t count, int16_t& node_number, SpoolPair& spools);

#endif  // WIREMESH_DRIVER_REPEAT_WIRE_H_
