#ifndef WIREMESH_REPORT_DECK_CELLS_H_
#define WIREMESH_REPORT_DECK_CELLS_H_

#include <cstdint>

#include "number/decimal_count.h"
#include "os/out_stream.h"
#include "os/spool_file.h"
#include "report/sink.h"

// What a deck's vtk and msh carry beside the mesh: each segment's tag, its
// wire (the solver's wire number, from 1) and its radius, one line a
// segment in the segments' order, waiting in spools of their own until the
// mesh has been written. vtk adds the tag and the radius to its CELL_DATA
// (its wire numbers are there already); msh writes all three as
// $ElementData, each line headed by its element's tag. A description's
// exports never open these.
struct DeckCells {
  Spool tags;
  Spool wires;  // msh only
  Spool radii;
  // The surface patches after the segments, and how many; they carry tag,
  // wire and radius 0. vtk's points', cells' and cell types' lines, or
  // msh's entities', node blocks' and element blocks'.
  Spool patch_spools[3];
  uint64_t patches;
  bool numbered;  // msh: every line starts with its element's tag
  // The element tags of the three spools' lines, from 1.
  DecimalCount tag_element;
  DecimalCount wire_element;
  DecimalCount radius_element;
  uint64_t segments;
};

// numbered: the msh form.
void deck_cells_open(DeckCells& cells, const SinkSetup& setup, bool numbered);

// count segments in a row with the same tag, wire and radius; the radius
// is written in single precision, as the coordinates are, and must be
// finite there.
void deck_cells_put(DeckCells& cells, int32_t tag, uint64_t wire, float radius, uint64_t count);

// Every spool's last block to its file, before the sink's finish writes
// anything: a spool that fails there still leaves the output empty.
void deck_cells_rewind(DeckCells& cells);

// After the vtk sink's finish: "SCALARS tag" and "SCALARS radius" of its
// CELL_DATA, 0 for each patch.
void deck_cells_finish_vtk(DeckCells& cells, OutStream& out);
// msh's element data of count patches, 0 each, after the segments' (before
// the rewind).
void deck_cells_put_patches(DeckCells& cells, uint64_t count);

// After the msh sink's finish: three $ElementData sections, "tag", "wire"
// and "radius". None when there is no element.
void deck_cells_finish_msh(DeckCells& cells, OutStream& out);

void deck_cells_close(DeckCells& cells);

#endif  // WIREMESH_REPORT_DECK_CELLS_H_
