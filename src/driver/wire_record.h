#ifndef WIREMESH_DRIVER_WIRE_RECORD_H_
#define WIREMESH_DRIVER_WIRE_RECORD_H_

#include <cstdint>

#include "report/spool_pair.h"

// Handles one record whose head count is not 0: reads the rest of it from
// the input and meshes the wire copies it stands for. A count above 0 is an
// explicit wire; below 0, a repeat record making -count (as unsigned 16-bit,
// 1 to 32768) shifted copies of the last explicit wire. record_line is the
// input line of the record's head, for messages.
void process_wire_record(int16_t count, int16_t min_divisions, int16_t& node_number,
                         SpoolPair& spools, long record_line);

// The same for a check run: the same reads and meshing, into counting
// spools, with the check's findings.
void check_wire_record(int16_t count, int16_t min_divisions, int16_t& node_number,
                       SpoolPair& spools);

#endif  // WIREMESH_DRIVER_WIRE_RECORD_H_
