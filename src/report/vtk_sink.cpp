#include "report/vtk_sink.h"

// Lines are built in place in a spool's block.
static_assert(3 * kSingleShortestMax + 4 <= kSpoolRoom && 3 * kIntegerMax + 8 <= kSpoolRoom,
              "a line fits the room");

void vtk_sink_open(VtkSink& sink, const SinkSetup& setup) {
  sink.out = setup.out;
  sink.input_name = setup.input_name;
  coordinate_texts_init(sink.texts);
  spool_create(&sink.points, 0, *setup.end, *setup.cap);
  spool_create(&sink.cells, 0, *setup.end, *setup.cap);
  spool_create(&sink.cell_wires, 0, *setup.end, *setup.cap);
  sink.joined = setup.join;
  if (sink.joined) node_join_open(sink.join, *setup.end);
  decimal_counter_init(&sink.cell_wire);
  decimal_counter_init(&sink.first_point);
}

// "2 A B" and the wire's number: one cell.
static void put_cell(VtkSink& sink, const char* a, size_t a_length, const char* b,
                     size_t b_length) {
  char* line = spool_reserve(&sink.cells);
  char* p = line;
  *p++ = '2';
  *p++ = ' ';
  __builtin_memcpy(p, a, kIntegerMax);
  p += a_length;
  *p++ = ' ';
  __builtin_memcpy(p, b, kIntegerMax);
  p += b_length;
  *p++ = '\n';
  spool_commit(&sink.cells, static_cast<size_t>(p - line));
  char* number = spool_reserve(&sink.cell_wires);
  char* q = put_decimal(number, sink.wire);
  *q++ = '\n';
  spool_commit(&sink.cell_wires, static_cast<size_t>(q - number));
}

void vtk_wire_start_joined(VtkSink& sink, const WireCopy& copy) {
  decimal_set(&sink.wire, copy.ordinal);
  sink.previous = kJoinEmpty;
}

void vtk_node_joined(VtkSink& sink, double x, double y, double z) {
  bool is_new;
  uint32_t index = node_join_index(sink.join, x, y, z, &is_new);
  if (is_new) put_point_line(sink.points, sink.texts, x, y, z);
  if (sink.previous != kJoinEmpty) {
    char a[kIntegerMax];
    char b[kIntegerMax];
    size_t a_length = format_integer(sink.previous, a);
    size_t b_length = format_integer(index, b);
    put_cell(sink, a, a_length, b, b_length);
  }
  sink.previous = index;
}

// A cell joins two consecutive points of the wire; VTK numbers the points
// from 0 in their order, so node n of the run is point n - 1.
// A copy's cells, "2 P P+1", and their wire numbers; point ends past the last.
template <typename Count>
static void write_cells(VtkSink& sink, Count& point, const DecimalText& wire, long node_count) {
  for (long k = 0; k + 1 < node_count; k++) {
    char* line = spool_reserve(&sink.cells);
    char* p = line;
    *p++ = '2';
    *p++ = ' ';
    p = put_count_text(p, point);
    *p++ = ' ';
    count_up(&point);
    p = put_count_text(p, point);
    *p++ = '\n';
    spool_commit(&sink.cells, static_cast<size_t>(p - line));
    char* number = spool_reserve(&sink.cell_wires);
    char* q = put_decimal(number, wire);
    *q++ = '\n';
    spool_commit(&sink.cell_wires, static_cast<size_t>(q - number));
  }
}

void sink_wire_end(VtkSink& sink, const WireCopy& copy) {
  if (sink.joined) return;  // its cells are written
  decimal_follow(&sink.first_point, copy.nodes_before);
  decimal_follow(&sink.cell_wire, copy.ordinal);
  DecimalText point = sink.first_point.text;
  const DecimalText& wire = sink.cell_wire.text;
  uint64_t last_point = copy.nodes_before + static_cast<uint64_t>(copy.node_count - 1);
  if (last_point <= kDecimalWordDigits) {
    DecimalWord word = decimal_word(point);
    write_cells(sink, word, wire, copy.node_count);
    decimal_text_of_word(&point, word);
  } else {
    write_cells(sink, point, wire, copy.node_count);
  }
  // This copy's last point, the one before the next copy's first.
  sink.first_point.text = point;
  sink.first_point.value = last_point;
}

static void out_cell_types(OutStream& out, uint64_t cells) {
  static const char kLines[] =
      "3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n3\n";
  constexpr uint64_t kPerPiece = (sizeof kLines - 1) / 2;
  for (; cells >= kPerPiece; cells -= kPerPiece) out_write(out, kLines, sizeof kLines - 1);
  out_write(out, kLines, static_cast<size_t>(cells * 2));
}

void sink_finish(VtkSink& sink, const MeshCounts& counts) {
  // Every spool's last block goes to its file before any output, so that a
  // temporary file that fails there (full disk, the cap) still leaves
  // standard output empty.
  spool_rewind(&sink.points);
  spool_rewind(&sink.cells);
  spool_rewind(&sink.cell_wires);
  OutStream& out = *sink.out;
  uint64_t cells = counts.segments;
  out_text(out, "# vtk DataFile Version 3.0\nwiremesh mesh of ");
  // The title is one line of at most 256 characters.
  char name[200];
  out_write(out, name, put_plain_input_name(sink.input_name, name, sizeof name, ""));
  out_text(out, "\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS ");
  out_count(out, sink.joined ? sink.join.count : counts.nodes);
  out_text(out, " float\n");
  out_spool(out, &sink.points);
  out_text(out, "CELLS ");
  out_count(out, cells);
  out_text(out, " ");
  out_count(out, 3 * cells);
  out_text(out, "\n");
  out_spool(out, &sink.cells);
  out_text(out, "CELL_TYPES ");
  out_count(out, cells);
  out_text(out, "\n");
  out_cell_types(out, cells);
  out_text(out, "CELL_DATA ");
  out_count(out, cells);
  out_text(out, "\nSCALARS wire long 1\nLOOKUP_TABLE default\n");
  out_spool(out, &sink.cell_wires);
}

void sink_close(VtkSink& sink) {
  if (sink.joined) node_join_close(sink.join);
  spool_close(&sink.points);
  spool_close(&sink.cells);
  spool_close(&sink.cell_wires);
}
