#ifndef WIREMESH_DECK_DECK_PROBLEM_H_
#define WIREMESH_DECK_DECK_PROBLEM_H_

#include <cstdint>

// What the solver or the dialect would refuse in a deck, at its line and
// column: found by the reader or by the geometry, said in words by
// deck_problem_text.cpp.
enum DeckProblemKind : uint8_t {
  kDeckProblemNone,
  // The reader's.
  kDeckUnknownCard,
  kDeckBadField,        // a field that is no number or expression
  kDeckUndefinedSymbol,
  kDeckBadExpression,
  kDeckGreensFile,      // GF: the solver's file of a structure it saved
  kDeckNoGeometryEnd,   // program cards without GE, or the deck ends before it
  // The geometry's.
  kDeckTransformFirst,  // GM GR GX GS GC before any wire
  kDeckTaperWithoutWire,
  kDeckBadSegmentCount,
  kDeckBadRadius,
  kDeckMissingTag,      // a tag or segment that does not exist
  kDeckTooLarge,        // past the tables' sizes
};

struct DeckProblem {
  DeckProblemKind kind;
  long line;
  int column;
  double value;       // the field's value, where it has one
  int64_t number;     // a tag, a segment, a count
  char name[32];      // a symbol or mnemonic, NUL-terminated
};

#endif  // WIREMESH_DECK_DECK_PROBLEM_H_
