#include "driver/description_join.h"

#include "check/model_check.h"
#include "os/diagnostic.h"

constexpr uint64_t kFirstCopies = 1024;

[[noreturn]] static void fail_joints(RunEnd& end) {
  Line line;
  diagnostic_start(line);
  line_text(line, "too many segments to join as the solver does (at most ");
  line_integer(line, static_cast<long long>(kGeometryMaxSegments));
  line_text(line, ", as memory allows)");
  diagnostic_exit(end, line, kStatusRefused);
}

static void grow_copies(DescriptionJoin& join, uint64_t room) {
  if (!scratch_grow(join.copy_region, room * sizeof(JoinedCopy))) fail_joints(*join.end);
  join.copy = reinterpret_cast<JoinedCopy*>(join.copy_region.base);
  join.copy_room = room;
}

void description_join_open(DescriptionJoin& join, const WireSpans& spans, RunEnd& end) {
  join.end = &end;
  join.spans = &spans;
  join.copies = 0;
  geometry_store_open(join.store, end);
  scratch_open(join.copy_region, 0, end);
  grow_copies(join, kFirstCopies);
}

void description_join_close(DescriptionJoin& join) {
  scratch_close(join.copy_region);
  geometry_store_close(join.store);
}

void sink_wire_start(DescriptionJoin& join, const WireCopy& copy) {
  if (join.copies == join.copy_room) grow_copies(join, 2 * join.copy_room);
  JoinedCopy& joined = join.copy[join.copies++];
  joined.copy = copy;
  joined.first = join.store.nodes;
  geometry_copy_start(join.store, copy.wire_number);
  join.offset = 0;
  join.span = 0;
  join.left_in_span = 0;
}

void sink_node(DescriptionJoin& join, const WireCopy&, double x, double y, double z, int16_t) {
  // The span a node ends, as the check's survey counts it: 0 for the
  // first node, then each span's divisions in turn.
  if (join.offset > 0 && join.left_in_span == 0) {
    join.span++;
    join.left_in_span = join.spans->span[join.span].divisions;
  }
  if (join.offset > 0) join.left_in_span--;
  if (join.offset == 0) {
    JoinedCopy& joined = join.copy[join.copies - 1];
    joined.lone[0] = x;
    joined.lone[1] = y;
    joined.lone[2] = z;
  }
  join.offset++;
  geometry_node(join.store, join.span, x, y, z);
}

void sink_wire_end(DescriptionJoin& join, const WireCopy& copy) {
  JoinedCopy& joined = join.copy[join.copies - 1];
  joined.copy = copy;
  uint64_t wires = join.store.wires;
  // Its places are the check's business: none are kept here.
  geometry_copy_end(join.store, join.span + 1, CopyKind{true, false}, 0, nullptr, InputPlace{0, 0});
  if (join.store.wires == wires) joined.first = kNotStored;
}

void description_join_connect(DescriptionJoin& join) {
  if (!join_geometry(join.store, *join.end)) fail_joints(*join.end);
}
