#ifndef WIREMESH_REPORT_NODE_JOIN_H_
#define WIREMESH_REPORT_NODE_JOIN_H_

#include <cstdint>

#include "os/process.h"
#include "os/scratch_region.h"
#include "report/sink.h"

// The numbering of the points vtk and msh write: a stage between the
// mesher and the sink. Without --join every node is a point of its own,
// numbered in the mesher's order. With --join, nodes of any wires that
// have the same single-precision coordinates are one point, numbered from
// 0 in the order points are first seen.
//
// The distinct points are kept in two arrays taken from the kernel, both
// started small and doubled as they fill (remapped, not copied): the
// points' coordinates in their order, 12 bytes a point, and a hash table
// of 8-byte slots (the top bits of the point's hash, the point's index +
// 1), open addressing with linear probing, a hash's top bits its home
// slot, doubled in place when three quarters full. A distinct point holds
// 12 + 10.7 to 21.3 bytes, the table's new size only while it grows.

struct JoinPoint {
  uint32_t x, y, z;  // the coordinates' bits, negative zeros made positive
};

// A node's point, hashed ahead of its lookup.
struct JoinKey {
  JoinPoint point;
  uint64_t hash;
};

// The most distinct points a joined mesh may have.
constexpr uint64_t kJoinMaxPoints = uint64_t{1} << 28;
// A slot: the top 35 bits of the point's hash, which hold its home slot in
// any table, over the index + 1 (0 is an empty slot).
constexpr uint64_t kJoinIndexMask = (uint64_t{1} << 29) - 1;
static_assert(kJoinMaxPoints <= kJoinIndexMask, "an index + 1 fits below the hash");

struct NodeJoin {
  ScratchRegion table;
  ScratchRegion points;
  uint64_t* slots;
  JoinPoint* point;     // by index
  uint64_t capacity;    // slots, a power of two
  int shift;            // 64 - log2(capacity): a hash's top bits are its home slot
  uint64_t point_room;  // points the array holds
  uint64_t count;       // distinct points so far
  RunEnd* end;          // where a join past kJoinMaxPoints goes
};

// Past kJoinMaxPoints, or without the memory for them: the diagnostic,
// status 2.
[[noreturn]] void fail_join_too_many(RunEnd& end);

void node_join_open(NodeJoin& join, RunEnd& end);
void node_join_close(NodeJoin& join);

// A 64-bit mix of the three coordinates' bits.
inline uint64_t join_hash(const JoinPoint& point) {
  uint64_t h = (static_cast<uint64_t>(point.x) << 32 | point.y) ^
               (static_cast<uint64_t>(point.z) * 0x9e3779b97f4a7c15ull);
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 29;
  return h;
}

inline JoinKey join_key(double x, double y, double z) {
  float single[3] = {static_cast<float>(x) + 0.0f, static_cast<float>(y) + 0.0f,
                     static_cast<float>(z) + 0.0f};  // -0 is +0: the same point
  JoinKey key;
  __builtin_memcpy(&key.point, single, sizeof key.point);
  key.hash = join_hash(key.point);
  return key;
}

// Asks for the key's home slot ahead of its lookup.
inline void join_prefetch(const NodeJoin& join, const JoinKey& key) {
  __builtin_prefetch(&join.slots[key.hash >> join.shift], 1);
}

// A new point: stored, and the table grown when it is full enough.
uint32_t join_insert(NodeJoin& join, const JoinKey& key, uint64_t at);

// The index of the key's point; *is_new tells whether this is its first
// time.
inline uint32_t join_index(NodeJoin& join, const JoinKey& key, bool* is_new) {
  uint64_t mask = join.capacity - 1;
  for (uint64_t at = key.hash >> join.shift;; at = (at + 1) & mask) {
    uint64_t slot = join.slots[at];
    if (slot == 0) {
      *is_new = true;
      return join_insert(join, key, at);
    }
    if (((slot ^ key.hash) & ~kJoinIndexMask) != 0) continue;
    uint32_t index = static_cast<uint32_t>(slot & kJoinIndexMask) - 1;
    const JoinPoint& point = join.point[index];
    if (point.x == key.point.x && point.y == key.point.y && point.z == key.point.z) {
      *is_new = false;
      return index;
    }
  }
}

// The stage. Joined, the mesher's calls wait in a short queue, each node
// hashed and its slot asked for as it comes, and are passed on to the
// sink a queue's length later, when the slot has arrived: the lookups
// then overlap instead of each waiting on memory in turn.
//
// The sink is told, in the mesher's order:
//   numbered_wire_start(sink, copy)
//   numbered_node(sink, x, y, z, is_new)  each node; is_new: its point is
//                                         new, its line to be written
//   numbered_run(sink, first, length)     the next length nodes of the
//                                         copy are points first, first + 1...
//   numbered_wire_end(sink, copy)
constexpr uint32_t kNumberingLag = 16;  // a power of two

enum PendingKind : uint32_t { kPendingNode, kPendingStart, kPendingEnd };

struct PendingNode {
  double x, y, z;
  JoinKey key;
  PendingKind kind;
};

struct NodeNumbering {
  bool joined;
  NodeJoin join;
  uint64_t points_before;  // added to every joined index (0 but in tests)
  // The queue: pending[head], then on for size, wrapping.
  PendingNode pending[kNumberingLag];
  WireCopy copies[kNumberingLag];  // a wire event's copy, at its place
  uint32_t head;
  uint32_t size;
  // The run of consecutive points the copy's nodes are on so far.
  uint64_t run_first;
  uint64_t run_length;
};

void numbering_open(NodeNumbering& numbering, const SinkSetup& setup);
void numbering_close(NodeNumbering& numbering);
// Joined, numbers the points from first instead of 0, as a sink in the
// middle of a larger mesh would (tests take the numbering past its bounds
// so); without --join the copies' own counts number them.
inline void numbering_count_from(NodeNumbering& numbering, uint64_t first) {
  numbering.points_before = first;
}

// The points written.
inline uint64_t numbering_points(const NodeNumbering& numbering, const MeshCounts& counts) {
  return numbering.joined ? numbering.points_before + numbering.join.count : counts.nodes;
}

template <typename Sink>
void numbering_pass_oldest(NodeNumbering& numbering, Sink& sink) {
  uint32_t at = numbering.head;
  const PendingNode& node = numbering.pending[at];
  numbering.head = (at + 1) & (kNumberingLag - 1);
  numbering.size--;
  if (node.kind == kPendingNode) {
    bool is_new;
    uint64_t index = numbering.points_before + join_index(numbering.join, node.key, &is_new);
    numbered_node(sink, node.x, node.y, node.z, is_new);
    if (numbering.run_length != 0 && index == numbering.run_first + numbering.run_length) {
      numbering.run_length++;
      return;
    }
    if (numbering.run_length != 0) numbered_run(sink, numbering.run_first, numbering.run_length);
    numbering.run_first = index;
    numbering.run_length = 1;
  } else if (node.kind == kPendingStart) {
    numbering.run_length = 0;
    numbered_wire_start(sink, numbering.copies[at]);
  } else {
    if (numbering.run_length != 0) numbered_run(sink, numbering.run_first, numbering.run_length);
    numbering.run_length = 0;
    numbered_wire_end(sink, numbering.copies[at]);
  }
}

// Into the queue, the oldest passed on when it is full. Near the most
// points a join may have, nothing waits, so that the run stops at the node
// it would have stopped at unqueued.
template <typename Sink>
void numbering_queue(NodeNumbering& numbering, Sink& sink, PendingKind kind, double x, double y,
                     double z, const WireCopy* copy) {
  uint32_t at = (numbering.head + numbering.size) & (kNumberingLag - 1);
  PendingNode& node = numbering.pending[at];
  node.kind = kind;
  if (kind == kPendingNode) {
    node.x = x;
    node.y = y;
    node.z = z;
    node.key = join_key(x, y, z);
    join_prefetch(numbering.join, node.key);
  } else {
    numbering.copies[at] = *copy;
  }
  numbering.size++;
  if (numbering.join.count + kNumberingLag >= kJoinMaxPoints) {
    while (numbering.size != 0) numbering_pass_oldest(numbering, sink);
  } else if (numbering.size == kNumberingLag) {
    numbering_pass_oldest(numbering, sink);
  }
}

template <typename Sink>
inline void numbering_wire_start(NodeNumbering& numbering, Sink& sink, const WireCopy& copy) {
  if (!numbering.joined) return numbered_wire_start(sink, copy);
  numbering_queue(numbering, sink, kPendingStart, 0, 0, 0, &copy);
}

template <typename Sink>
inline void numbering_node(NodeNumbering& numbering, Sink& sink, double x, double y, double z) {
  if (!numbering.joined) return numbered_node(sink, x, y, z, true);
  numbering_queue(numbering, sink, kPendingNode, x, y, z, nullptr);
}

template <typename Sink>
inline void numbering_wire_end(NodeNumbering& numbering, Sink& sink, const WireCopy& copy) {
  if (!numbering.joined) {
    // Each node its own point: the copy's run is its nodes.
    if (copy.node_count > 0) {
      numbered_run(sink, copy.nodes_before, static_cast<uint64_t>(copy.node_count));
    }
    return numbered_wire_end(sink, copy);
  }
  numbering_queue(numbering, sink, kPendingEnd, 0, 0, 0, &copy);
}

// Everything still queued, passed on: before the sink's finish.
template <typename Sink>
void numbering_finish(NodeNumbering& numbering, Sink& sink) {
  while (numbering.size != 0) numbering_pass_oldest(numbering, sink);
}

#endif  // WIREMESH_REPORT_NODE_JOIN_H_
