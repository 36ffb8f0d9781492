#ifndef WIREMESH_DECK_DECK_SHAPES_H_
#define WIREMESH_DECK_DECK_SHAPES_H_

#include <cstdint>

#include "deck/deck_card.h"
#include "deck/deck_structure.h"

// The segments of each wire card in the card's own coordinates, before any
// transform: a GW's two ends, and the k-th segment of an arc (GA), a helix
// or spiral (GH) or a tapered wire (GW then GC), with its radius.

// How many pieces a wire of this shape is walked in: one for a straight
// wire, one a segment otherwise.
int32_t deck_shape_pieces(DeckWireShape shape, int32_t segments);

// Piece k (from 0) of the wire `card` makes; `taper` is the GC after a
// tapered GW (null otherwise). The radius is the card's, unscaled.
void deck_shape_piece(DeckWireShape shape, const DeckCard& card, const DeckCard* taper,
                      int32_t k, DeckPiece* piece);

#endif  // WIREMESH_DECK_DECK_SHAPES_H_
