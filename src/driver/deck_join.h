#ifndef WIREMESH_DRIVER_DECK_JOIN_H_
#define WIREMESH_DRIVER_DECK_JOIN_H_

#include <cstdint>

#include "os/process.h"
#include "os/scratch_region.h"
#include "report/sink.h"

// --join of a deck: the nodes the solver connects made one point. The
// solver joins two segment ends of different wires, and a wire's end to
// another node of its own wire, when they are apart by at most 1e-3 of
// the shorter of their segments' lengths (of a node between two segments,
// the longer of those), measured as |dx| + |dy| + |dz|, as the model
// check reckons it. Every node is first kept (a pass of the mesher
// into DeckJoinCollect), those within reach of each other are made one
// set, and the second pass writes each node at its set's first node
// (DeckJoinSnap, between the mesher and the export's sink): the export's
// own join of equal single-precision points then makes them one.
//
// Neighbours are found in grids of cubes whose side is a power of two 16
// to 32 times the node's reach, one grid a side: a node's partners in any
// grid lie in the cubes its reach touches, most often its own alone. Kept per node: its point (24
// bytes), its reach (8), its set (4), its wire and whether it ends it (4)
// and its place in its cube's list (4), and a hash table of cubes of two
// 8-byte words a slot, two to four slots a node: at most 108 bytes a
// node, in regions doubled as they fill.

struct DeckJoin {
  ScratchRegion point_region;
  ScratchRegion reach_region;
  ScratchRegion set_region;
  ScratchRegion next_region;
  ScratchRegion owner_region;
  ScratchRegion cube_region;
  double (*point)[3];
  double* reach;      // 1e-3 of the shortest segment at the node; 0: none
  uint32_t* set;      // a node's parent in its set; a root is its own
  uint32_t* next;     // the next node of its cube, or kDeckJoinNone
  uint32_t* owner;    // its wire's number (from 0) times 2, + 1 at a wire's end
  uint64_t* cube;     // slots: the cube's key, then its first node
  uint64_t cube_slots;
  uint64_t count;     // nodes
  uint64_t room;      // nodes the arrays hold
  uint64_t wire;      // the wire being added
  // The grids' sides, as exponents of two offset by kDeckJoinLowest: a bit
  // each side some node's reach needs.
  uint64_t sides[34];
  RunEnd* end;
};

constexpr uint32_t kDeckJoinNone = UINT32_MAX;

void deck_join_open(DeckJoin& join, RunEnd& end);
void deck_join_close(DeckJoin& join);
// A node, in the mesher's order; length is its segment before it on its
// wire (0 for a wire's first node).
void deck_join_add(DeckJoin& join, double x, double y, double z, double length);
// After a wire's last node.
void deck_join_wire_end(DeckJoin& join);
// Once every node is in: the sets.
void deck_join_connect(DeckJoin& join);
// The point node k is written at: its set's first node's.
const double* deck_join_point(DeckJoin& join, uint64_t k);

// The first pass's sink: every node kept, with the segment before it.
struct DeckJoinCollect {
  DeckJoin* join;
  double last[3];
  bool has_node;
};
inline void sink_wire_start(DeckJoinCollect& sink, const WireCopy&) { sink.has_node = false; }
void sink_node(DeckJoinCollect& sink, const WireCopy& copy, double x, double y, double z,
               int16_t number);
inline void sink_wire_end(DeckJoinCollect& sink, const WireCopy&) {
  deck_join_wire_end(*sink.join);
}

// The second pass: each node handed on at its set's point.
template <typename Sink>
struct DeckJoinSnap {
  DeckJoin* join;
  Sink* sink;
  uint64_t node;
};
template <typename Sink>
inline void sink_wire_start(DeckJoinSnap<Sink>& snap, const WireCopy& copy) {
  sink_wire_start(*snap.sink, copy);
}
template <typename Sink>
inline void sink_node(DeckJoinSnap<Sink>& snap, const WireCopy& copy, double, double, double,
                      int16_t number) {
  const double* p = deck_join_point(*snap.join, snap.node++);
  sink_node(*snap.sink, copy, p[0], p[1], p[2], number);
}
template <typename Sink>
inline void sink_wire_end(DeckJoinSnap<Sink>& snap, const WireCopy& copy) {
  sink_wire_end(*snap.sink, copy);
}

#endif  // WIREMESH_DRIVER_DECK_JOIN_H_
