#ifndef WIREMESH_CHECK_GEOMETRY_STORE_H_
#define WIREMESH_CHECK_GEOMETRY_STORE_H_

#include <cstdint>

#include "input/text_input.h"
#include "os/scratch_region.h"

// The nodes of every wire copy a model check has meshed, kept for the
// geometric findings at the end of the check. A segment is two consecutive
// nodes of one copy, named by the index of its first node. Memory comes
// from the operating-system layer, never the heap: each table starts small
// and doubles as the model grows, so a run under an address-space limit
// is refused only when the model itself needs more. Past
// kGeometryMaxSegments (the index's node numbers take 25 bits) or when the
// memory is refused, the store stops and the findings are skipped, saying
// which.

constexpr uint64_t kGeometryMaxSegments = 1ull << 24;  // 16,777,216

// A place in the description, kept small: lines and columns past 2^32 - 1
// are written as that.
struct StoredPlace {
  uint32_t line;
  uint32_t column;
};

struct StoredWire {
  uint32_t first_node;  // index of its first node in the node table
  uint32_t place;       // explicit: its vertices' places start here; repeat: its record's place
  uint32_t overlaps;    // its segments that lie on an earlier wire's
  // The first nodes of the earliest and the latest earlier wires' segments
  // that its own lie on: in one wire when both are (wires hold nodes in
  // runs of their own).
  uint32_t cover;
  uint32_t cover_last;
  int16_t wire_number;   // the report's
  int16_t first_number;  // the report's number of its first node
  uint8_t vertices;
  uint8_t flags;  // kWireRepeat, kWireUnmoved, kWireDuplicate, and per end: joined to another wire
};

constexpr uint8_t kWireRepeat = 1;
constexpr uint8_t kEndJoined[2] = {2, 4};
// A repeat copy whose vertices are the copy's before it: its offset moved
// nothing.
constexpr uint8_t kWireUnmoved = 8;
constexpr uint8_t kWireDuplicate = 32;
// A deck's wire: one place, its card's, and the solver's segment numbers
// (a deck's check keeps them beside the store).
constexpr uint8_t kWireDeck = 64;
// A deck's wire of a piece a segment (an arc, a helix, a taper): its
// segments two or more apart are compared with each other, as a
// description's spans two apart are. A deck's wire of one piece (GW) is
// straight and never meets itself.
constexpr uint8_t kWireOwnPieces = 128;

// A deck's wire as its findings name it: its tag and the solver's number
// of its first segment (from 1).
struct StoredDeckWire {
  int32_t tag;
  uint32_t first_segment;
};

enum GeometrySkip : uint8_t { kGeometryKept, kGeometryTooLarge, kGeometryNoMemory };

struct GeometryStore {
  uint8_t skip;   // GeometrySkip: kept, or why not (past the limit, or the memory refused)
  uint64_t nodes;
  uint64_t node_room;   // nodes the tables hold before they grow
  uint64_t wire_room;
  uint64_t place_room;
  uint64_t radius_room;  // a deck's: the nodes the radius table holds
  uint64_t wires;
  uint64_t places;
  uint64_t segments;
  ScratchRegion node_region;   // double[3] a node
  ScratchRegion span_region;   // uint8_t a node: the span it ends (0 for a copy's first)
  ScratchRegion wire_region;   // StoredWire
  ScratchRegion place_region;  // StoredPlace
  ScratchRegion joint_region;  // uint32_t a node: the joints, union-find over nodes
  double (*node)[3];
  uint8_t* span;
  StoredWire* wire;
  StoredPlace* place;
  uint32_t* joint;
  // A deck's segments each have their own radius, kept a node (the
  // segment it begins) in a table of its own that only a deck's nodes
  // grow; null for a description, whose wires share one.
  ScratchRegion radius_region;
  double* radius;
  ScratchRegion deck_region;  // StoredDeckWire a wire, beside the wire table
  StoredDeckWire* deck;
  // A deck's: the joints are the solver's connections, made before the
  // search, which then reads them rather than joining nodes by distance.
  bool solver_joints;
  bool open_copy;  // a copy's nodes are being stored
  int16_t open_wire_number;
  uint64_t open_first_node;  // where its nodes start
  uint64_t open_segments;    // the segments stored before it
};

void geometry_store_open(GeometryStore& store, RunEnd& end);
// A deck's store: also a radius a node.
void geometry_store_open_radii(GeometryStore& store, RunEnd& end);
void geometry_store_close(GeometryStore& store);

// The sink stores a copy's nodes as they are meshed; the check's observer
// then ends the copy with its places: the explicit wire's vertices, or the
// head of its repeat record. A copy of one node (no segment) is dropped.
void geometry_copy_start(GeometryStore& store, int16_t wire_number);
// Grows the node tables, or stops storing past the limit or the memory
// (out of line: rare); false when the node is not to be stored.
bool geometry_make_node_room(GeometryStore& store);
// Inline in the sink's loop: a node is a few stores.
[[gnu::always_inline]] inline void geometry_node(GeometryStore& store, int span, double x,
                                                 double y, double z) {
  if (!store.open_copy) return;
  if (store.nodes > store.open_first_node) store.segments++;
  if ((store.nodes >= store.node_room || store.segments > kGeometryMaxSegments) &&
      !geometry_make_node_room(store)) {
    return;
  }
  store.node[store.nodes][0] = x;
  store.node[store.nodes][1] = y;
  store.node[store.nodes][2] = z;
  store.span[store.nodes] = static_cast<uint8_t>(span);
  store.joint[store.nodes] = static_cast<uint32_t>(store.nodes);
  store.nodes++;
}
struct CopyKind {
  bool repeat;   // a repeat record's copy
  bool unmoved;  // kWireUnmoved
};
// first_number: the report's number of the copy's first node.
void geometry_copy_end(GeometryStore& store, int vertices, CopyKind kind, int16_t first_number,
                       const InputPlace* vertex_places, InputPlace head_place);
// A deck's node, with the radius of the segment it begins.
void geometry_node_radius(GeometryStore& store, int span, double x, double y, double z,
                          double radius);
// A deck's wire ends at the place of the card that made it; own_pieces:
// it is a piece a segment (kWireOwnPieces).
void geometry_deck_wire_end(GeometryStore& store, InputPlace card_place, int32_t tag,
                            uint64_t first_segment, bool own_pieces);

// A wire's last node, and the wire a node belongs to.
inline uint64_t wire_end_node(const GeometryStore& store, uint64_t w) {
  return (w + 1 < store.wires ? store.wire[w + 1].first_node : store.nodes) - 1;
}

inline uint64_t wire_of_node(const GeometryStore& store, uint64_t node) {
  uint64_t low = 0, high = store.wires;  // the last wire whose first node is <= node
  while (high - low > 1) {
    uint64_t middle = (low + high) / 2;
    if (store.wire[middle].first_node <= node) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low;
}

// The report's number of node k of wire w: its nodes are numbered on from
// the first, with the report's 16-bit wrap.
inline int16_t report_node_number(const GeometryStore& store, uint64_t w, uint64_t k) {
  uint64_t offset = k - store.wire[w].first_node;
  uint16_t bits = static_cast<uint16_t>(static_cast<uint16_t>(store.wire[w].first_number) + offset);
  return static_cast<int16_t>(bits);
}

inline InputPlace stored_place(const StoredPlace& place) {
  return InputPlace{static_cast<long>(place.line), static_cast<long>(place.column)};
}

#endif  // WIREMESH_CHECK_GEOMETRY_STORE_H_
