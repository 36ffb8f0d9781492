#include "driver/wire_record.h"

#include <cmath>

#include "driver/check.h"
#include "mesh/mesh_wire.h"
#include "number/extended.h"
#include "number/field_reader.h"
#include "number/wrap16.h"
#include "os/diagnostic.h"
#include "run_state.h"

// Every step below is written once for both kinds of run. A check run
// (kCheck) reads and meshes the same way and adds its observations, which
// a report run's instance does not contain at all.

// What a check run learns of the wire copy being meshed.
static WireSurvey survey;

// Per-copy processing: meshes the table's current contents as one wire copy,
// then advances node_number by its node count and wire_number by one.
template <bool kCheck>
static void process_wire_copy(int count, int16_t min_divisions, int16_t& node_number,
                              SpoolPair& spools) {
  long node_count;
  if constexpr (kCheck) {
    node_count = survey_wire(count, vertex_table.x, vertex_table.y, vertex_table.z,
                             min_divisions, wire_number, node_number, spools, &survey);
    if (survey.failed_span != 0) check_span_failure(survey, spools);
  } else {
    node_count = mesh_wire(count, vertex_table.x, vertex_table.y, vertex_table.z,
                           min_divisions, wire_number, node_number, spools);
  }
  write_segments(node_number, node_count, wire_number, spools);
  if constexpr (kCheck) check_wire_copy(survey, count, node_number, node_count);
  node_number = wrap16(node_number + node_count);
  wire_number = wrap16(wire_number + 1);
}

// --- Explicit wires ---

// The table has room for kMaxVertices; a longer wire is refused before any
// of its vertices is read.
[[noreturn]] static void reject_vertex_count(int16_t count) {
  Message message;
  message_start(&message);
  message_text(&message, "wire ");
  message_integer(&message, wire_number);
  message_text(&message, ": ");
  message_integer(&message, count);
  message_text(&message, " vertices, more than the limit of ");
  message_integer(&message, kMaxVertices);
  message_exit(&message, kStatusRejected);
}

template <bool kCheck>
static void process_explicit_wire(int16_t count, int16_t min_divisions, int16_t& node_number,
                                  SpoolPair& spools) {
  if (count > kMaxVertices) {
    if constexpr (kCheck) check_refuse_vertex_count(count, spools);
    reject_vertex_count(count);
  }
  for (int i = 0; i < count; i++) {
    if constexpr (kCheck) {
      check_read_vertex(i);
    } else {
      // A failed field keeps the old entry, and so do the fields after it.
      read_real_field(&vertex_table.x[i]) && read_real_field(&vertex_table.y[i]) &&
          read_real_field(&vertex_table.z[i]);
    }
  }
  last_vertex_count = count;
  last_min_divisions = min_divisions;
  process_wire_copy<kCheck>(count, min_divisions, node_number, spools);
}

// --- Repeat records ---

// One shifted coordinate; ends the run on an invalid sum or one beyond the
// single-precision range. copy, index and axis only name the place.
template <bool kCheck>
static float shifted(float value, float offset, long copy, int index, int axis,
                     const SpoolPair& spools) {
  if (std::isinf(value) && std::isinf(offset) && std::signbit(value) != std::signbit(offset)) {
    if constexpr (kCheck) check_shift_fault(kFaultInvalid, copy, index, axis, value, offset, spools);
    report_fp_fault(kFaultInvalid);
  }
  Extended sum = ext_add(ext_from_float(value), ext_from_float(offset));
  float stored = ext_to_float(sum);
  if (std::isinf(stored) && !ext_is_inf(sum)) {
    if constexpr (kCheck) check_shift_fault(kFaultOverflow, copy, index, axis, value, offset, spools);
    report_fp_fault(kFaultOverflow);
  }
  return stored;
}

// Adds the offset to entries 0 to count - 1 of the table, each sum formed in
// extended precision and stored in single precision.
template <bool kCheck>
static void shift_wire(int count, float dx, float dy, float dz, long copy,
                       const SpoolPair& spools) {
  for (int i = 0; i < count; i++) {
    vertex_table.x[i] = shifted<kCheck>(vertex_table.x[i], dx, copy, i, 0, spools);
    vertex_table.y[i] = shifted<kCheck>(vertex_table.y[i], dy, copy, i, 1, spools);
    vertex_table.z[i] = shifted<kCheck>(vertex_table.z[i], dz, copy, i, 2, spools);
  }
}

// Before the first explicit wire there is nothing to copy: the table holds
// zeros and the copies would be stray nodes at the origin.
[[noreturn]] static void reject_early_repeat(long record_line) {
  Message message;
  message_start(&message);
  message_text(&message, "line ");
  message_integer(&message, record_line);
  message_text(&message, ": repeat record before any explicit wire");
  message_exit(&message, kStatusRejected);
}

template <bool kCheck>
static void repeat_wire(int16_t count, int16_t& node_number, SpoolPair& spools,
                        long record_line) {
  if (last_vertex_count == 0) {
    if constexpr (kCheck) check_refuse_early_repeat(spools);
    reject_early_repeat(record_line);
  }
  long copies = static_cast<uint16_t>(-count);
  float dx = 0;
  float dy = 0;
  float dz = 0;
  if constexpr (kCheck) {
    check_read_offset(&dx, &dy, &dz);
  } else {
    read_real_field(&dx) && read_real_field(&dy) && read_real_field(&dz);
  }
  for (long k = 0; k < copies; k++) {
    shift_wire<kCheck>(last_vertex_count, dx, dy, dz, k + 1, spools);
    process_wire_copy<kCheck>(last_vertex_count, last_min_divisions, node_number, spools);
  }
}

template <bool kCheck>
static void wire_record(int16_t count, int16_t min_divisions, int16_t& node_number,
                        SpoolPair& spools, long record_line) {
  if constexpr (kCheck) check_begin_record(count < 0);
  if (count > 0) {
    process_explicit_wire<kCheck>(count, min_divisions, node_number, spools);
  } else {
    repeat_wire<kCheck>(count, node_number, spools, record_line);
  }
  if constexpr (kCheck) check_end_record();
}

void process_wire_record(int16_t count, int16_t min_divisions, int16_t& node_number,
                         SpoolPair& spools, long record_line) {
  wire_record<false>(count, min_divisions, node_number, spools, record_line);
}

void check_wire_record(int16_t count, int16_t min_divisions, int16_t& node_number,
                       SpoolPair& spools) {
  wire_record<true>(count, min_divisions, node_number, spools, 0);
}
