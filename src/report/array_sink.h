#ifndef WIREMESH_REPORT_ARRAY_SINK_H_
#define WIREMESH_REPORT_ARRAY_SINK_H_

#include <cstdint>

#include "os/process.h"
#include "report/sink.h"

// The mesh as arrays for a caller that runs the program in-process: every
// node's point and every segment's two nodes, wire number and tag, filled
// as the mesher runs. The caller owns the memory: the sink asks it for
// more room and never allocates.

struct MeshArrays {
  // The caller's: a description's points as the mesher makes them
  // (doubles, which the report writes) rather than as the exports hold
  // them (singles).
  bool double_points;
  // Set by the run before the first node: whether the points are doubles
  // (a deck's always are) and whether the segments have radii (a deck's).
  bool wide;
  bool deck;
  float* points32;   // 3 a node, when not wide
  double* points64;  // 3 a node, when wide
  int64_t* segments;  // 2 a segment: its nodes, from 0
  int16_t* wire;      // a segment's wire, the report's number
  int32_t* tag;       // a segment's tag: the deck's, or the copy's place from 1
  double* radius;     // a segment's radius, a deck's
  uint64_t nodes;
  uint64_t segment_count;
  uint64_t node_room;
  uint64_t segment_room;
  int16_t first_node;  // the report's number of node 0
  // Makes room for at least nodes and segments (the arrays may move);
  // false when the memory is refused.
  bool (*grow)(void* context, MeshArrays& arrays, uint64_t nodes, uint64_t segments);
  void* context;
};

struct ArraySink {
  MeshArrays* arrays;
  RunEnd* end;
  uint64_t wire_first;  // the current copy's first node
  int32_t tag;
};

// The arrays emptied for a run of a deck or of a description.
void array_sink_open(ArraySink& sink, MeshArrays& arrays, RunEnd& end, bool deck,
                     int16_t first_node);

// Asks for room for one more node and segment, or ends the run.
void array_sink_grow(ArraySink& sink);

inline void sink_wire_start(ArraySink& sink, const WireCopy& copy) {
  sink.wire_first = sink.arrays->nodes;
  sink.tag = static_cast<int32_t>(copy.ordinal);
}

inline void sink_node(ArraySink& sink, const WireCopy& copy, double x, double y, double z,
                      int16_t) {
  MeshArrays& a = *sink.arrays;
  if (a.nodes == a.node_room || a.segment_count == a.segment_room) [[unlikely]] {
    array_sink_grow(sink);
  }
  uint64_t n = a.nodes;
  if (a.wide) {
    a.points64[3 * n] = x;
    a.points64[3 * n + 1] = y;
    a.points64[3 * n + 2] = z;
  } else {
    // What the exports write.
    a.points32[3 * n] = static_cast<float>(x);
    a.points32[3 * n + 1] = static_cast<float>(y);
    a.points32[3 * n + 2] = static_cast<float>(z);
  }
  if (n != sink.wire_first) {
    uint64_t s = a.segment_count++;
    a.segments[2 * s] = static_cast<int64_t>(n - 1);
    a.segments[2 * s + 1] = static_cast<int64_t>(n);
    a.wire[s] = copy.wire_number;
    a.tag[s] = sink.tag;
  }
  a.nodes = n + 1;
  // A single copy may be long: the run is asked to stop within it too.
  if ((a.nodes & (kPollWork - 1)) == 0) run_poll(*sink.end, kPollWork);
}

inline void sink_wire_end(ArraySink&, const WireCopy&) {}
inline void sink_finish(ArraySink&, const MeshCounts&) {}
inline void sink_close(ArraySink&) {}

// A deck's piece just meshed: its last segments take its tag and radius.
void array_sink_piece(ArraySink& sink, int32_t tag, double radius, int32_t segments);

#endif  // WIREMESH_REPORT_ARRAY_SINK_H_
