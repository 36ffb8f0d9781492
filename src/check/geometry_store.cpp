#include "check/geometry_store.h"

// Each table's cap follows from the segment limit: every span has at least
// two segments, so a copy has at most 3 nodes for 2 segments, and at most
// one copy, and one vertex beyond the first, for every 2 segments.
constexpr uint64_t kMaxNodes = kGeometryMaxSegments / 2 * 3;
constexpr uint64_t kFirstRoom = 4096;  // entries of each table at first

static void stop_storing(GeometryStore& store, GeometrySkip why) {
  store.skip = why;
  store.open_copy = false;
}

// The node tables (nodes, spans, joints) grown together to room entries.
static bool grow_nodes(GeometryStore& store, uint64_t room) {
  if (!scratch_grow(store.node_region, room * sizeof(double[3])) ||
      !scratch_grow(store.span_region, room) ||
      !scratch_grow(store.joint_region, room * sizeof(uint32_t))) {
    return false;
  }
  store.node = reinterpret_cast<double(*)[3]>(store.node_region.base);
  store.span = reinterpret_cast<uint8_t*>(store.span_region.base);
  store.joint = reinterpret_cast<uint32_t*>(store.joint_region.base);
  store.node_room = room;
  return true;
}

static bool grow_wires(GeometryStore& store, uint64_t room) {
  if (!scratch_grow(store.wire_region, room * sizeof(StoredWire))) return false;
  store.wire = reinterpret_cast<StoredWire*>(store.wire_region.base);
  store.wire_room = room;
  return true;
}

static bool grow_places(GeometryStore& store, uint64_t room) {
  if (!scratch_grow(store.place_region, room * sizeof(StoredPlace))) return false;
  store.place = reinterpret_cast<StoredPlace*>(store.place_region.base);
  store.place_room = room;
  return true;
}

void geometry_store_open(GeometryStore& store, RunEnd& end) {
  store.skip = kGeometryKept;
  store.nodes = store.wires = store.places = store.segments = 0;
  store.node_room = store.wire_room = store.place_room = store.radius_room = 0;
  store.solver_joints = false;
  store.open_copy = false;
  scratch_open(store.node_region, 0, end);
  scratch_open(store.span_region, 0, end);
  scratch_open(store.wire_region, 0, end);
  scratch_open(store.place_region, 0, end);
  scratch_open(store.joint_region, 0, end);
  scratch_open(store.radius_region, 0, end);
  scratch_open(store.deck_region, 0, end);
  store.radius = nullptr;
  store.deck = nullptr;
  store.node = nullptr;
  store.span = nullptr;
  store.wire = nullptr;
  store.place = nullptr;
  store.joint = nullptr;
  if (!grow_nodes(store, kFirstRoom) || !grow_wires(store, kFirstRoom) ||
      !grow_places(store, kFirstRoom)) {
    stop_storing(store, kGeometryNoMemory);
  }
}

void geometry_store_close(GeometryStore& store) {
  scratch_close(store.node_region);
  scratch_close(store.span_region);
  scratch_close(store.wire_region);
  scratch_close(store.place_region);
  scratch_close(store.joint_region);
  scratch_close(store.radius_region);
  scratch_close(store.deck_region);
}

void geometry_store_open_radii(GeometryStore& store, RunEnd& end) {
  geometry_store_open(store, end);
  if (store.skip != kGeometryKept) return;
  if (!scratch_grow(store.radius_region, store.node_room * sizeof(double))) {
    return stop_storing(store, kGeometryNoMemory);
  }
  store.radius = reinterpret_cast<double*>(store.radius_region.base);
  store.radius_room = store.node_room;
}

// The radius table follows the node tables on its own, so that a
// description's nodes never pay for it.
void geometry_node_radius(GeometryStore& store, int span, double x, double y, double z,
                          double radius) {
  uint64_t before = store.nodes;
  geometry_node(store, span, x, y, z);
  if (store.nodes == before) return;
  if (store.radius_room < store.node_room) {
    if (!scratch_grow(store.radius_region, store.node_room * sizeof(double))) {
      return stop_storing(store, kGeometryNoMemory);
    }
    store.radius = reinterpret_cast<double*>(store.radius_region.base);
    store.radius_room = store.node_room;
  }
  store.radius[before] = radius;
}

void geometry_deck_wire_end(GeometryStore& store, InputPlace card_place, int32_t tag,
                            uint64_t first_segment, bool own_pieces) {
  uint64_t before = store.wires;
  geometry_copy_end(store, 2, CopyKind{true, false}, 0, nullptr, card_place);
  if (store.wires == before) return;
  if (!scratch_grow(store.deck_region, store.wire_room * sizeof(StoredDeckWire))) {
    return stop_storing(store, kGeometryNoMemory);
  }
  store.deck = reinterpret_cast<StoredDeckWire*>(store.deck_region.base);
  store.wire[before].flags |= own_pieces ? kWireDeck | kWireOwnPieces : kWireDeck;
  store.deck[before] = StoredDeckWire{tag, static_cast<uint32_t>(first_segment)};
}

static StoredPlace small_place(InputPlace place) {
  constexpr long kTop = 0xffffffffL;
  return StoredPlace{static_cast<uint32_t>(place.line > kTop ? kTop : place.line),
                     static_cast<uint32_t>(place.column > kTop ? kTop : place.column)};
}

void geometry_copy_start(GeometryStore& store, int16_t wire_number) {
  store.open_copy = store.skip == kGeometryKept;
  store.open_wire_number = wire_number;
  store.open_first_node = store.nodes;
  store.open_segments = store.segments;
}

// Past the room it has, the node tables double (out of line: rare).
[[gnu::noinline]] bool geometry_make_node_room(GeometryStore& store) {
  if (store.segments > kGeometryMaxSegments || store.nodes >= kMaxNodes) {
    stop_storing(store, kGeometryTooLarge);
    return false;
  }
  if (store.nodes < store.node_room) return true;
  uint64_t room = store.node_room * 2 < kMaxNodes ? store.node_room * 2 : kMaxNodes;
  if (!grow_nodes(store, room)) {
    stop_storing(store, kGeometryNoMemory);
    return false;
  }
  return true;
}

void geometry_copy_end(GeometryStore& store, int vertices, CopyKind kind, int16_t first_number,
                       const InputPlace* vertex_places, InputPlace head_place) {
  bool repeat = kind.repeat;
  if (!store.open_copy) return;
  store.open_copy = false;
  if (vertices < 2 || store.nodes - store.open_first_node < 2) {
    // No segment: nothing for the geometry to look at.
    store.nodes = store.open_first_node;
    store.segments = store.open_segments;
    return;
  }
  // A copy adds one wire and at most its vertices' places.
  if ((store.wires == store.wire_room && !grow_wires(store, 2 * store.wire_room)) ||
      (store.places + static_cast<uint64_t>(vertices) > store.place_room &&
       !grow_places(store, 2 * store.place_room + static_cast<uint64_t>(vertices)))) {
    stop_storing(store, kGeometryNoMemory);
    return;
  }
  StoredWire& wire = store.wire[store.wires];
  const StoredWire* last = store.wires == 0 ? nullptr : &store.wire[store.wires - 1];
  StoredPlace head = small_place(head_place);
  if (repeat) {
    // The copies of one record share its place.
    bool same_record = last != nullptr && (last->flags & kWireRepeat) &&
                       store.place[last->place].line == head.line &&
                       store.place[last->place].column == head.column;
    if (!same_record) store.place[store.places++] = head;
    wire.place = static_cast<uint32_t>(store.places - 1);
  } else {
    wire.place = static_cast<uint32_t>(store.places);
    for (int i = 0; i < vertices; i++) store.place[store.places++] = small_place(vertex_places[i]);
  }
  wire.first_node = static_cast<uint32_t>(store.open_first_node);
  wire.overlaps = 0;
  wire.cover = 0xffffffffu;
  wire.cover_last = 0;
  wire.wire_number = store.open_wire_number;
  wire.first_number = first_number;
  wire.vertices = static_cast<uint8_t>(vertices);
  wire.flags = static_cast<uint8_t>((repeat ? kWireRepeat : 0) | (kind.unmoved ? kWireUnmoved : 0));
  store.wires++;
}
