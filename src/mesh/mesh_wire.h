#ifndef WIREMESH_MESH_MESH_WIRE_H_
#define WIREMESH_MESH_MESH_WIRE_H_

#include <cstdint>

#include "mesh/span_divisions.h"
#include "mesh/span_math.h"
#include "mesh/vertex_table.h"
#include "number/extended.h"
#include "number/wrap16.h"
#include "report/sink.h"
#include "report/sink_contract.h"

// Meshing one wire copy: every span cut into its divisions, every node
// handed to a sink (report/sink.h) in order along the wire. The mesher is
// written once, templated on the sink, so that each output gets its own
// copy of the loop and no node pays for the choice.

// The verdicts on the spans of the wire: span s runs from vertex s - 1 to
// vertex s.
struct WireSpans {
  SpanDivision span[kMaxVertices];
};

enum WireVerdict {
  kWireMeshed,
  kWireSpanStops,  // the span named stops the run: see its verdict
  kWireNotFinite,  // a node the sink cannot hold (an infinity or a NaN)
  kWireZeroLength,  // the span named has a segment the sink cannot hold
  kWireTooMany,     // the copy would pass the sink's count of wires
};

struct MeshedWire {
  WireVerdict verdict;
  int span;         // kWireSpanStops, kWireZeroLength: the span
  long node_count;  // kWireMeshed: may pass the 16-bit range
};

// The wire's place in the run.
struct WireNumbers {
  int16_t wire_number;
  int16_t first_node;
};

// For a sink that cannot hold a segment of length 0 (a solver's): the first
// span of the divided wire with two consecutive nodes at the same point in
// single precision, the precision such a sink writes, or 0 when there is
// none. The points are computed as mesh_wire() computes them, then rounded
// to single, so that the verdict is the sink's own; it costs a second pass
// over the points, which only such sinks pay.
inline int first_zero_length_span(const VertexTable& table, int count, const WireSpans& spans) {
  const float* x = table.x;
  const float* y = table.y;
  const float* z = table.z;
  for (int s = 1; s < count; s++) {
    long d = spans.span[s].divisions;
    ExtendedDivisor divisions = ext_divisor(ext_from_int64(d));
    float px = x[s - 1];
    float py = y[s - 1];
    float pz = z[s - 1];
    for (long j = 1; j <= d; j++) {
      float qx = x[s];
      float qy = y[s];
      float qz = z[s];
      if (j < d) {
        Extended steps = ext_from_int64(j);
        Extended rest = ext_sub(ext_pow2(0), ext_div_by(steps, divisions));
        qx = static_cast<float>(interpolate(x[s - 1], x[s], rest, steps, divisions));
        qy = static_cast<float>(interpolate(y[s - 1], y[s], rest, steps, divisions));
        qz = static_cast<float>(interpolate(z[s - 1], z[s], rest, steps, divisions));
      }
      // -0 and 0 are the same point.
      if (px == qx && py == qy && pz == qz) return s;
      px = qx;
      py = qy;
      pz = qz;
    }
  }
  return 0;
}

// What a format that holds only finite coordinates, or no segment of
// length 0, refuses of the divided wire: kWireMeshed when nothing. Out of
// line, so that the mesher of a run whose format has neither limit (the
// report's) carries none of it, only the test.
[[gnu::noinline]] inline MeshedWire refused_by_limits(const VertexTable& table, int count,
                                                      const WireSpans& spans,
                                                      const FormatLimits& limits) {
  if (limits.finite_only) {
    // A span from or to a vertex that is not finite stops the run before
    // this, so only a lone vertex can be one. x - x is 0 for a finite x
    // and NaN otherwise.
    if ((table.x[0] - table.x[0]) + (table.y[0] - table.y[0]) + (table.z[0] - table.z[0]) != 0) {
      return MeshedWire{kWireNotFinite, 0, 0};
    }
  }
  if (limits.no_zero_length) {
    int s = first_zero_length_span(table, count, spans);
    if (s != 0) return MeshedWire{kWireZeroLength, s, 0};
  }
  return MeshedWire{kWireMeshed, 0, 0};
}

// Interior points are computed a batch at a time, ahead of their nodes:
// each point's divisions take longer than anything else in it, and in a
// batch they overlap instead of every node waiting on its own.
constexpr long kMeshBatch = 64;

// Meshes vertices 0 to count - 1 of the table (vertex 0 is a node even when
// count is 0 or below) into the sink, numbering nodes from first_node with
// 16-bit wrap, and adds the copy to counts. Every span's divisions are
// found before any node is handed on: a span that stops the run does so
// before the copy reaches the sink, and so does whatever the output's
// limits refuse: a lone vertex that is not finite, a segment of length 0, a
// copy past its count of wires. The limits are checked once a copy, never
// a node.
template <typename Sink>
MeshedWire mesh_wire(const VertexTable& table, int count, int16_t min_divisions, float maximum,
                     WireNumbers numbers, WireSpans& spans, MeshCounts& counts,
                     const FormatLimits& limits, Sink& sink) {
  static_assert(mesher_sink_contract<Sink>());
  // The driver refuses longer wires before reading them.
  if (count > kMaxVertices) __builtin_trap();
  const float* x = table.x;
  const float* y = table.y;
  const float* z = table.z;
  long total = 1;
  for (int s = 1; s < count; s++) {
    spans.span[s] = divide_span(x[s - 1], y[s - 1], z[s - 1], x[s], y[s], z[s], maximum,
                                min_divisions);
    if (spans.span[s].verdict != kSpanDivided) return MeshedWire{kWireSpanStops, s, 0};
    total += spans.span[s].divisions;
  }
  if (limits.finite_only || limits.no_zero_length) {
    MeshedWire refused = refused_by_limits(table, count, spans, limits);
    if (refused.verdict != kWireMeshed) return refused;
  }
  if (counts.wires >= limits.max_wires) return MeshedWire{kWireTooMany, 0, 0};
  counts.wires++;
  const WireCopy copy = {numbers.wire_number, numbers.first_node, total, counts.wires,
                         counts.nodes};
  sink_wire_start(sink, copy);
  sink_node(sink, copy, x[0], y[0], z[0], numbers.first_node);
  long next = numbers.first_node + 1;
  for (int s = 1; s < count; s++) {
    long d = spans.span[s].divisions;
    ExtendedDivisor divisions = ext_divisor(ext_from_int64(d));
    double batch_x[kMeshBatch];
    double batch_y[kMeshBatch];
    double batch_z[kMeshBatch];
    for (long first = 1; first < d; first += kMeshBatch) {
      long n = d - first < kMeshBatch ? d - first : kMeshBatch;
      for (long i = 0; i < n; i++) {
        Extended steps = ext_from_int64(first + i);
        Extended rest = ext_sub(ext_pow2(0), ext_div_by(steps, divisions));
        batch_x[i] = interpolate(x[s - 1], x[s], rest, steps, divisions);
        batch_y[i] = interpolate(y[s - 1], y[s], rest, steps, divisions);
        batch_z[i] = interpolate(z[s - 1], z[s], rest, steps, divisions);
      }
      for (long i = 0; i < n; i++) {
        sink_node(sink, copy, batch_x[i], batch_y[i], batch_z[i], wrap16(next));
        next++;
      }
    }
    sink_node(sink, copy, x[s], y[s], z[s], wrap16(next));
    next++;
  }
  counts.nodes += static_cast<uint64_t>(total);
  counts.segments += static_cast<uint64_t>(total - 1);
  sink_wire_end(sink, copy);
  return MeshedWire{kWireMeshed, 0, total};
}

#endif  // WIREMESH_MESH_MESH_WIRE_H_
