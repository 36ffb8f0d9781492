#include "report/array_sink.h"

#include "os/diagnostic.h"

void array_sink_open(ArraySink& sink, MeshArrays& arrays, RunEnd& end, bool deck,
                     int16_t first_node) {
  sink.arrays = &arrays;
  sink.end = &end;
  sink.wire_first = 0;
  sink.tag = 0;
  arrays.wide = deck || arrays.double_points;
  arrays.deck = deck;
  arrays.nodes = 0;
  arrays.segment_count = 0;
  arrays.first_node = first_node;
}

void array_sink_grow(ArraySink& sink) {
  MeshArrays& a = *sink.arrays;
  // Doubling keeps the copies few; the caller trims what is left over.
  uint64_t nodes = a.node_room < 1024 ? 1024 : 2 * a.node_room;
  uint64_t segments = a.segment_room < 1024 ? 1024 : 2 * a.segment_room;
  if (a.nodes < a.node_room) nodes = a.node_room;
  if (a.segment_count < a.segment_room) segments = a.segment_room;
  if (!a.grow(a.context, a, nodes, segments)) {
    Line line;
    diagnostic_start(line);
    line_text(line, "the mesh does not fit in memory");
    diagnostic_exit(*sink.end, line, kStatusRefused);
  }
}

void array_sink_piece(ArraySink& sink, int32_t tag, double radius, int32_t segments) {
  MeshArrays& a = *sink.arrays;
  for (uint64_t s = a.segment_count - static_cast<uint64_t>(segments); s < a.segment_count; s++) {
    a.tag[s] = tag;
    a.radius[s] = radius;
  }
}
