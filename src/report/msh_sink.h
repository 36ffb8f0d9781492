#ifndef WIREMESH_REPORT_MSH_SINK_H_
#define WIREMESH_REPORT_MSH_SINK_H_

#include <cstdint>

#include "report/export_text.h"
#include "report/node_join.h"
#include "report/sink.h"

// Gmsh MSH 4.1, ASCII. Each wire copy is one curve entity, tagged with its
// wire number, with one block of its nodes and one block of its 2-node line
// elements.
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
  // Without --join, the texts of the box's coordinates, taken from the
  // node lines as the box grows (a node's text is made once, for its
  // line).
  SingleTextWord box_text[2][3];  // min, max
  // The numbering: the copy's number, the tag of the first node of the
  // next node block and of the next element block's first element and
  // node. They follow on from copy to copy.
  WordCounter wire;
  WordCounter node_tag;
  DecimalCounter element_tag;
  DecimalCounter element_node;
  uint64_t element_block_count;  // wires of one node have none
  uint64_t elements;
  // --join: the distinct points, all in one node block of the first wire's
  // entity (node_blocks then holds only their coordinates), and each
  // copy's elements written node by node from the points' tags.
  bool joined;
  NodeJoin join;
  uint32_t previous;  // the index of the copy's node before
};

void msh_sink_open(MshSink& sink, const SinkSetup& setup);

// The block head and the node tags, which are consecutive.
void sink_wire_start(MshSink& sink, const WireCopy& copy);

void msh_node_joined(MshSink& sink, double x, double y, double z);

inline void sink_node(MshSink& sink, const WireCopy&, double x, double y, double z, int16_t) {
  const double value[3] = {x, y, z};
  if (sink.joined) {
    msh_node_joined(sink, x, y, z);
    for (int axis = 0; axis < 3; axis++) {
      if (value[axis] < sink.box_min[axis]) sink.box_min[axis] = value[axis];
      if (value[axis] > sink.box_max[axis]) sink.box_max[axis] = value[axis];
    }
    return;
  }
  // The cache holds this node's texts once its line is written.
  put_point_line(sink.node_blocks, sink.texts, x, y, z);
  for (int axis = 0; axis < 3; axis++) {
    if (value[axis] < sink.box_min[axis]) {
      sink.box_min[axis] = value[axis];
      sink.box_text[0][axis] = sink.texts.axis[axis].word;
    }
    if (value[axis] > sink.box_max[axis]) {
      sink.box_max[axis] = value[axis];
      sink.box_text[1][axis] = sink.texts.axis[axis].word;
    }
  }
}

// The entity line and the element block.
void sink_wire_end(MshSink& sink, const WireCopy& copy);
void sink_finish(MshSink& sink, const MeshCounts& counts);
void sink_close(MshSink& sink);

#endif  // WIREMESH_REPORT_MSH_SINK_H_
