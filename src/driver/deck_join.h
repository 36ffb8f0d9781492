#ifndef WIREMESH_DRIVER_DECK_JOIN_H_
#define WIREMESH_DRIVER_DECK_JOIN_H_

#include <cstdint>

#include "deck/deck_connect.h"
#include "deck/deck_geometry.h"
#include "os/process.h"
#include "os/scratch_region.h"
#include "report/sink.h"

// --join of a deck: the nodes the solver connects made one point. A first
// pass of the mesher keeps every node (DeckJoinCollect); the solver's
// connections between segment ends (deck/deck_connect.h) then make sets
// of them, a union-find over the nodes; and the second pass hands each
// node on at its set's first node (DeckJoinSnap, between the mesher and
// the export's sink), so that the export's own join of equal
// single-precision points makes each set one point. Kept beyond the
// connections' tables: each node's point (24 bytes) and set (4), and each
// wire's first node (8), in regions doubled as they fill.

struct DeckJoin {
  ScratchRegion point_region;
  ScratchRegion set_region;
  ScratchRegion wire_region;
  double (*point)[3];
  uint32_t* set;         // a node's parent in its set; a root is its own
  uint64_t* wire_first;  // each wire's first node
  uint64_t count;        // nodes
  uint64_t room;         // nodes the arrays hold
  uint64_t wires;
  uint64_t wire_room;
  DeckConnections connections;
  RunEnd* end;
};

void deck_join_open(DeckJoin& join, RunEnd& end);
void deck_join_close(DeckJoin& join);
// Once every node is in: the solver's connections of the structure the
// nodes were meshed from, and the sets they make.
void deck_join_connect(DeckJoin& join, const DeckStructure& structure);
// The point node k is written at: its set's first node's.
const double* deck_join_point(DeckJoin& join, uint64_t k);

// The first pass's sink: every node kept, and where each wire starts.
struct DeckJoinCollect {
  DeckJoin* join;
};
void sink_wire_start(DeckJoinCollect& sink, const WireCopy& copy);
void sink_node(DeckJoinCollect& sink, const WireCopy& copy, double x, double y, double z,
               int16_t number);
inline void sink_wire_end(DeckJoinCollect&, const WireCopy&) {}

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
