#ifndef WIREMESH_CHECK_DECK_CHECK_H_
#define WIREMESH_CHECK_DECK_CHECK_H_

#include "check/deck_check_state.h"

// --check of a NEC-2 deck: the model as the solver builds it, judged by
// the rules a description's model check has (each segment with its own
// radius, the wavelength from the deck's FR cards, the length-to-radius
// limit of the kernel its EK card asks for), and by the rules only a deck
// can carry: its junctions' radii, its sources, loads and networks, and
// its ground. Every finding is said at the card that made the segment,
// naming the solver's tag and segment numbers; then the deck's summary.
//
// The deck's run hands the check every wire in the solver's order, and
// every piece of each, as its cursor walks them.


// The whole check of a deck whose structure is built: its wires walked
// with the structure's cursor. Returns the check's status.
int deck_check(const Deck& deck, const DeckCheckSetup& setup);

// The check's start: the deck's program cards read for its settings.
void deck_check_open(DeckCheck& check, const Deck& deck, const DeckCheckSetup& setup);
// Each wire in the solver's order, then its pieces.
void deck_check_wire(DeckCheck& check, const DeckWire& wire);
void deck_check_piece(DeckCheck& check, const DeckPiece& piece);
// The rules of the whole model and the summary; returns the check's
// status (0 no finding, 1 warnings, 2 errors: what the solver refuses).
int deck_check_finish(DeckCheck& check);
void deck_check_close(DeckCheck& check);

#endif  // WIREMESH_CHECK_DECK_CHECK_H_
