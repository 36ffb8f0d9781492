#include "driver/repeat_wire.h"

#include <cmath>

#include "driver/run_state.h"
#include "driver/wire_copy.h"
#include "platform/diagnostic.h"
#include "platform/extended_precision.h"
#include "platform/field_reader.h"
#include "platform/fp_fault.h"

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
[[noreturn]] static void reject_early_repeat() {
  Message message;
  message_start(&message);
  message_text(&message, "line ");
  message_integer(&message, record_line);
  message_text(&message, ": repeat record before any explicit wire");
  message_exit(&message, kStatusRejected);
}

void repeat_wire(int16_t count, int16_t& node_number, SpoolPair& spools) {
  if (last_vertex_count == 0) reject_early_repeat();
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
