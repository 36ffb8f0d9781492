#ifndef WIREMESH_REPORT_MSH_SINK_H_
#define WIREMESH_REPORT_MSH_SINK_H_

#include <cstdint>

#include "report/export_text.h"
#include "report/node_join.h"
#include "report/sink.h"

// Gmsh MSH 4.1, ASCII. Each wire copy is one curve entity, tagged with its
// wire number, with one block of its nodes and one block of its 2-node line
// elements. Joined (--join), the distinct points are one node block instead,
// on the first wire's curve, its tags written at the end: node_blocks then
// holds only their coordinates.
struct MshSink {
  // Three bodies wait in spools: the entities, the node blocks and the
  // element blocks. An entity line carries its wire's bounding box, known
  // only once the wire has been meshed, and the entities come before all
  // nodes, so they get a spool of their own.
  Spool entities;
  Spool node_blocks;
  Spool element_blocks;
  OutStream* out;
  CoordinateTexts texts;
  double box_min[3];  // the current wire's bounding box
  double box_max[3];
  // The texts of the box's coordinates, taken from the node lines as the
  // box grows (a node's text is made once, for its line); 0 where the
  // bound is a joined node's, which has no line of its own here.
  SingleTextWord box_text[2][3];  // min, max
  // The points' numbering, and the counts of the lines: the copy's number,
  // the tag of the next node block's first node, the next element's tag
  // and the tag of the copy's node before. They follow on from copy to
  // copy.
  NodeNumbering numbering;
  DecimalCount wire;
  DecimalCount node_tag;
  DecimalCount element;
  DecimalCount previous;
  bool has_node;  // the copy has had a node: previous is its tag
  uint64_t element_block_count;  // wires of one node have none
  uint64_t elements;
};

void msh_sink_open(MshSink& sink, const SinkSetup& setup);
// The numbering as in the middle of a larger mesh, after before's.
void msh_sink_count_from(MshSink& sink, const MeshCounts& before);

// The numbering's calls. A copy's block heads, and without --join its
// node tags, which are consecutive.
void numbered_wire_start(MshSink& sink, const WireCopy& copy);

inline void numbered_node(MshSink& sink, double x, double y, double z, bool is_new) {
  // The cache holds this node's texts once its line is written.
  if (is_new) put_point_line(sink.node_blocks, sink.texts, x, y, z);
  const double value[3] = {x, y, z};
  for (int axis = 0; axis < 3; axis++) {
    if (value[axis] < sink.box_min[axis]) {
      sink.box_min[axis] = value[axis];
      sink.box_text[0][axis] = is_new ? sink.texts.axis[axis].word : 0;
    }
    if (value[axis] > sink.box_max[axis]) {
      sink.box_max[axis] = value[axis];
      sink.box_text[1][axis] = is_new ? sink.texts.axis[axis].word : 0;
    }
  }
}

void numbered_run(MshSink& sink, uint64_t first, uint64_t length);
// The entity line.
void numbered_wire_end(MshSink& sink, const WireCopy& copy);

inline void sink_wire_start(MshSink& sink, const WireCopy& copy) {
  numbering_wire_start(sink.numbering, sink, copy);
}
inline void sink_node(MshSink& sink, const WireCopy&, double x, double y, double z, int16_t) {
  numbering_node(sink.numbering, sink, x, y, z);
}
inline void sink_wire_end(MshSink& sink, const WireCopy& copy) {
  numbering_wire_end(sink.numbering, sink, copy);
}
void sink_finish(MshSink& sink, const MeshCounts& counts);
void sink_close(MshSink& sink);

// Surfaces after the mesh's curves (a deck's patches), each one entity
// with one node block and one element of its own, numbered after the
// mesh's: their lines waiting in spools of their own.
struct MshMoreCells {
  Spool* entities;  // "TAG MIN MAX 0 0" lines
  Spool* nodes;     // "2 TAG 0 N", the tags, then the coordinates
  Spool* elements;  // "2 TAG TYPE 1", then the element's line
  uint64_t surfaces;
  uint64_t node_count;
};
// The same as sink_finish, with those surfaces after the mesh's curves.
void msh_sink_finish_more(MshSink& sink, const MeshCounts& counts, const MshMoreCells& more);

#endif  // WIREMESH_REPORT_MSH_SINK_H_
