#ifndef WIREMESH_DECK_CARD_READER_H_
#define WIREMESH_DECK_CARD_READER_H_

#include <cstdint>

#include "deck/deck_card.h"
#include "deck/deck_problem.h"
#include "deck/symbol_table.h"

struct ScratchRegion;

// Reading a NEC-2 card deck's text into DeckCard values, as the solver
// reads it, with the symbols, units and gauges of the SY dialect worked
// out on the way. Every problem is kept at its line and column, and the
// reading goes on after one, so that a check lists several.
//
// How a line is read (the solver's own reading, tried on it card by
// card):
// - the mnemonic is the line's first two columns, in either case; the
//   fields start right after it ("GW1 5 ..." is tag 1, 5 segments);
// - fields are separated by blanks, tabs and commas, and several of them
//   in a row are one separator: ",," leaves no empty field;
// - a field left out is 0; fields past the card's last are ignored, read
//   or not (the solver ignores "xyz" there too);
// - an integer field is an optional sign and digits: "1.5" or "1e1" is
//   refused at its '.' or 'e', at the column the solver names; an
//   expression there must come to a whole number in 32 bits (the solver
//   wraps a larger one);
// - a real field is a number ("1e" and "1e-" are 1, as the solver has
//   them) or the dialect's expression. Where the two readings part, the
//   dialect's is taken: the solver reads "1-3" as 1 and a lone "-" as 0,
//   this reader as -2 and as a refusal;
// - an empty line, or one of blanks, is skipped; CR LF ends a line as LF
//   does;
// - the solver reads 132 columns of a line and takes the rest as another
//   card, so a card past column 132 is refused at its column 133 (blanks
//   there are harmless: the solver skips them as a blank line);
// - a card that starts with a blank has no mnemonic (the solver reads its
//   first two columns, and fails) and is refused;
// - CM and CE only open the deck: CE ends the comments, and a CM after
//   them, or a card after CM with no CE between, is refused;
// - every geometry card stands before GE and every program card after it;
//   a program card before any GE is refused once, and so is a deck with
//   no GE. After NX, the next structure's comments, geometry and program
//   cards follow, by the same rules. The reading ends at EN, past which
//   the solver reads nothing.
// The dialect adds SY cards (anywhere in the deck; a symbol is known from
// its definition on), lower-case mnemonics, comments from a quote mark to
// the line's end (a CM or CE keeps its words whole) and expressions
// (expression.h), whose blanks inside parentheses are their own.

// The fixed table of mnemonics: every card of the NEC-2 user's guide; ZO,
// the reference impedance some decks carry for a display (the solver
// stops at it, so it is marked as no card of the solver's); and the
// dialect's SY.
struct CardMnemonic {
  char name[3];
  CardKind kind;
  bool geometry;     // stands before GE (GE itself is the geometry's last)
  bool solver;       // read by the solver (SY is the dialect's, worked out here)
  const char* what;  // what the card is, as the manual lists it
};
extern const CardMnemonic kCardMnemonics[];
extern const int kCardMnemonicCount;
// The table's row of a two-letter mnemonic in either case; null when the
// solver knows no such card.
const CardMnemonic* card_mnemonic(char first, char second);

constexpr int kDeckProblemMax = 64;  // kept in full; the rest only counted
constexpr int kDeckColumnMax = 132;  // the columns the solver reads of a line

struct DeckReading {
  // The card table: grown in *region by scratch_grow when region is not
  // null (cards then points into it, and moves as it grows), else the
  // caller's fixed table of card_room cards. A card past a full table is
  // one kDeckTooLarge problem; the reading still says every other one.
  // Every card is kept, CM, CE and SY among them, in the deck's order.
  ScratchRegion* region;
  DeckCard* cards;
  long card_count;
  long card_room;
  long geometry_cards;  // cards up to and with GE, or all when there is none
  // NX starts another structure, read by the same rules: the first one's
  // cards are those before structure_end (its NX, or the table's end).
  int structures;
  long structure_end;
  bool cards_full;      // a fixed table, or a region that could not grow
  DeckProblem problems[kDeckProblemMax];
  int problem_count;     // at most kDeckProblemMax
  long problems_more;    // found past those
  SymbolTable symbols;
};

// Starts a reading whose cards grow in region (opened by the caller).
void deck_reading_start(DeckReading& reading, ScratchRegion& region);
// Starts a reading into a fixed table of room cards.
void deck_reading_start(DeckReading& reading, DeckCard* cards, long room);

// Reads the deck's size bytes. True when no problem was found.
bool deck_read(DeckReading& reading, const char* text, uint64_t size);

// Adds a problem, kept among the first kDeckProblemMax or counted.
void deck_add_problem(DeckReading& reading, const DeckProblem& problem);

#endif  // WIREMESH_DECK_CARD_READER_H_
