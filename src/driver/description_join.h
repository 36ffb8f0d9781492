#ifndef WIREMESH_DRIVER_DESCRIPTION_JOIN_H_
#define WIREMESH_DRIVER_DESCRIPTION_JOIN_H_

#include <cstdint>

#include "check/geometry_store.h"
#include "check/joints.h"
#include "mesh/mesh_wire.h"
#include "number/wrap16.h"
#include "os/process.h"
#include "os/scratch_region.h"
#include "report/sink.h"

// --join of a description: the nodes the solver joins made one point, as
// the model check joins them (segment ends within 0.001 of the segment's
// length, |dx|+|dy|+|dz|, judged from both segments), so that the export
// and the check's connected parts agree. The run meshes into this stage,
// which keeps every copy's nodes in a model check's store; once the
// description has been read, the check's own search joins them
// (check/joints.h), and each copy is handed to the export's sink with
// every node at the point of its joint's first node: the export's join of
// equal single-precision points then makes each joint one point, and
// nodes that coincide exactly are joined as before. Beyond the store (29
// bytes a node), 56 bytes a copy; past the store's limit of segments, or
// without the memory, the run is refused.

// A copy as the sink is to be told it.
struct JoinedCopy {
  WireCopy copy;
  uint64_t first;   // its first node in the store; kNotStored for a lone node
  double lone[3];   // a lone node's point, which the store does not keep
};

constexpr uint64_t kNotStored = ~uint64_t{0};

struct DescriptionJoin {
  GeometryStore store;
  ScratchRegion copy_region;
  JoinedCopy* copy;
  uint64_t copies;
  uint64_t copy_room;
  const WireSpans* spans;  // the mesher's verdicts on the copy being meshed
  // Where the next node of the copy stands: its offset from the first
  // node, its span and how many more nodes that span has.
  long offset;
  int span;
  long left_in_span;
  RunEnd* end;
};

void description_join_open(DescriptionJoin& join, const WireSpans& spans, RunEnd& end);
void description_join_close(DescriptionJoin& join);

// The mesher's sink.
void sink_wire_start(DescriptionJoin& join, const WireCopy& copy);
void sink_node(DescriptionJoin& join, const WireCopy& copy, double x, double y, double z,
               int16_t number);
void sink_wire_end(DescriptionJoin& join, const WireCopy& copy);
inline void sink_finish(DescriptionJoin&, const MeshCounts&) {}
inline void sink_close(DescriptionJoin&) {}

// Once the description has been read: the joints, or the diagnostic when
// the store could not hold the model (status 2).
void description_join_connect(DescriptionJoin& join);

// Every copy to the sink, in the mesher's order, each node at its
// joint's point.
template <typename Sink>
void description_join_replay(DescriptionJoin& join, Sink& sink) {
  GeometryStore& store = join.store;
  for (uint64_t c = 0; c < join.copies; c++) {
    const JoinedCopy& joined = join.copy[c];
    const WireCopy& copy = joined.copy;
    sink_wire_start(sink, copy);
    for (long i = 0; i < copy.node_count; i++) {
      const double* p = joined.first == kNotStored
                            ? joined.lone
                            : store.node[joint_root(store, joined.first + static_cast<uint64_t>(i))];
      sink_node(sink, copy, p[0], p[1], p[2], wrap16(copy.first_node + i));
    }
    sink_wire_end(sink, copy);
  }
}

#endif  // WIREMESH_DRIVER_DESCRIPTION_JOIN_H_
