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
  kDeckNoMnemonic,      // a card starting with a blank, or shorter than two columns
  kDeckLongLine,        // past the columns the solver reads (number: the line's length)
  kDeckMisplacedComment,  // CM or CE after the deck's opening comments
  kDeckCommentsOpen,    // a card after CM with no CE between
  kDeckGeometryAfterEnd,  // a geometry card after GE
  kDeckNotWhole,        // an integer field that is no whole number in range (value)
  kDeckNotFinite,       // division by zero, or a result that is no finite number
  kDeckMissingParenthesis,
  kDeckUnknownFunction,
  kDeckUnknownUnit,     // a name after a number that is no unit
  kDeckBadSymbol,       // an SY definition that is no `name = expression`
  kDeckNameTooLong,     // a symbol's name past 31 characters
  kDeckSymbolsFull,     // more symbols than the table holds (number: its size)
  // The geometry's.
  kDeckTransformFirst,  // GM GR GX GS GC before any wire
  kDeckTaperWithoutWire,
  kDeckBadSegmentCount,
  kDeckBadRadius,
  kDeckMissingTag,      // a tag or segment that does not exist
  kDeckTooLarge,        // past the tables' sizes (number: the limit; name: what, "cards")
  kDeckTaperMissing,    // a GW of radius 0 not followed by its GC
  kDeckBadTaper,        // GC's ratio not above 0
  kDeckArcPastCircle,   // GA: ANG2 - ANG1 over 360 degrees either way (value: the span)
  kDeckBadHelix,        // GH's spacing or length 0: the solver's points are not numbers
  kDeckInSymmetryPlane, // GX: a segment in the plane it reflects in (number: the segment)
  kDeckBelowGround,     // GE 1: a segment below z = 0 (number: the segment)
  kDeckInGroundPlane,   // GE 1: a segment in z = 0 (number: the segment)
  kDeckPatchWithoutCorners,  // SP of shape 1 to 3, or SM, not followed by SC
  kDeckCornersWithoutPatch,  // SC not right after an SP of shape 1 to 3 or an SM; SP of shape past 3
  kDeckBadCopyCount,    // GM's NRPT below 0, GR's count below 1, SM's NX or NY below 1 (number: it)
  kDeckBadScale,        // GS's factor not above 0 (value: it)
  kDeckTagOutOfRange,   // a copy's tag past the solver's integers (number: the tag it would be)
  kDeckPatchInSymmetryPlane,  // GX: a patch centred in the plane it reflects in (number: the patch)
};

// What each kind keeps: name the card's mnemonic (the symbol's or the
// function's name for kDeckUndefinedSymbol, kDeckUnknownFunction,
// kDeckUnknownUnit and kDeckNameTooLong); number the field's place on its
// card from 1 for a field's problem; column the first column of what is
// refused; for kDeckBadField and kDeckBadExpression, value the code of the
// byte refused (-1 at the field's end).
struct DeckProblem {
  DeckProblemKind kind;
  long line;
  int column;
  double value;       // the field's value, where it has one
  int64_t number;     // a tag, a segment, a count
  char name[32];      // a symbol or mnemonic, NUL-terminated
};

#endif  // WIREMESH_DECK_DECK_PROBLEM_H_
