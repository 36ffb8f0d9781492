#ifndef WIREMESH_DECK_EXPANDED_DECK_H_
#define WIREMESH_DECK_EXPANDED_DECK_H_

#include "deck/deck.h"
#include "deck/deck_card_text.h"
#include "os/out_stream.h"

// The expanded deck: a deck with every transform and symbol worked out, so
// that a solver without GM, GR, GX, GS, GC or SY reads the same structure.
//  - the comment cards, as the deck has them;
//  - one GW card a straight piece of every wire, in the solver's segment
//    order with its tag, segment count and radius (a GW wire is one card,
//    an arc, a helix or a tapered wire one a segment), so that every tag
//    and segment number a program card names stays the same;
//  - one SP card a patch (SP and SC where it has corners), copies too;
//  - GE with its one field, the ground flag (more fields than that are
//    not the card's, and some solvers fail on a second one that is not 0);
//  - the program cards in their order, every field a number, trailing
//    zero fields left out (the solver takes a missing field as 0).
//
// How the reals are written, and why every card fits the solver's
// columns: deck_card_text.h.

// Writes the deck, whose structure was built, expanded.
void expanded_deck_write(OutStream& out, const Deck& deck);

#endif  // WIREMESH_DECK_EXPANDED_DECK_H_
