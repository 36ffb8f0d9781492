#include "driver/wire_record.h"

#include <cmath>

#include "mesh/mesh_wire.h"
#include "number/extended_precision.h"
#include "number/field_reader.h"
#include "number/wrap16.h"
#include "os/diagnostic.h"
#include "run_state.h"

// Per-copy processing: meshes the table's current contents as one wire copy,
// then advances node_number by its node count and wire_number by one.
static void process_wire_copy(int count, int16_t min_divisions, int16_t& node_number,
                              SpoolPair& spools) {
  long node_count = mesh_wire(count, vertex_table.x, vertex_table.y, vertex_table.z,
                              min_divisions, wire_number, node_number, spools);
  write_segments(node_number, node_count, wire_number, spools);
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

static void process_explicit_wire(int16_t count, int16_t min_divisions, int16_t& node_number,
                                  SpoolPair& spools) {
  if (count > kMaxVertices) reject_vertex_count(count);
  for (int i = 0; i < count; i++) {
    // A failed field keeps the old entry, and so do the fields after it.
    read_real_field(&vertex_table.x[i]) && read_real_field(&vertex_table.y[i]) &&
        read_real_field(&vertex_table.z[i]);
  }
  last_vertex_count = count;
  last_min_divisions = min_divisions;
  process_wire_copy(count, min_divisions, node_number, spools);
}

// --- Repeat records ---

// One shifted coordinate; ends the run on an invalid sum or one beyond the
// single-precision range.
static float shifted(float value, float offset) {
  if (std::isinf(value) && std::isinf(offset) && std::signbit(value) != std::signbit(offset)) {
    report_fp_fault(kFaultInvalid);
  }
  long double sum = static_cast<long double>(value) + static_cast<long double>(offset);
  float stored = static_cast<float>(sum);
  if (std::isinf(stored) && !std::isinf(sum)) report_fp_fault(kFaultOverflow);
  return stored;
}

// Adds the offset to entries 0 to count - 1 of the table, each sum formed in
// extended precision and stored in single precision.
static void shift_wire(int count, float dx, float dy, float dz) {
  for (int i = 0; i < count; i++) {
    vertex_table.x[i] = shifted(vertex_table.x[i], dx);
    vertex_table.y[i] = shifted(vertex_table.y[i], dy);
    vertex_table.z[i] = shifted(vertex_table.z[i], dz);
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

static void repeat_wire(int16_t count, int16_t& node_number, SpoolPair& spools,
                        long record_line) {
  if (last_vertex_count == 0) reject_early_repeat(record_line);
  long copies = static_cast<uint16_t>(-count);
  float dx = 0;
  float dy = 0;
  float dz = 0;
  read_real_field(&dx) && read_real_field(&dy) && read_real_field(&dz);
  for (long k = 0; k < copies; k++) {
    shift_wire(last_vertex_count, dx, dy, dz);
    process_wire_copy(last_vertex_count, last_min_divisions, node_number, spools);
  }
}

void process_wire_record(int16_t count, int16_t min_divisions, int16_t& node_number,
                         SpoolPair& spools, long record_line) {
  if (count > 0) {
    process_explicit_wire(count, min_divisions, node_number, spools);
  } else {
    repeat_wire(count, node_number, spools, record_line);
  }
}
