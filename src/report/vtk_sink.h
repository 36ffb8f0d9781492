#ifndef WIREMESH_REPORT_VTK_SINK_H_
#define WIREMESH_REPORT_VTK_SINK_H_

#include <cstdint>

#include "report/export_text.h"
#include "report/node_join.h"
#include "report/sink.h"

// Legacy VTK, ASCII, unstructured grid: the nodes as POINTS, each segment a
// VTK_LINE cell, and the wire number of each segment as CELL_DATA, so that
// a viewer can colour by wire.
struct VtkSink {
  // Three bodies wait in spools: the points, the cells and the cells' wire
  // numbers. The third cannot be made at the end like CELL_TYPES (every
  // line "3"): it needs each wire's segment count, and keeping those would
  // make memory grow with the description, so it gets a spool of its own.
  Spool points;
  Spool cells;
  Spool cell_wires;
  OutStream* out;
  const char* input_name;
  CoordinateTexts texts;
  // The points' numbering, and the counts of the cells' lines: the point
  // of the copy's node before, the copy's number. They follow on from copy
  // to copy.
  NodeNumbering numbering;
  DecimalCount previous;
  DecimalCount wire;
  bool has_node;  // the copy has had a node: previous is its point
};

void vtk_sink_open(VtkSink& sink, const SinkSetup& setup);
// The numbering as in the middle of a larger mesh, after before's.
void vtk_sink_count_from(VtkSink& sink, const MeshCounts& before);

// The numbering's calls.
inline void numbered_wire_start(VtkSink& sink, const WireCopy& copy) {
  count_follow(sink.wire, copy.ordinal);
  sink.has_node = false;
}
inline void numbered_node(VtkSink& sink, double x, double y, double z, bool is_new) {
  if (is_new) put_point_line(sink.points, sink.texts, x, y, z);
}
void numbered_run(VtkSink& sink, uint64_t first, uint64_t length);
inline void numbered_wire_end(VtkSink&, const WireCopy&) {}

inline void sink_wire_start(VtkSink& sink, const WireCopy& copy) {
  numbering_wire_start(sink.numbering, sink, copy);
}
inline void sink_node(VtkSink& sink, const WireCopy&, double x, double y, double z, int16_t) {
  numbering_node(sink.numbering, sink, x, y, z);
}
inline void sink_wire_end(VtkSink& sink, const WireCopy& copy) {
  numbering_wire_end(sink.numbering, sink, copy);
}
void sink_finish(VtkSink& sink, const MeshCounts& counts);
void sink_close(VtkSink& sink);

// Cells after the mesh's (a deck's surface patches): their points',
// cells' and cell types' lines waiting in spools of their own, with wire 0
// in the wire numbers.
struct VtkMoreCells {
  Spool* points;  // "x y z" lines
  Spool* cells;   // "N P1 ... PN" lines, numbered after the mesh's points
  Spool* types;   // their CELL_TYPES lines
  uint64_t point_count;
  uint64_t cell_count;
  uint64_t cell_ints;  // the numbers of their lines
};
// The same as sink_finish, with those cells after the mesh's.
void vtk_sink_finish_more(VtkSink& sink, const MeshCounts& counts, const VtkMoreCells& more);

#endif  // WIREMESH_REPORT_VTK_SINK_H_
