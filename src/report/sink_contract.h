#ifndef WIREMESH_REPORT_SINK_CONTRACT_H_
#define WIREMESH_REPORT_SINK_CONTRACT_H_

#include <cstdint>
#include <type_traits>
#include <utility>

#include "report/sink.h"

// The sink's functions (sink.h) checked at compile time where a sink is
// used, so that a sink without one of them is told which, in words, before
// the compiler's own account of the failed call. Each check is one
// overload resolution in an unevaluated operand: nothing is instantiated
// beyond the declarations.

// Whether Call<T> names a valid expression (the detection idiom).
template <typename T, template <typename> class Call, typename = void>
struct CallValid : std::false_type {};
template <typename T, template <typename> class Call>
struct CallValid<T, Call, std::void_t<Call<T>>> : std::true_type {};

template <typename S>
using SinkWireStartCall =
    decltype(sink_wire_start(std::declval<S&>(), std::declval<const WireCopy&>()));
template <typename S>
using SinkNodeCall = decltype(sink_node(std::declval<S&>(), std::declval<const WireCopy&>(), 0.0,
                                        0.0, 0.0, int16_t{0}));
template <typename S>
using SinkWireEndCall =
    decltype(sink_wire_end(std::declval<S&>(), std::declval<const WireCopy&>()));
template <typename S>
using SinkFinishCall = decltype(sink_finish(std::declval<S&>(), std::declval<const MeshCounts&>()));
template <typename S>
using SinkCloseCall = decltype(sink_close(std::declval<S&>()));

// What the mesher calls: true, or a compile error naming what is missing.
template <typename Sink>
constexpr bool mesher_sink_contract() {
  static_assert(CallValid<Sink, SinkWireStartCall>::value,
                "this sink has no sink_wire_start(Sink&, const WireCopy&): "
                "every sink needs the functions listed in report/sink.h");
  static_assert(CallValid<Sink, SinkNodeCall>::value,
                "this sink has no sink_node(Sink&, const WireCopy&, double x, double y, "
                "double z, int16_t number): every sink needs the functions listed in "
                "report/sink.h");
  static_assert(CallValid<Sink, SinkWireEndCall>::value,
                "this sink has no sink_wire_end(Sink&, const WireCopy&): "
                "every sink needs the functions listed in report/sink.h");
  return true;
}

// What a run calls besides: a run's output is finished and closed.
template <typename Sink>
constexpr bool output_sink_contract() {
  static_assert(mesher_sink_contract<Sink>());
  static_assert(CallValid<Sink, SinkFinishCall>::value,
                "this sink has no sink_finish(Sink&, const MeshCounts&): "
                "an output's sink needs the functions listed in report/sink.h");
  static_assert(CallValid<Sink, SinkCloseCall>::value,
                "this sink has no sink_close(Sink&): "
                "an output's sink needs the functions listed in report/sink.h");
  return true;
}

#endif  // WIREMESH_REPORT_SINK_CONTRACT_H_
