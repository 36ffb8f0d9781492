// The words of every problem the deck reader or the geometry finds: what
// the card holds, and why the solver or the dialect refuses it.

#include "deck/deck_problem_text.h"

#include <cmath>
#include <cstring>

#include "deck/card_reader.h"
#include "deck/expression.h"
#include "deck/symbol_table.h"
#include "record/stop_text.h"

// A name from the deck in quotes: 'GW', 'len'; one that is not plain text
// as the shell would read it.
static void put_name(Line& line, const char* name) {
  if (name[0] != '\0' && name_is_plain(name)) {
    line_text(line, "'");
    line_text(line, name);
    line_text(line, "'");
  } else {
    line_quoted_name(line, name);
  }
}

// "GW field I2", by the card's kind of fields: a geometry card's I1 I2
// F1..F7, a program card's I1..I4 F1..F6.
static void put_field(Line& line, const DeckProblem& problem) {
  const CardMnemonic* card =
      strlen(problem.name) == 2 ? card_mnemonic(problem.name[0], problem.name[1]) : nullptr;
  int integers = card != nullptr && card->geometry ? 2 : 4;
  if (card != nullptr) {
    line_text(line, card->name);
    line_text(line, " ");
  }
  line_text(line, "field ");
  long long place = problem.number;
  if (place <= integers) {
    line_text(line, "I");
    line_integer(line, place);
  } else {
    line_text(line, "F");
    line_integer(line, place - integers);
  }
}

static void put_found(Line& line, double value) {
  int c = static_cast<int>(value);
  if (c < 0) return line_text(line, "the field's end");
  line_character(line, c);
}

static void put_functions(Line& line) {
  for (int k = 0; k < kExpressionFunctionCount; ++k) {
    if (k > 0) line_text(line, " ");
    line_text(line, kExpressionFunctions[k]);
  }
}

static void put_units(Line& line) {
  for (int k = 0; k < kExpressionUnitCount; ++k) {
    if (k > 0) line_text(line, " ");
    line_text(line, kExpressionUnits[k].name);
  }
}

void render_deck_problem(Line& line, const DeckProblem& p) {
  switch (p.kind) {
    case kDeckProblemNone:
      return;
    case kDeckUnknownCard:
      line_text(line, "unknown card ");
      put_name(line, p.name);
      return line_text(line, ": the solver knows no card of that mnemonic");
    case kDeckNoMnemonic:
      return line_text(line, "a card starts with its two-letter mnemonic in column 1, and the "
                             "solver reads the first two columns as one");
    case kDeckLongLine:
      line_text(line, "the line is ");
      line_integer(line, p.number);
      line_text(line, " columns long; the solver reads ");
      line_integer(line, kDeckColumnMax);
      return line_text(line, " and takes the rest for another card");
    case kDeckMisplacedComment:
      put_name(line, p.name);
      return line_text(line, " after the deck's opening comments: the solver reads comments "
                             "only before the CE that ends them");
    case kDeckCommentsOpen:
      put_name(line, p.name);
      return line_text(line, " after a CM with no CE between: the comments end with a CE card");
    case kDeckGeometryAfterEnd:
      put_name(line, p.name);
      return line_text(line, " after GE: the solver reads geometry cards only before the GE "
                             "that ends the geometry");
    case kDeckNoGeometryEnd:
      if (p.name[0] == '\0') {
        return line_text(line, "the deck ends before a GE card ends its geometry");
      }
      put_name(line, p.name);
      return line_text(line, " before GE: the geometry ends with a GE card before the first "
                             "program card");
    case kDeckGreensFile:
      return line_text(line, "GF reads a structure the solver saved to a file, which this "
                             "program cannot see");
    case kDeckBadField:
      put_field(line, p);
      line_text(line, " is an integer, and the solver refuses its ");
      put_found(line, p.value);
      return line_text(line, " there");
    case kDeckNotWhole:
      put_field(line, p);
      line_text(line, " is an integer, but its value is ");
      line_general(line, p.value);
      return line_text(line, p.value == std::trunc(p.value) ? ", beyond 32 bits"
                                                            : ", not a whole number");
    case kDeckBadExpression:
      line_text(line, "expected a number, a symbol, a function or '(' here, found ");
      return put_found(line, p.value);
    case kDeckUndefinedSymbol:
      line_text(line, "undefined symbol ");
      put_name(line, p.name);
      return line_text(line, ": no SY card before this one defines it");
    case kDeckNotFinite:
      return line_text(line, "this divides by zero or gives a value that is not a finite "
                             "number");
    case kDeckMissingParenthesis:
      return line_text(line, "this '(' is never closed");
    case kDeckUnknownFunction:
      line_text(line, "unknown function ");
      put_name(line, p.name);
      line_text(line, "; the functions are ");
      return put_functions(line);
    case kDeckUnknownUnit:
      line_text(line, "unknown unit ");
      put_name(line, p.name);
      line_text(line, " after a number; the units are ");
      return put_units(line);
    case kDeckBadSymbol:
      return line_text(line, "an SY definition is a name, '=' and an expression, several "
                             "separated by commas");
    case kDeckNameTooLong:
      line_text(line, "symbol name ");
      put_name(line, p.name);
      line_text(line, " is longer than ");
      line_integer(line, kSymbolNameMax);
      return line_text(line, " characters");
    case kDeckSymbolsFull:
      line_text(line, "more than ");
      line_integer(line, kSymbolMax);
      return line_text(line, " symbols, the size of the symbol table");
    case kDeckTransformFirst:
      put_name(line, p.name);
      return line_text(line, " before any wire: there is nothing yet for it to act on");
    case kDeckTaperWithoutWire:
      return line_text(line, "GC follows no GW: it tapers the segments of the GW card just "
                             "before it");
    case kDeckBadSegmentCount:
      line_text(line, "a segment count of ");
      line_integer(line, p.number);
      return line_text(line, "; a wire has at least 1 segment");
    case kDeckBadRadius:
      line_text(line, "a radius of ");
      line_general(line, p.value);
      return line_text(line, "; a wire's radius is greater than 0");
    case kDeckMissingTag:
      line_text(line, "no wire has tag ");
      line_integer(line, p.number);
      return line_text(line, ", or no such segment of it");
    case kDeckTooLarge:
      // name says what there are too many of: "cards", "segments".
      line_text(line, "more than ");
      line_integer(line, p.number);
      if (p.name[0] != '\0') {
        line_text(line, " ");
        line_text(line, p.name);
      }
      return line_text(line, ", as many as this program's tables hold");
    // The geometry's refusals (src/deck/deck_geometry.cpp).
    case kDeckTaperMissing:
      return line_text(line, "a GW of radius 0 asks for the tapered segments of a GC card, "
                             "and the next card is none");
    case kDeckBadTaper:
      line_text(line, "a segment length ratio of ");
      line_general(line, p.value);
      return line_text(line, "; GC's ratio is greater than 0");
    case kDeckArcPastCircle:
      line_text(line, "an arc of ");
      line_general(line, p.value);
      return line_text(line, " degrees; the solver refuses an arc of more than 360");
    case kDeckBadHelix:
      return line_text(line, "GH's turn spacing and length are not 0: the solver's "
                             "points would not be numbers");
    case kDeckInSymmetryPlane:
      line_text(line, "segment ");
      line_integer(line, p.number);
      return line_text(line, " lies in or crosses the plane GX reflects in, as the solver "
                             "refuses");
    case kDeckBelowGround:
      line_text(line, "segment ");
      line_integer(line, p.number);
      return line_text(line, " extends below the ground of GE 1");
    case kDeckInGroundPlane:
      line_text(line, "segment ");
      line_integer(line, p.number);
      return line_text(line, " lies in the ground plane of GE 1");
    case kDeckPatchWithoutCorners:
      put_name(line, p.name);
      return line_text(line, " is not followed by the SC card of its further corners");
    case kDeckCornersWithoutPatch:
      return line_text(line, "SC follows no SP of shape 1 to 3 or SM (the solver refuses "
                             "a string of patches), or SP's shape is past 3");
    case kDeckBadCopyCount:
      line_text(line, "a count of ");
      line_integer(line, p.number);
      return line_text(line, "; GM makes 0 copies or more, GR's structure occurs at least "
                             "once, SM has at least 1 patch each way");
    case kDeckBadScale:
      line_text(line, "a scale of ");
      line_general(line, p.value);
      return line_text(line, "; GS's factor is greater than 0, as it scales radii too");
    case kDeckTagOutOfRange:
      line_text(line, "a tag of ");
      line_integer(line, p.number);
      return line_text(line, " past the solver's integers");
    case kDeckPatchInSymmetryPlane:
      line_text(line, "patch ");
      line_integer(line, p.number);
      return line_text(line, " is centred in the plane GX reflects in, as the solver refuses");
  }
}

void put_deck_problem(Line& line, const char* name, const DeckProblem& problem) {
  if (name_is_plain(name)) {
    line_text(line, name);
  } else {
    line_quoted_name(line, name);
  }
  line_text(line, ":");
  line_integer(line, problem.line);
  line_text(line, ":");
  line_integer(line, problem.column);
  line_text(line, ": error: ");
  render_deck_problem(line, problem);
}

void render_more_deck_problems(Line& line, long more) {
  line_text(line, "and ");
  line_integer(line, more);
  line_text(line, more == 1 ? " more problem" : " more problems");
}
