#ifndef WIREMESH_DECK_EXPRESSION_H_
#define WIREMESH_DECK_EXPRESSION_H_

#include <cstddef>

#include "deck/deck_problem.h"
#include "deck/symbol_table.h"

// A field's text worked out to its value: a number, or in the SY dialect
// an expression of numbers, symbols, units and gauges, in double
// precision:
//   sum     = product { ('+' | '-') product }
//   product = unary { ('*' | '/') unary }
//   unary   = ('+' | '-') unary | power
//   power   = primary [ '^' unary ]        (-2^2 is -4; 2^3^2 is 512)
//   primary = number [unit] | '#' number | name | name '(' sum ')'
//           | '(' sum ')'
// Blanks and tabs between the parts are skipped. A name is the deck's
// symbol, else a unit as a bare multiplier, else pi. Trigonometry is in
// degrees (atn gives degrees), log is natural, sqr is the square root,
// int keeps the integer part toward zero. '#N' is the radius in metres of
// an N-gauge wire. Division by zero and any value that is not finite are
// refused where the operand or function starts.
struct Evaluation {
  double value;
  // Why there is none, where it starts, and the name it is about.
  DeckProblemKind problem;
  int column;
  char name[32];
  int found;  // the byte refused, or -1 at the text's end
  // The text was one number alone; plain_stop is then the column of its
  // first '.', 'e' or 'E', which no integer field may hold (0 for none).
  bool plain_number;
  int plain_stop;
};

// Evaluates length bytes of text whose first byte stands at column.
bool expression_evaluate(const char* text, size_t length, int column,
                         const SymbolTable& symbols, Evaluation* evaluation);

// The dialect's units and functions, for what is said of them. Every
// name is read without regard to case; a deck's own symbol of a unit's
// name is the deck's.
struct ExpressionUnit {
  const char* name;
  double factor;  // to metres, farads or henrys
};
extern const ExpressionUnit kExpressionUnits[];
extern const int kExpressionUnitCount;
extern const char* const kExpressionFunctions[];
extern const int kExpressionFunctionCount;

// Whether c may stand in a name (a symbol's, a unit's, a function's), and
// start one when first.
bool expression_name_char(char c, bool first);

#endif  // WIREMESH_DECK_EXPRESSION_H_
