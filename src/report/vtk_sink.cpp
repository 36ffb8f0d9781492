#include "report/vtk_sink.h"

#include <cstring>

// Lines are built in place in a spool's block.
static_assert(3 * kSingleShortestMax + 4 <= kSpoolRoom && 3 + 2 * kIntegerMax + kCountRoom <= kSpoolRoom,
              "a line fits the room");

void vtk_sink_open(VtkSink& sink, const SinkSetup& setup) {
  sink.out = setup.out;
  sink.input_name = setup.input_name;
  coordinate_texts_init(sink.texts);
  spool_create(&sink.points, 0, *setup.end, *setup.cap);
  spool_create(&sink.cells, 0, *setup.end, *setup.cap);
  spool_create(&sink.cell_wires, 0, *setup.end, *setup.cap);
  numbering_open(sink.numbering, setup);
  count_set(sink.previous, 0);
  count_set(sink.wire, 0);
  sink.has_node = false;
}

void vtk_sink_count_from(VtkSink& sink, const MeshCounts& before) {
  numbering_count_from(sink.numbering, before.nodes);
  count_set(sink.previous, before.nodes);
  count_set(sink.wire, before.wires);
}

// "2 A B" from the previous point A to B, and the wire's number: one cell.
// B is the next point after A along a run, or the first of the next run.
static inline void put_cell(VtkSink& sink, DecimalCount& previous, const DecimalCount& wire,
                            bool along, uint64_t next) {
  char* line = spool_reserve(&sink.cells);
  char* p = line;
  *p++ = '2';
  *p++ = ' ';
  p = put_count_pair(p, previous, along, next);
  *p++ = '\n';
  spool_commit(&sink.cells, static_cast<size_t>(p - line));
  char* number = spool_reserve(&sink.cell_wires);
  char* q = put_count(number, wire);
  *q++ = '\n';
  spool_commit(&sink.cell_wires, static_cast<size_t>(q - number));
}

// VTK numbers the points from 0 in their order. The cell from the copy's
// node before to the run's first point, then those along the run.
void numbered_run(VtkSink& sink, uint64_t first, uint64_t length) {
  if (sink.has_node) {
    put_cell(sink, sink.previous, sink.wire, false, first);
  } else {
    count_follow(sink.previous, first);
  }
  // Both counts in registers through the loop.
  DecimalCount previous = sink.previous;
  DecimalCount wire = sink.wire;
  for (uint64_t k = 1; k < length; k++) put_cell(sink, previous, wire, true, 0);
  sink.previous = previous;
  sink.has_node = true;
}

static void out_cell_types(OutStream& out, uint64_t cells) {
  static const char kLines[] =
      "3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n";
  constexpr uint64_t kPerPiece = (sizeof kLines - 1) / 2;
  for (; cells >= kPerPiece; cells -= kPerPiece) out_write(out, kLines, sizeof kLines - 1);
  out_write(out, kLines, static_cast<size_t>(cells * 2));
}

// count lines of the same short text.
static void out_lines(OutStream& out, const char* line, uint64_t count) {
  size_t length = strlen(line);
  for (uint64_t k = 0; k < count; k++) out_write(out, line, length);
}

static void finish(VtkSink& sink, const MeshCounts& counts, const VtkMoreCells* more);

void sink_finish(VtkSink& sink, const MeshCounts& counts) { finish(sink, counts, nullptr); }

void vtk_sink_finish_more(VtkSink& sink, const MeshCounts& counts, const VtkMoreCells& more) {
  finish(sink, counts, &more);
}

static void finish(VtkSink& sink, const MeshCounts& counts, const VtkMoreCells* more) {
  numbering_finish(sink.numbering, sink);
  // Every spool's last block goes to its file before any output, so that a
  // temporary file that fails there (full disk, the cap) still leaves
  // standard output empty.
  spool_rewind(&sink.points);
  spool_rewind(&sink.cells);
  spool_rewind(&sink.cell_wires);
  if (more != nullptr) {
    spool_rewind(more->points);
    spool_rewind(more->cells);
    spool_rewind(more->types);
  }
  OutStream& out = *sink.out;
  uint64_t cells = counts.segments;
  uint64_t extra_points = more != nullptr ? more->point_count : 0;
  uint64_t extra_cells = more != nullptr ? more->cell_count : 0;
  uint64_t extra_ints = more != nullptr ? more->cell_ints : 0;
  out_text(out, "# vtk DataFile Version 3.0\nwiremesh mesh of ");
  // The title is one line of at most 256 characters.
  char name[200];
  out_write(out, name, put_plain_input_name(sink.input_name, name, sizeof name, ""));
  out_text(out, "\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS ");
  out_count(out, numbering_points(sink.numbering, counts) + extra_points);
  out_text(out, " float\n");
  out_spool(out, &sink.points);
  if (more != nullptr) out_spool(out, more->points);
  out_text(out, "CELLS ");
  out_count(out, cells + extra_cells);
  out_text(out, " ");
  out_count(out, 3 * cells + extra_ints);
  out_text(out, "\n");
  out_spool(out, &sink.cells);
  if (more != nullptr) out_spool(out, more->cells);
  out_text(out, "CELL_TYPES ");
  out_count(out, cells + extra_cells);
  out_text(out, "\n");
  out_cell_types(out, cells);
  if (more != nullptr) out_spool(out, more->types);
  out_text(out, "CELL_DATA ");
  out_count(out, cells + extra_cells);
  out_text(out, "\nSCALARS wire long 1\nLOOKUP_TABLE default\n");
  out_spool(out, &sink.cell_wires);
  out_lines(out, "0\n", extra_cells);
}

void sink_close(VtkSink& sink) {
  numbering_close(sink.numbering);
  spool_close(&sink.points);
  spool_close(&sink.cells);
  spool_close(&sink.cell_wires);
}
