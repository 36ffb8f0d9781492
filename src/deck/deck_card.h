#ifndef WIREMESH_DECK_DECK_CARD_H_
#define WIREMESH_DECK_DECK_CARD_H_

#include <cstdint>

// One card of a NEC-2 deck as the deck reader hands it on: its mnemonic's
// kind, where it stands, and its fields as numbers, every symbol, unit and
// gauge already worked out. A geometry card has two integers and seven
// reals (I1 I2 F1..F7); a program card four integers and six reals
// (I1..I4 F1..F6); a field left out is 0, as the solver takes it.

enum CardKind : uint8_t {
  kCardCM,  // comment
  kCardCE,  // end of comments
  kCardGW,  // straight wire
  kCardGA,  // arc
  kCardGH,  // helix or spiral
  kCardGM,  // move and copy
  kCardGR,  // rotate about z and copy
  kCardGX,  // reflect and copy
  kCardGS,  // scale
  kCardGC,  // tapered segments of the GW before it
  kCardGE,  // end of geometry
  kCardGF,  // the solver's Green's function file: refused
  kCardSP,  // surface patch
  kCardSM,  // multiple patches
  kCardSC,  // patch continuation
  kCardEX,  // excitation
  kCardLD,  // load
  kCardTL,  // transmission line
  kCardNT,  // network
  kCardGN,  // ground
  kCardGD,  // additional ground
  kCardEK,  // extended kernel
  kCardFR,  // frequency
  kCardEN,  // end of run
  kCardProgram,  // any other program card the solver knows, kept in its place
  kCardSY,       // a symbol definition (the dialect's), already applied
};

constexpr int kCardInts = 4;   // a geometry card uses the first two
constexpr int kCardReals = 7;  // a program card uses the first six

struct DeckCard {
  CardKind kind;
  char mnemonic[3];  // as the deck has it, upper-cased, NUL-terminated
  long line;         // 1-based line of the deck
  int32_t i[kCardInts];
  double f[kCardReals];
  // 1-based column where each field starts, integers then reals; 0 where
  // the field was left out.
  int column_i[kCardInts];
  int column_f[kCardReals];
  int fields;  // how many fields the card has
  // The card's own text in the deck (a comment's words, an unknown
  // program card's line): its offset and length, without the line end.
  uint64_t text_offset;
  uint32_t text_length;
};

#endif  // WIREMESH_DECK_DECK_CARD_H_
