#include "report/deck_cells.h"

#include <cstring>

#include "number/integer_format.h"
#include "number/shortest_single_text.h"
#include "report/export_text.h"

// An element's tag, a blank, a value of at most kIntegerMax bytes and its
// line feed: the lines of one reservation.
constexpr size_t kCellLine = kCountRoom + 1 + kIntegerMax + 1;
constexpr uint64_t kCellLinesPerRoom = kSpoolRoom / kCellLine;
static_assert(kCellLinesPerRoom >= 1 && kSingleShortestMax <= kIntegerMax, "a line fits the room");

void deck_cells_open(DeckCells& cells, const SinkSetup& setup, bool numbered) {
  cells.numbered = numbered;
  cells.segments = 0;
  cells.patches = 0;
  for (Spool& spool : cells.patch_spools) spool_create(&spool, 0, *setup.end, *setup.cap);
  spool_create(&cells.tags, 0, *setup.end, *setup.cap);
  spool_create(&cells.radii, 0, *setup.end, *setup.cap);
  if (numbered) spool_create(&cells.wires, 0, *setup.end, *setup.cap);
  count_set(cells.tag_element, 1);
  count_set(cells.wire_element, 1);
  count_set(cells.radius_element, 1);
}

// count lines of the same value, each headed by its element's tag when
// numbered.
static void put_lines(Spool* spool, DecimalCount& element, bool numbered, const char* value,
                      size_t length, uint64_t count) {
  while (count != 0) {
    uint64_t lines = count < kCellLinesPerRoom ? count : kCellLinesPerRoom;
    char* room = spool_reserve(spool);
    char* p = room;
    for (uint64_t k = 0; k < lines; k++) {
      if (numbered) {
        p = put_count(p, element);
        *p++ = ' ';
        count_up(element);
      }
      memcpy(p, value, length);
      p += length;
      *p++ = '\n';
    }
    spool_commit(spool, static_cast<size_t>(p - room));
    count -= lines;
  }
}

void deck_cells_put(DeckCells& cells, int32_t tag, uint64_t wire, float radius, uint64_t count) {
  char text[kIntegerMax];
  size_t length = format_integer(tag, text);
  put_lines(&cells.tags, cells.tag_element, cells.numbered, text, length, count);
  char radius_text[kSingleShortestMax];
  length = format_shortest_single(radius, radius_text);
  put_lines(&cells.radii, cells.radius_element, cells.numbered, radius_text, length, count);
  if (cells.numbered) {
    length = format_integer(static_cast<long long>(wire), text);
    put_lines(&cells.wires, cells.wire_element, true, text, length, count);
  }
  cells.segments += count;
}

void deck_cells_rewind(DeckCells& cells) {
  spool_rewind(&cells.tags);
  spool_rewind(&cells.radii);
  if (cells.numbered) spool_rewind(&cells.wires);
}

void deck_cells_finish_vtk(DeckCells& cells, OutStream& out) {
  out_text(out, "SCALARS tag long 1\nLOOKUP_TABLE default\n");
  out_spool(out, &cells.tags);
  for (uint64_t k = 0; k < cells.patches; k++) out_text(out, "0\n");
  out_text(out, "SCALARS radius float 1\nLOOKUP_TABLE default\n");
  out_spool(out, &cells.radii);
  for (uint64_t k = 0; k < cells.patches; k++) out_text(out, "0\n");
}

// One $ElementData section: its name, time 0, one component a segment.
static void out_element_data(OutStream& out, const char* name, Spool* spool, uint64_t count) {
  out_text(out, "$ElementData\n1\n\"");
  out_text(out, name);
  out_text(out, "\"\n1\n0\n3\n0\n1\n");
  out_count(out, count);
  out_text(out, "\n");
  out_spool(out, spool);
  out_text(out, "$EndElementData\n");
}

void deck_cells_put_patches(DeckCells& cells, uint64_t count) {
  put_lines(&cells.tags, cells.tag_element, true, "0", 1, count);
  put_lines(&cells.wires, cells.wire_element, true, "0", 1, count);
  put_lines(&cells.radii, cells.radius_element, true, "0", 1, count);
  cells.segments += count;
}

void deck_cells_finish_msh(DeckCells& cells, OutStream& out) {
  if (cells.segments == 0) return;
  out_element_data(out, "tag", &cells.tags, cells.segments);
  out_element_data(out, "wire", &cells.wires, cells.segments);
  out_element_data(out, "radius", &cells.radii, cells.segments);
}

void deck_cells_close(DeckCells& cells) {
  spool_close(&cells.tags);
  spool_close(&cells.radii);
  if (cells.numbered) spool_close(&cells.wires);
  for (Spool& spool : cells.patch_spools) spool_close(&spool);
}
