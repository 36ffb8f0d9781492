#ifndef WIREMESH_REPORT_SVG_SINK_H_
#define WIREMESH_REPORT_SVG_SINK_H_

#include <cstdint>

#include "report/export_text.h"
#include "report/sink.h"
#include "report/svg_marks.h"

// A picture of the mesh: the top, front and side views and a trimetric
// one, each segment drawn in its wire's colour, the nodes as dots where they
// are far enough apart to see, with axes, a scale bar and a title giving the
// counts. Each wire's first node is ringed (the first few wires'), and a
// key under the views explains the rings and the marks of a model check.
//
// One body waits in a spool: every node's coordinates and wire, as binary
// records. The views' scale and placement depend on the bounds of the whole
// mesh, so the picture is drawn at the end, reading the records back once
// for each view's lines and once for its dots.

struct NodeRecord {
  double x, y, z;
  uint64_t wire;
};

enum View { kTop, kTrimetric, kFront, kSide };

constexpr int kMostStarts = 12;
constexpr int kViews = 4;

struct Placement {
  double left, top;      // the panel's corner in the picture
  double scale;          // picture units per model unit
  double centre_right;   // model value at the plot's centre
  double centre_up;
};

struct SvgSink {
  Spool nodes;
  OutStream* out;
  const char* input_name;
  int16_t first_node;  // the report's, told in the subtitle when not 1
  double low[3];
  double high[3];
  // The nodes' extent in the trimetric view, right and up: a wire along a
  // space diagonal is short there beside its bounding box's corners, so the
  // view is fitted to the nodes themselves.
  double trimetric_low[2];
  double trimetric_high[2];
  // Sum of the segments' lengths, for the mean spacing of the nodes.
  double total_length;
  // Wires of one node, drawn as dots where the other nodes are not: without
  // them, and without dots, the records need no reading for the dots.
  uint64_t lone_wires;
  uint64_t wire_nodes;  // of the wire being meshed
  // The first nodes of the first wires, ringed in every view: as many as
  // the colour key names, so that each ring is told apart by its colour.
  double starts[kMostStarts][3];
  int start_count;
  // A model check's marks, or null: the picture of the mesh alone.
  const FindingMarks* marks;
  NodeRecord last_node;
  Placement placements[kViews];
};

void svg_sink_open(SvgSink& sink, const SinkSetup& setup);

inline void sink_wire_start(SvgSink& sink, const WireCopy&) { sink.wire_nodes = 0; }
void sink_node(SvgSink& sink, const WireCopy& copy, double x, double y, double z, int16_t number);
inline void sink_wire_end(SvgSink& sink, const WireCopy&) { sink.lone_wires += sink.wire_nodes == 1; }
void sink_finish(SvgSink& sink, const MeshCounts& counts);
void sink_close(SvgSink& sink);

#endif  // WIREMESH_REPORT_SVG_SINK_H_
