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
  // --join: each distinct point is written once, and the cells are
  // written node by node, from the points' indices.
  bool joined;
  NodeJoin join;
  uint32_t previous;  // the index of the copy's node before
  DecimalText wire;   // the copy's number
  // Without --join: the copy's number and its first point's index, which
  // follow on from copy to copy.
  DecimalCounter cell_wire;
  DecimalCounter first_point;
};

void vtk_sink_open(VtkSink& sink, const SinkSetup& setup);

void vtk_wire_start_joined(VtkSink& sink, const WireCopy& copy);
void vtk_node_joined(VtkSink& sink, double x, double y, double z);

inline void sink_wire_start(VtkSink& sink, const WireCopy& copy) {
  if (sink.joined) vtk_wire_start_joined(sink, copy);
}

inline void sink_node(VtkSink& sink, const WireCopy&, double x, double y, double z, int16_t) {
  if (sink.joined) return vtk_node_joined(sink, x, y, z);
  put_point_line(sink.points, sink.texts, x, y, z);
}

void sink_wire_end(VtkSink& sink, const WireCopy& copy);
void sink_finish(VtkSink& sink, const MeshCounts& counts);
void sink_close(VtkSink& sink);

#endif  // WIREMESH_REPORT_VTK_SINK_H_
