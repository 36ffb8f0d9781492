#ifndef WIREMESH_DRIVER_WIRE_RECORD_H_
#define WIREMESH_DRIVER_WIRE_RECORD_H_

#include <cmath>
#include <cstdint>

#include "input/field_reader.h"
#include "input/text_input.h"
#include "mesh/mesh_wire.h"
#include "number/extended.h"
#include "number/wrap16.h"
#include "record/record_state.h"
#include "record/stop.h"

// One record whose head count is not 0: the rest of it read from the
// input, and the wire copies it stands for meshed into the sink. A count
// above 0 is an explicit wire; below 0, a repeat record making -count (as
// unsigned 16-bit, 1 to 32768) shifted copies of the last explicit wire.
// Written once for every run, templated on what observes it
// (driver/report_observer.h) and on the sink.

// A real field and what the observer makes of it.
template <typename Observer>
inline bool read_real(TextInput& in, Observer& observer, float* value, Field field) {
  unsigned long long start = observe_field_start(observer, in);
  if (!read_real_field(in, value, field_note(observer))) return false;
  observe_real(observer, in, field, *value, start);
  return true;
}

template <typename Observer>
inline bool read_int(TextInput& in, Observer& observer, int16_t* value, Field field) {
  unsigned long long start = observe_field_start(observer, in);
  if (!read_int_field(in, value, field_note(observer))) return false;
  observe_int(observer, in, field, *value, start);
  return true;
}

// Three reals read as one group: a failed field keeps its value, and so do
// the fields after it.
template <typename Observer>
inline void read_triple(TextInput& in, Observer& observer, float* a, float* b, float* c,
                        Field field) {
  field.axis = 0;
  if (!read_real(in, observer, a, field)) {
    const float kept[3] = {*a, *b, *c};
    return observe_field_stop(observer, in, field, kept, 3);
  }
  field.axis = 1;
  if (!read_real(in, observer, b, field)) {
    const float kept[2] = {*b, *c};
    return observe_field_stop(observer, in, field, kept, 2);
  }
  field.axis = 2;
  if (!read_real(in, observer, c, field)) observe_field_stop(observer, in, field, c, 1);
}

// Per-copy processing: meshes the table's current contents as one wire
// copy, then advances the node number by its node count and the wire
// number by one. False, with the stop, when the copy stops the run.
template <typename Observer, typename Sink>
inline bool process_wire_copy(RecordState& state, const Header& header, int count,
                              int16_t min_divisions, Observer& observer, Sink& sink,
                              Stop* stop) {
  MeshedWire meshed = mesh_wire(state.table, count, min_divisions, header.maximum,
                                WireNumbers{state.wire_number, state.node_number}, state.spans,
                                state.counts, state.limits, sink);
  if (meshed.verdict != kWireMeshed) [[unlikely]] {
    *stop = no_stop();
    stop->wire = state.wire_number;
    if (meshed.verdict == kWireNotFinite || meshed.verdict == kWireZeroLength ||
        meshed.verdict == kWireTooMany) {
      stop->kind = meshed.verdict == kWireNotFinite    ? kStopNotFinite
                   : meshed.verdict == kWireZeroLength ? kStopZeroLength
                                                       : kStopWireCount;
      stop->ordinal = state.counts.wires + 1;
      stop->format = state.format_name;
      stop->span = meshed.span;
      stop->wire_limit = state.limits.max_wires;
      return false;
    }
    int s = meshed.span;
    stop->kind = kStopSpan;
    stop->line = header.maximum_place.line;
    stop->span = s;
    stop->division = state.spans.span[s];
    stop->maximum = header.maximum;
    const float* axes[3] = {state.table.x, state.table.y, state.table.z};
    stop->axis_value = axes[stop->division.axis][s];
    return false;
  }
  observe_copy(observer, CopyView{&state.table, &state.spans, count, state.wire_number,
                                  state.node_number, meshed.node_count});
  state.node_number = wrap16(state.node_number + meshed.node_count);
  state.wire_number = wrap16(state.wire_number + 1);
  if (state.poll_end != nullptr) {
    run_poll(*state.poll_end, static_cast<uint64_t>(meshed.node_count));
  }
  return true;
}

// One shifted coordinate, formed in extended precision and stored in
// single; false on an invalid sum or one beyond the single-precision range.
inline bool shift_coordinate(float* value, float offset, ShiftFault* fault) {
  float old = *value;
  if (std::isinf(old) && std::isinf(offset) && std::signbit(old) != std::signbit(offset)) {
    *fault = kShiftInvalid;
    return false;
  }
  Extended sum = ext_add(ext_from_float(old), ext_from_float(offset));
  float stored = ext_to_float(sum);
  if (std::isinf(stored) && !ext_is_inf(sum)) {
    *fault = kShiftOverflow;
    return false;
  }
  *value = stored;
  return true;
}

// Adds the offset to entries 0 to count - 1 of the table. On a fault the
// stop names copy, vertex and axis; the table keeps what was shifted.
inline bool shift_wire(VertexTable& table, int count, const float offset[3], long copy,
                       int16_t wire, Stop* stop) {
  float* axes[3] = {table.x, table.y, table.z};
  for (int i = 0; i < count; i++) {
    for (int axis = 0; axis < 3; axis++) {
      ShiftFault fault;
      float before = axes[axis][i];
      if (shift_coordinate(&axes[axis][i], offset[axis], &fault)) [[likely]] continue;
      *stop = no_stop();
      stop->kind = kStopShift;
      stop->wire = wire;
      stop->fault = fault;
      stop->copy = copy;
      stop->index = i;
      stop->axis = axis;
      stop->value = before;
      stop->offset = offset[axis];
      return false;
    }
  }
  return true;
}

template <typename Observer, typename Sink>
inline bool process_explicit_wire(TextInput& in, RecordState& state, const Header& header,
                                  int16_t count, int16_t min_divisions, Observer& observer,
                                  Sink& sink, Stop* stop) {
  // The table has room for kMaxVertices; a longer wire is refused before
  // any of its vertices is read.
  if (count > kMaxVertices) {
    *stop = no_stop();
    stop->kind = kStopVertexCount;
    stop->wire = state.wire_number;
    stop->count = count;
    return false;
  }
  for (int i = 0; i < count; i++) {
    observe_vertex(observer, in, i, state.wire_number);
    read_triple(in, observer, &state.table.x[i], &state.table.y[i], &state.table.z[i],
                Field{kVertex, 0, i, state.wire_number});
  }
  state.last_vertex_count = count;
  state.last_min_divisions = min_divisions;
  return process_wire_copy(state, header, count, min_divisions, observer, sink, stop);
}

template <typename Observer, typename Sink>
inline bool repeat_wire(TextInput& in, RecordState& state, const Header& header, int16_t count,
                        long record_line, Observer& observer, Sink& sink, Stop* stop) {
  // Before the first explicit wire there is nothing to copy: the table
  // holds zeros and the copies would be stray nodes at the origin.
  if (state.last_vertex_count == 0) {
    *stop = no_stop();
    stop->kind = kStopEarlyRepeat;
    stop->wire = state.wire_number;
    stop->line = record_line;
    return false;
  }
  long copies = static_cast<uint16_t>(-count);
  float offset[3] = {0, 0, 0};
  read_triple(in, observer, &offset[0], &offset[1], &offset[2], Field{kOffset, 0, 0, 0});
  for (long k = 0; k < copies; k++) {
    if (!shift_wire(state.table, state.last_vertex_count, offset, k + 1, state.wire_number,
                    stop)) {
      return false;
    }
    if (!process_wire_copy(state, header, state.last_vertex_count, state.last_min_divisions,
                           observer, sink, stop)) {
      return false;
    }
  }
  return true;
}

// The record whose head was just read; record_line is the line of its
// head, for what is said about it. False, with the stop, when the record
// stops the run.
template <typename Observer, typename Sink>
inline bool process_wire_record(TextInput& in, RecordState& state, const Header& header,
                                int16_t count, int16_t min_divisions, long record_line,
                                Observer& observer, Sink& sink, Stop* stop) {
  observe_record_start(observer, count < 0);
  bool going = count > 0 ? process_explicit_wire(in, state, header, count, min_divisions,
                                                 observer, sink, stop)
                         : repeat_wire(in, state, header, count, record_line, observer, sink,
                                       stop);
  if (going) observe_record_end(observer);
  return going;
}

#endif  // WIREMESH_DRIVER_WIRE_RECORD_H_
