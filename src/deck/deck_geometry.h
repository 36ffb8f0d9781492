#ifndef WIREMESH_DECK_DECK_GEOMETRY_H_
#define WIREMESH_DECK_DECK_GEOMETRY_H_

#include <cstdint>

#include "deck/deck_card.h"
#include "deck/deck_problem.h"
#include "deck/deck_structure.h"
#include "os/scratch_region.h"

// The structure a deck's geometry cards build (GW GA GH GC GM GR GX GS
// GE, and the patches SP SM SC), as the solver builds and numbers it.
// What is kept is a table of wires, each a card and the transform of its
// copy, never a table of segments: a report or export run walks the
// segments with a cursor, in the solver's order.

// One wire as kept: the card that made it and the affine map that every
// GM, GR, GX and GS after it applied to its copy (x' = m x + t, m row by
// row; scale is the product of the GS factors, which multiply radii too).
struct DeckWireEntry {
  double m[9];
  double t[3];
  double scale;
  uint64_t first_segment;  // from 1, in the solver's order
  int32_t card;            // the GW, GA or GH (a tapered wire's GC is the card after)
  int32_t tag;
  int32_t segments;
  uint32_t copy;
  DeckWireShape shape;
};

// A segment end on a patch's centre: the solver splits the patch in four
// and connects the end to the first quarter.
struct DeckPatchLink {
  uint64_t segment;  // from 1
  int32_t end;       // 0 for end 1, 1 for end 2
  int32_t patch;     // the first quarter, from 1
};

// The structure of a deck: its wires in the solver's order, its patches
// as the solver numbers them, and GE's ground flag. The tables grow in the
// run's scratch regions; the cards stay the reader's.
struct DeckStructure {
  const DeckCard* cards;
  long card_count;
  ScratchRegion wire_region;
  DeckWireEntry* wire;
  uint64_t wires;
  uint64_t wire_room;
  uint64_t segments;
  ScratchRegion copy_region;  // copies made so far of each card; at GE, the patch search
  uint32_t* card_copies;     // null once GE has reused the region
  ScratchRegion patch_region;
  DeckPatch* patch;
  long patches;
  long patch_room;
  ScratchRegion link_region;  // the ends on patches, in segment order
  DeckPatchLink* patch_link;
  long patch_links;
  int ground;    // GE's I1
  // The cells the solver solves by symmetry: those the last GX (two a
  // plane) or GR made, the first holding the first segments/cells of the
  // structure and each image the same many after it; 1 when no GX or GR
  // came last, or a card adding wires or patches (a GM's copies too) came
  // after it.
  int32_t cells;
  long ge_card;  // index of the GE card; -1 before it is met
};

// Where a walk stands: the next wire, and the next piece of the current one.
struct DeckCursor {
  const DeckStructure* structure;
  uint64_t next_wire;
  const DeckWireEntry* wire;  // the current wire; null before the first
  int32_t next_piece;
  int32_t pieces;
};

// Opens the structure's tables (empty, nothing mapped) as working memory
// of the run that end ends; deck_structure_close gives them back.
void deck_structure_open(DeckStructure& structure, RunEnd& end);
void deck_structure_close(DeckStructure& structure);

// Builds the structure from cards 0 to count - 1 (those before the first
// program card). False, with the problem at its card and field, when the
// solver would refuse the geometry.
bool deck_build(DeckStructure& structure, const DeckCard* cards, long count,
                DeckProblem* problem);

// The totals, once built.
uint64_t deck_segment_count(const DeckStructure& structure);
uint64_t deck_wire_count(const DeckStructure& structure);
long deck_patch_count(const DeckStructure& structure);
int deck_ground_flag(const DeckStructure& structure);  // GE's I1: 0, 1 or -1
int32_t deck_symmetric_cells(const DeckStructure& structure);

// Walks the wires in the solver's order, and the pieces of each wire.
void deck_cursor_start(DeckCursor& cursor, const DeckStructure& structure);
bool deck_next_wire(DeckCursor& cursor, DeckWire* wire);
bool deck_next_piece(DeckCursor& cursor, DeckPiece* piece);
bool deck_patch(const DeckStructure& structure, long index, DeckPatch* patch);

// The ends of segment j (from 0) of a piece, its ends exactly at j = 0
// and at the last.
void deck_segment_ends(const DeckPiece& piece, int32_t j, double* a, double* b);

#endif  // WIREMESH_DECK_DECK_GEOMETRY_H_
