#ifndef WIREMESH_DRIVER_CHECK_H_
#define WIREMESH_DRIVER_CHECK_H_

#include <cstdint>

#include "mesh/mesh_wire.h"
#include "report/spool_pair.h"

// --check: the description is read and meshed exactly as a report run does
// it (the same loop, readers and arithmetic, into counting spools), and
// what a person should know about it is printed on standard output, one
// finding a line:
//   FILE:LINE:COLUMN: warning: TEXT   (the report run completes)
//   FILE:LINE:COLUMN: error: TEXT     (it refuses or faults; the check stops)
// then a summary of the report the description gives.

// Before the header.
void check_begin(const char* input_name);

// The reads of a report run, with their findings. check_read_head returns
// false when the count cannot be read (the description ends there).
void check_read_header(float* maximum, int16_t* first_node);
bool check_read_head(int16_t* count, int16_t* min_divisions);
void check_read_vertex(int index);
void check_read_offset(float* dx, float* dy, float* dz);

// The record whose head was read last is an explicit wire or a repeat.
void check_begin_record(bool repeat);
// After each record: findings held back to be said once for all its copies.
void check_end_record();

// One wire copy meshed into counting spools: totals and findings.
void check_wire_copy(const WireSurvey& survey, int count, int16_t first_node, long node_count);
// The same copy's span failed: an error, the summary, and the end (status 2).
[[noreturn]] void check_span_failure(const WireSurvey& survey, const SpoolPair& spools);

// Refusals and faults found by the driver; each ends the check (status 2).
[[noreturn]] void check_refuse_vertex_count(int16_t count, const SpoolPair& spools);
[[noreturn]] void check_refuse_early_repeat(const SpoolPair& spools);
// Copy `copy` (from 1) of a repeat record shifts coordinate `axis` of
// vertex `index` by offset and meets a fault of the given kind.
[[noreturn]] void check_shift_fault(const char* kind, long copy, int index, int axis,
                                    float value, float offset, const SpoolPair& spools);

// After the terminator: text that a report run would not read.
void check_after_terminator();

// The summary; returns the check's status (0 no finding, 1 warnings).
int check_finish(const SpoolPair& spools);

#endif  // WIREMESH_DRIVER_CHECK_H_
