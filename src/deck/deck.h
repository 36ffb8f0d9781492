#ifndef WIREMESH_DECK_DECK_H_
#define WIREMESH_DECK_DECK_H_

#include <cstdint>

#include "deck/deck_card.h"
#include "deck/deck_problem.h"

struct DeckStructure;

// A deck as a run holds it: its text, its cards as the reader made them,
// the problems found in them, and the structure its geometry cards build.
// The run owns every part; this only ties them together for the runs, the
// writers and the check.
struct Deck {
  const char* name;     // the FILE operand, or "<stdin>"
  const char* text;     // the deck's bytes
  uint64_t size;
  const DeckCard* cards;
  long card_count;
  long geometry_cards;  // cards before the first program card (GE's is the last)
  const DeckProblem* problems;
  int problem_count;    // the first ones found, in the order of the deck
  const DeckStructure* structure;  // null when the geometry could not be built
};

#endif  // WIREMESH_DECK_DECK_H_
