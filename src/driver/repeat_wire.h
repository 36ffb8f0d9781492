#ifndef WIREMESH_DRIVER_REPEAT_WIRE_H_
#define WIREMESH_DRIVER_REPEAT_WIRE_H_

#include <cstdint>

#include "report/spool_pair.h"

// A repeat record (count below 0): reads its offset, then makes -count
// copies of the last explicit wire (as unsigned 16-bit, 1 to 32768), each
// shifted by the offset from the one before, in place in the table.
void repeat_wire(int16_t count, int16_t& node_number, SpoolPair& spools);

// Adds the offset to entries 0 to count - 1 of the table, each sum formed in
// extended precision and stored in single precision. Ends the run on an
// invalid sum or one beyond the single-precision range.
void shift_wire(int count, float dx, float dy, float dz);

#endif  // WIREMESH_DRIVER_REPEAT_WIRE_H_
