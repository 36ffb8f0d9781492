#include "driver/wire_record.h"

#include "driver/repeat_wire.h"
#include "driver/run_state.h"
#include "driver/wire_copy.h"
#include "platform/diagnostic.h"
#include "platform/field_reader.h"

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

void process_wire_record(int16_t count, int16_t min_divisions, int16_t& node_number,
                         SpoolPair& spools) {
  if (count > 0) {
    process_explicit_wire(count, min_divisions, node_number, spools);
  } else {
    repeat_wire(count, node_number, spools);
  }
}
