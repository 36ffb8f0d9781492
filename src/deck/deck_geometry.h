#ifndef WIREMESH_DECK_DECK_GEOMETRY_H_
#define WIREMESH_DECK_DECK_GEOMETRY_H_

#include <cstdint>

#include "deck/deck_card.h"
#include "deck/deck_problem.h"
#include "deck/deck_structure.h"

// The structure a deck's geometry cards build (GW GA GH GC GM GR GX GS
// GE, and the patches SP SM SC), as the solver builds and numbers it.
// What is kept is a table of wires, each a card and the transform of its
// copy, never a table of segments: a report or export run walks the
// segments with a cursor, in the solver's order.

struct DeckStructure;  // deck_geometry.cpp's; lives in the deck run's aggregate
struct DeckCursor;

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

// Walks the wires in the solver's order, and the pieces of each wire.
void deck_cursor_start(DeckCursor& cursor, const DeckStructure& structure);
bool deck_next_wire(DeckCursor& cursor, DeckWire* wire);
bool deck_next_piece(DeckCursor& cursor, DeckPiece* piece);
bool deck_patch(const DeckStructure& structure, long index, DeckPatch* patch);

#endif  // WIREMESH_DECK_DECK_GEOMETRY_H_
