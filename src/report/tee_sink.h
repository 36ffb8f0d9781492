#ifndef WIREMESH_REPORT_TEE_SINK_H_
#define WIREMESH_REPORT_TEE_SINK_H_

#include <cstdint>

#include "report/sink.h"

// Two sinks fed by one mesher: every call goes to both, the first first.
// The output is the second's: only it is finished.
template <typename First, typename Second>
struct TeeSink {
  First* first;
  Second* second;
};

template <typename First, typename Second>
inline void sink_wire_start(TeeSink<First, Second>& tee, const WireCopy& copy) {
  sink_wire_start(*tee.first, copy);
  sink_wire_start(*tee.second, copy);
}

template <typename First, typename Second>
inline void sink_node(TeeSink<First, Second>& tee, const WireCopy& copy, double x, double y,
                      double z, int16_t number) {
  sink_node(*tee.first, copy, x, y, z, number);
  sink_node(*tee.second, copy, x, y, z, number);
}

template <typename First, typename Second>
inline void sink_wire_end(TeeSink<First, Second>& tee, const WireCopy& copy) {
  sink_wire_end(*tee.first, copy);
  sink_wire_end(*tee.second, copy);
}

template <typename First, typename Second>
inline void sink_finish(TeeSink<First, Second>& tee, const MeshCounts& counts) {
  sink_finish(*tee.second, counts);
}

template <typename First, typename Second>
inline void sink_close(TeeSink<First, Second>& tee) {
  sink_close(*tee.first);
  sink_close(*tee.second);
}

// The same, but once *refused is set the second sink is fed no more copies:
// a run that will be refused writes nothing, so it need not build what it
// would have written. A copy begun is fed whole.
template <typename First, typename Second>
struct RefusableTee {
  First* first;
  Second* second;
  const bool* refused;
  bool feeding;
};

template <typename First, typename Second>
inline void sink_wire_start(RefusableTee<First, Second>& tee, const WireCopy& copy) {
  sink_wire_start(*tee.first, copy);
  tee.feeding = !*tee.refused;
  if (tee.feeding) sink_wire_start(*tee.second, copy);
}

template <typename First, typename Second>
inline void sink_node(RefusableTee<First, Second>& tee, const WireCopy& copy, double x, double y,
                      double z, int16_t number) {
  sink_node(*tee.first, copy, x, y, z, number);
  if (tee.feeding) sink_node(*tee.second, copy, x, y, z, number);
}

template <typename First, typename Second>
inline void sink_wire_end(RefusableTee<First, Second>& tee, const WireCopy& copy) {
  sink_wire_end(*tee.first, copy);
  if (tee.feeding) sink_wire_end(*tee.second, copy);
}

template <typename First, typename Second>
inline void sink_finish(RefusableTee<First, Second>& tee, const MeshCounts& counts) {
  sink_finish(*tee.second, counts);
}

template <typename First, typename Second>
inline void sink_close(RefusableTee<First, Second>& tee) {
  sink_close(*tee.first);
  sink_close(*tee.second);
}

#endif  // WIREMESH_REPORT_TEE_SINK_H_
