// Legacy VTK, ASCII, unstructured grid: the nodes as POINTS, each segment a
// VTK_LINE cell, and the wire number of each segment as CELL_DATA, so that
// a viewer can colour by wire.
//
// Three bodies wait in spools: the points, the cells and the cells' wire
// numbers. The third cannot be made at the end like CELL_TYPES (every line
// "3"): it needs each wire's segment count, and keeping those would make
// memory grow with the description, so it gets a spool of its own.

#include "os/out_stream.h"
#include "report/export_common.h"
#include "report/mesh_export.h"

// Lines are built in place in a spool's block.
static_assert(3 * kShortestMax + 4 <= kSpoolRoom && 3 * kIntegerMax + 8 <= kSpoolRoom,
              "a line fits the room");

void vtk_node(SpoolPair& spools, double x, double y, double z) {
  refuse_unless_finite(x, y, z, "vtk");
  put_point_line(&spools.node_spool, x, y, z);
  export_counts.nodes++;
}

// A cell joins two consecutive points of the wire; VTK numbers the points
// from 0 in their order, so node n of the run is point n - 1.
void vtk_wire_end(SpoolPair& spools, long node_count) {
  DecimalText point;
  decimal_set(&point, export_counts.nodes - static_cast<uint64_t>(node_count));
  DecimalText wire;
  decimal_set(&wire, export_counts.wires);
  for (long k = 0; k + 1 < node_count; k++) {
    char* line = spool_reserve(&spools.segment_spool);
    char* p = line;
    *p++ = '2';
    *p++ = ' ';
    p = put_decimal(p, point);
    *p++ = ' ';
    decimal_increment(&point);
    p = put_decimal(p, point);
    *p++ = '\n';
    spool_commit(&spools.segment_spool, static_cast<size_t>(p - line));
    char* number = spool_reserve(&export_extra_spool);
    char* q = put_decimal(number, wire);
    *q++ = '\n';
    spool_commit(&export_extra_spool, static_cast<size_t>(q - number));
  }
  if (node_count > 1) export_counts.segments += static_cast<uint64_t>(node_count - 1);
}

static void out_cell_types(uint64_t cells) {
  static const char kLines[] =
      "3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n";
  constexpr uint64_t kPerPiece = (sizeof kLines - 1) / 2;
  for (; cells >= kPerPiece; cells -= kPerPiece) out_write(kLines, sizeof kLines - 1);
  out_write(kLines, static_cast<size_t>(cells * 2));
}

void vtk_finish(SpoolPair& spools) {
  uint64_t cells = export_counts.segments;
  out_text("# vtk DataFile Version 3.0\nwiremesh mesh of ");
  // The title is one line of at most 256 characters.
  char name[200];
  out_write(name, put_plain_input_name(name, sizeof name, ""));
  out_text("\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS ");
  out_count(export_counts.nodes);
  out_text(" double\n");
  out_spool(&spools.node_spool);
  out_text("CELLS ");
  out_count(cells);
  out_text(" ");
  out_count(3 * cells);
  out_text("\n");
  out_spool(&spools.segment_spool);
  out_text("CELL_TYPES ");
  out_count(cells);
  out_text("\n");
  out_cell_types(cells);
  out_text("CELL_DATA ");
  out_count(cells);
  out_text("\nSCALARS wire long 1\nLOOKUP_TABLE default\n");
  out_spool(&export_extra_spool);
}
