#include "check/geometry_store.h"

// Each table's cap follows from the segment limit: every span has at least
// two segments, so a copy has at most 3 nodes for 2 segments, and at most
// one copy, and one vertex beyond the first, for every 2 segments.
constexpr uint64_t kMaxNodes = kGeometryMaxSegments / 2 * 3;
constexpr uint64_t kMaxWires = kGeometryMaxSegments / 2;
constexpr uint64_t kMaxPlaces = kGeometryMaxSegments;

void geometry_store_open(GeometryStore& store, RunEnd& end) {
  store.skipped = false;
  store.nodes = store.wires = store.places = store.segments = 0;
  store.open_copy = false;
  scratch_open(store.node_region, kMaxNodes * sizeof(double[3]), end);
  scratch_open(store.span_region, kMaxNodes, end);
  scratch_open(store.wire_region, kMaxWires * sizeof(StoredWire), end);
  scratch_open(store.place_region, kMaxPlaces * sizeof(StoredPlace), end);
  scratch_open(store.joint_region, kMaxNodes * sizeof(uint32_t), end);
  store.node = reinterpret_cast<double(*)[3]>(store.node_region.base);
  store.span = reinterpret_cast<uint8_t*>(store.span_region.base);
  store.wire = reinterpret_cast<StoredWire*>(store.wire_region.base);
  store.place = reinterpret_cast<StoredPlace*>(store.place_region.base);
  store.joint = reinterpret_cast<uint32_t*>(store.joint_region.base);
  if (!store.node || !store.span || !store.wire || !store.place || !store.joint) {
    store.skipped = true;
  }
}

void geometry_store_close(GeometryStore& store) {
  scratch_close(store.node_region);
  scratch_close(store.span_region);
  scratch_close(store.wire_region);
  scratch_close(store.place_region);
  scratch_close(store.joint_region);
}

static StoredPlace small_place(InputPlace place) {
  constexpr long kTop = 0xffffffffL;
  return StoredPlace{static_cast<uint32_t>(place.line > kTop ? kTop : place.line),
                     static_cast<uint32_t>(place.column > kTop ? kTop : place.column)};
}

void geometry_copy_start(GeometryStore& store, int16_t wire_number) {
  store.open_copy = !store.skipped;
  store.open_wire_number = wire_number;
  store.open_first_node = store.nodes;
  store.open_segments = store.segments;
}

void geometry_node(GeometryStore& store, int span, double x, double y, double z) {
  if (!store.open_copy) return;
  if (store.nodes > store.open_first_node) store.segments++;
  if (store.segments > kGeometryMaxSegments || store.nodes >= kMaxNodes) {
    store.skipped = true;
    store.open_copy = false;
    return;
  }
  store.node[store.nodes][0] = x;
  store.node[store.nodes][1] = y;
  store.node[store.nodes][2] = z;
  store.span[store.nodes] = static_cast<uint8_t>(span);
  store.joint[store.nodes] = static_cast<uint32_t>(store.nodes);
  store.nodes++;
}

void geometry_copy_end(GeometryStore& store, int vertices, bool repeat,
                       const InputPlace* vertex_places, InputPlace head_place) {
  if (!store.open_copy) return;
  store.open_copy = false;
  if (vertices < 2 || store.nodes - store.open_first_node < 2) {
    // No segment: nothing for the geometry to look at.
    store.nodes = store.open_first_node;
    store.segments = store.open_segments;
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
  wire.wire_number = store.open_wire_number;
  wire.vertices = static_cast<uint8_t>(vertices);
  wire.flags = repeat ? kWireRepeat : 0;
  store.wires++;
}
