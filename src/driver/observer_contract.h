#ifndef WIREMESH_DRIVER_OBSERVER_CONTRACT_H_
#define WIREMESH_DRIVER_OBSERVER_CONTRACT_H_

#include <cstdint>
#include <type_traits>
#include <utility>

#include "input/field_reader.h"
#include "input/text_input.h"
#include "record/record_state.h"
#include "report/sink_contract.h"

// The observer's functions (driver/report_observer.h lists them, with what
// each is told) checked at compile time where the record loop is
// instantiated, each with a message naming the one that is missing, as
// report/sink_contract.h does for sinks.

template <typename O>
using ObserveFieldStartCall =
    decltype(observe_field_start(std::declval<O&>(), std::declval<TextInput&>()));
template <typename O>
using FieldNoteCall = decltype(field_note(std::declval<O&>()));
template <typename O>
using ObserveRealCall =
    decltype(observe_real(std::declval<O&>(), std::declval<TextInput&>(), Field{}, 0.0f, 0ull));
template <typename O>
using ObserveIntCall = decltype(observe_int(std::declval<O&>(), std::declval<TextInput&>(), Field{},
                                            int16_t{0}, 0ull));
template <typename O>
using ObserveFieldStopCall = decltype(observe_field_stop(
    std::declval<O&>(), std::declval<TextInput&>(), Field{}, std::declval<const float*>(), 0));
template <typename O>
using ObserveHeadCall = decltype(observe_head(std::declval<O&>(), std::declval<TextInput&>()));
template <typename O>
using ObserveHeadStopCall =
    decltype(observe_head_stop(std::declval<O&>(), std::declval<TextInput&>()));
template <typename O>
using ObserveVertexCall =
    decltype(observe_vertex(std::declval<O&>(), std::declval<TextInput&>(), 0, int16_t{0}));
template <typename O>
using ObserveRecordStartCall = decltype(observe_record_start(std::declval<O&>(), false));
template <typename O>
using ObserveRecordEndCall = decltype(observe_record_end(std::declval<O&>()));
template <typename O>
using ObserveCopyCall = decltype(observe_copy(std::declval<O&>(), std::declval<const CopyView&>()));
template <typename O>
using ObserveTerminatorCall =
    decltype(observe_terminator(std::declval<O&>(), std::declval<TextInput&>()));

// True, or a compile error naming what the observer lacks.
template <typename Observer>
constexpr bool observer_contract() {
  static_assert(CallValid<Observer, ObserveFieldStartCall>::value,
                "this observer has no observe_field_start(Observer&, TextInput&) returning "
                "the field's offset: see driver/report_observer.h for what an observer needs");
  if constexpr (CallValid<Observer, ObserveFieldStartCall>::value) {
    static_assert(std::is_convertible_v<ObserveFieldStartCall<Observer>, unsigned long long>,
                  "observe_field_start must return the field's offset, an unsigned long long");
  }
  static_assert(CallValid<Observer, FieldNoteCall>::value,
                "this observer has no field_note(Observer&) returning its FieldNote* "
                "(or NoFieldNote): "
                "see driver/report_observer.h for what an observer needs");
  if constexpr (CallValid<Observer, FieldNoteCall>::value) {
    static_assert(std::is_same_v<FieldNoteCall<Observer>, FieldNote*> ||
                      std::is_same_v<FieldNoteCall<Observer>, NoFieldNote>,
                  "field_note must return the FieldNote* the readers fill, or NoFieldNote "
                  "for an observer that reads none");
  }
  static_assert(CallValid<Observer, ObserveRealCall>::value,
                "this observer has no observe_real(Observer&, TextInput&, Field, float, "
                "unsigned long long): see driver/report_observer.h for what an observer needs");
  static_assert(CallValid<Observer, ObserveIntCall>::value,
                "this observer has no observe_int(Observer&, TextInput&, Field, int16_t, "
                "unsigned long long): see driver/report_observer.h for what an observer needs");
  static_assert(CallValid<Observer, ObserveFieldStopCall>::value,
                "this observer has no observe_field_stop(Observer&, TextInput&, Field, "
                "const float* kept, int): see driver/report_observer.h for what an observer "
                "needs");
  static_assert(CallValid<Observer, ObserveHeadCall>::value,
                "this observer has no observe_head(Observer&, TextInput&): "
                "see driver/report_observer.h for what an observer needs");
  static_assert(CallValid<Observer, ObserveHeadStopCall>::value,
                "this observer has no observe_head_stop(Observer&, TextInput&): "
                "see driver/report_observer.h for what an observer needs");
  static_assert(CallValid<Observer, ObserveVertexCall>::value,
                "this observer has no observe_vertex(Observer&, TextInput&, int, int16_t): "
                "see driver/report_observer.h for what an observer needs");
  static_assert(CallValid<Observer, ObserveRecordStartCall>::value,
                "this observer has no observe_record_start(Observer&, bool repeat): "
                "see driver/report_observer.h for what an observer needs");
  static_assert(CallValid<Observer, ObserveRecordEndCall>::value,
                "this observer has no observe_record_end(Observer&): "
                "see driver/report_observer.h for what an observer needs");
  static_assert(CallValid<Observer, ObserveCopyCall>::value,
                "this observer has no observe_copy(Observer&, const CopyView&): "
                "see driver/report_observer.h for what an observer needs");
  static_assert(CallValid<Observer, ObserveTerminatorCall>::value,
                "this observer has no observe_terminator(Observer&, TextInput&): "
                "see driver/report_observer.h for what an observer needs");
  return true;
}

#endif  // WIREMESH_DRIVER_OBSERVER_CONTRACT_H_
