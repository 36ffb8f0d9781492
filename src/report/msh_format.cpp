// Gmsh MSH 4.1, ASCII. Each wire copy is one curve entity, tagged with its
// wire number, with one block of its nodes and one block of its 2-node line
// elements.
//
// Three bodies wait in spools: the entities, the node blocks and the
// element blocks. An entity line carries its wire's bounding box, known
// only once the wire has been meshed, and the entities come before all
// nodes, so they get a spool of their own.

#include "os/out_stream.h"
#include "report/export_common.h"
#include "report/export_formats.h"
#include "report/mesh_export.h"

static_assert(3 * kShortestMax + 4 <= kSpoolRoom && 4 * kIntegerMax + 8 <= kSpoolRoom &&
                  kIntegerMax + 6 * kShortestMax + 12 <= kSpoolRoom,
              "a line fits the room");

// The current wire's bounding box.
static double box_min[3];
static double box_max[3];
// Element blocks written: wires of one node have none.
static uint64_t element_blocks;
static uint64_t elements;

void msh_begin() {
  element_blocks = 0;
  elements = 0;
}

static char* put_text(char* p, const char* text) {
  while (*text != '\0') *p++ = *text++;
  return p;
}

// The block head and the node tags, which are consecutive.
void msh_wire_start(SpoolPair& spools, long node_count) {
  Spool* spool = &spools.node_spool;
  DecimalText text;
  decimal_set(&text, export_counts.wires);
  char* line = spool_reserve(spool);
  char* p = put_text(line, "1 ");
  p = put_decimal(p, text);
  p = put_text(p, " 0 ");
  decimal_set(&text, static_cast<uint64_t>(node_count));
  p = put_decimal(p, text);
  *p++ = '\n';
  spool_commit(spool, static_cast<size_t>(p - line));
  decimal_set(&text, export_counts.nodes + 1);
  for (long k = 0; k < node_count; k++) {
    line = spool_reserve(spool);
    p = put_decimal(line, text);
    *p++ = '\n';
    spool_commit(spool, static_cast<size_t>(p - line));
    decimal_increment(&text);
  }
  for (int axis = 0; axis < 3; axis++) {
    box_min[axis] = __builtin_inf();
    box_max[axis] = -__builtin_inf();
  }
}

static inline void widen(int axis, double value) {
  if (value < box_min[axis]) box_min[axis] = value;
  if (value > box_max[axis]) box_max[axis] = value;
}

void msh_node(SpoolPair& spools, double x, double y, double z) {
  refuse_unless_finite(x, y, z, "msh");
  put_point_line(&spools.node_spool, x, y, z);
  widen(0, x);
  widen(1, y);
  widen(2, z);
  export_counts.nodes++;
}

// Through the coordinate cache: the bounds of a wire are often the values
// of its last node.
static char* put_bound(char* p, int axis, double value) {
  *p++ = ' ';
  return p + put_coordinate_text(axis, value, p);
}

// The entity line and the element block.
void msh_wire_end(SpoolPair& spools, long node_count) {
  DecimalText wire;
  decimal_set(&wire, export_counts.wires);
  char* line = spool_reserve(&export_extra_spool);
  char* p = put_decimal(line, wire);
  for (int axis = 0; axis < 3; axis++) p = put_bound(p, axis, box_min[axis]);
  for (int axis = 0; axis < 3; axis++) p = put_bound(p, axis, box_max[axis]);
  p = put_text(p, " 0 0\n");  // no physical groups, no bounding points
  spool_commit(&export_extra_spool, static_cast<size_t>(p - line));
  if (node_count < 2) return;

  Spool* spool = &spools.segment_spool;
  DecimalText text;
  line = spool_reserve(spool);
  p = put_text(line, "1 ");
  p = put_decimal(p, wire);
  p = put_text(p, " 1 ");  // element type 1: 2-node line
  decimal_set(&text, static_cast<uint64_t>(node_count - 1));
  p = put_decimal(p, text);
  *p++ = '\n';
  spool_commit(spool, static_cast<size_t>(p - line));
  DecimalText element;
  decimal_set(&element, elements + 1);
  DecimalText node;
  decimal_set(&node, export_counts.nodes - static_cast<uint64_t>(node_count) + 1);
  for (long k = 0; k + 1 < node_count; k++) {
    line = spool_reserve(spool);
    p = put_decimal(line, element);
    *p++ = ' ';
    p = put_decimal(p, node);
    *p++ = ' ';
    decimal_increment(&node);
    p = put_decimal(p, node);
    *p++ = '\n';
    spool_commit(spool, static_cast<size_t>(p - line));
    decimal_increment(&element);
  }
  element_blocks++;
  elements += static_cast<uint64_t>(node_count - 1);
  export_counts.segments = elements;
}

// "BLOCKS COUNT MIN MAX": tags run from 1 to COUNT, or all four are 0.
static void out_section_head(uint64_t blocks, uint64_t count) {
  out_count(blocks);
  out_text(" ");
  out_count(count);
  out_text(count == 0 ? " 0 0\n" : " 1 ");
  if (count == 0) return;
  out_count(count);
  out_text("\n");
}

void msh_finish(SpoolPair& spools) {
  out_text("$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Entities\n0 ");
  out_count(export_counts.wires);
  out_text(" 0 0\n");
  out_spool(&export_extra_spool);
  out_text("$EndEntities\n$Nodes\n");
  out_section_head(export_counts.wires, export_counts.nodes);
  out_spool(&spools.node_spool);
  out_text("$EndNodes\n$Elements\n");
  out_section_head(element_blocks, elements);
  out_spool(&spools.segment_spool);
  out_text("$EndElements\n");
}
