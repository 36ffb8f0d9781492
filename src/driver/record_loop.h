#ifndef WIREMESH_DRIVER_RECORD_LOOP_H_
#define WIREMESH_DRIVER_RECORD_LOOP_H_

#include <cstdint>

#include "driver/observer_contract.h"
#include "driver/wire_record.h"
#include "input/field_reader.h"
#include "input/text_input.h"
#include "record/record_state.h"
#include "record/stop.h"

// The run's one control loop, for every kind of run: the header, then
// record heads until the terminator, each record handed on. Templated on
// what observes the run and on the sink its nodes go to.

// How the loop ended.
struct LoopEnd {
  bool terminated;  // on the terminator
  Stop stop;        // what stopped the run (kStopNone: nothing did)
  // Without a terminator: where the count of a head could not be read,
  // and the character found there.
  long stop_line;
  long stop_column;
  int stop_found;
};

template <typename Observer>
void read_header(TextInput& in, Header& header, Observer& observer) {
  static_assert(observer_contract<Observer>());
  header.maximum = 0;
  header.first_node = 1;
  input_skip_space(in);
  header.maximum_place = input_place(in);
  if (!read_real(in, observer, &header.maximum, Field{kMaximum, 0, 0, 0})) {
    float kept[2] = {header.maximum, static_cast<float>(header.first_node)};
    observe_field_stop(observer, in, Field{kMaximum, 0, 0, 0}, kept, 2);
  } else if (!read_int(in, observer, &header.first_node, Field{kFirstNode, 0, 0, 0})) {
    float kept[1] = {static_cast<float>(header.first_node)};
    observe_field_stop(observer, in, Field{kFirstNode, 0, 0, 0}, kept, 1);
  }
}

template <typename Observer, typename Sink>
LoopEnd run_records(TextInput& in, const Header& header, RecordState& state, Observer& observer,
                    Sink& sink) {
  static_assert(observer_contract<Observer>());
  LoopEnd end = {false, no_stop(), 0, 0, kInputEnd};
  // Both head values live for the whole run: a field that cannot be read
  // keeps the value of the previous head.
  int16_t count = 0;
  int16_t min_divisions = 0;
  for (;;) {
    input_skip_space(in);
    long record_line = input_line(in);
    observe_head(observer, in);
    unsigned long long start = observe_field_start(observer, in);
    if (!read_int_field(in, &count, field_note(observer))) {
      InputPlace place = input_place(in);
      end.stop_line = place.line;
      end.stop_column = place.column;
      end.stop_found = input_peek(in);
      observe_head_stop(observer, in);
      return end;
    }
    observe_int(observer, in, Field{kCount, 0, 0, 0}, count, start);
    if (count == 0) {
      // The terminator's second number means nothing and may be left out.
      read_int_field(in, &min_divisions);
      observe_terminator(observer, in);
      end.terminated = true;
      return end;
    }
    if (!read_int(in, observer, &min_divisions, Field{kMinimum, 0, 0, 0})) {
      float kept[1] = {static_cast<float>(min_divisions)};
      observe_field_stop(observer, in, Field{kMinimum, 0, 0, 0}, kept, 1);
    }
    if (!process_wire_record(in, state, header, count, min_divisions, record_line, observer,
                             sink, &end.stop)) {
      return end;
    }
  }
}

#endif  // WIREMESH_DRIVER_RECORD_LOOP_H_
