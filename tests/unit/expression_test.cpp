// The dialect's expressions: a field's number or expression worked out,
// and every refusal at the column where it starts.

#include "deck/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kAt = 10;  // the column the text starts at, in every case

SymbolTable symbols_of_deck() {
  SymbolTable table;
  symbols_clear(table);
  symbol_set(table, "len", 3, 2.0, 1);
  symbol_set(table, "ft", 2, 5.0, 1);  // the deck's own, named like a unit
  return table;
}

struct ValueCase {
  const char* text;
  double want;
  double tolerance;  // 0: exactly
};

// Worked by hand. Trigonometry is in degrees, and the angles a deck's
// author means exactly (0, 90, 180, 270) give exact values.
const ValueCase kValues[] = {
    {"1", 1, 0},
    {"-2^2", -4, 0},       // ^ before the sign
    {"2^3^2", 512, 0},     // to the right: 2^9
    {"2^-1", 0.5, 0},
    {"-2^-2", -0.25, 0},
    {"(1+2)*3", 9, 0},
    {"1-3", -2, 0},
    {"10/4/5", 0.5, 0},    // to the left
    {"2*3-4/2", 4, 0},
    {"( 1 + 2 ) * 3", 9, 0},
    {".5", 0.5, 0},
    {"5.", 5, 0},
    {"1e", 1, 0},          // an exponent without digits is none
    {"1e-", 1, 0},
    {"-1.5E+2", -150, 0},
    {"sin(90)", 1, 0},
    {"sin(180)", 0, 0},
    {"sin(-90)", -1, 0},
    {"cos(90)", 0, 0},
    {"cos(180)", -1, 0},
    {"COS(360)", 1, 0},
    {"sin(30)", 0.5, 1e-15},
    {"tan(45)", 1, 1e-15},
    {"atn(1)", 45, 0},
    {"atn(-1)", -45, 0},
    {"sqr(16)", 4, 0},
    {"sqrt(2.25)", 1.5, 0},
    {"log(exp(2))", 2, 1e-15},
    {"log10(1000)", 3, 1e-15},
    {"abs(-3)", 3, 0},
    {"int(2.7)", 2, 0},
    {"int(-2.7)", -2, 0},
    {"pi", 3.141592653589793, 0},
    {"1.5in", 0.0381, 1e-17},
    {"3*yd", 2.7432, 1e-15},
    {"5mm", 0.005, 0},
    {"2CM", 0.02, 0},
    {"1km", 1000, 0},
    {"10mil", 0.000254, 1e-18},
    {"10pF", 1e-11, 1e-26},
    {"2uh", 2e-6, 1e-21},
    {"2ft", 0.6096, 0},    // a suffix is always the unit
    {"2*ft", 10, 0},       // a bare name is the deck's symbol first
    {"len/2", 1, 0},
    {"LEN", 2, 0},
    // The radius of an N-gauge wire: 0.0635 mm * 92^((36 - N) / 39), worked
    // out apart; the wire tables give 0.0808 in and 0.0641 in diameters.
    {"#12", 1.026262694246974e-3, 1e-17},
    {"#14", 8.138633168957525e-4, 1e-17},
    {"#36", 6.35e-5, 1e-19},
    {"#12/in", 1.026262694246974e-3 / 0.0254, 1e-15},
};

TEST(Expression, ValuesWorkedByHand) {
  SymbolTable symbols = symbols_of_deck();
  for (const ValueCase& c : kValues) {
    Evaluation e;
    ASSERT_TRUE(expression_evaluate(c.text, strlen(c.text), kAt, symbols, &e))
        << c.text << ": problem " << int(e.problem) << " at " << e.column;
    if (c.tolerance == 0) {
      EXPECT_EQ(e.value, c.want) << c.text;
    } else {
      EXPECT_NEAR(e.value, c.want, c.tolerance) << c.text;
    }
  }
}

struct ErrorCase {
  const char* text;
  DeckProblemKind kind;
  int column;        // where the refusal starts
  const char* name;  // the name it is about, if any
};

const ErrorCase kErrors[] = {
    {"x+1", kDeckUndefinedSymbol, 10, "x"},
    {"1+Lenx", kDeckUndefinedSymbol, 12, "Lenx"},
    {"1+foo(2)", kDeckUnknownFunction, 12, "foo"},
    {"5q", kDeckUnknownUnit, 11, "q"},
    {"1/0", kDeckNotFinite, 12, ""},
    {"1/(len-2)", kDeckNotFinite, 12, ""},
    {"2*log(0)", kDeckNotFinite, 12, ""},
    {"sqr(-1)", kDeckNotFinite, 10, ""},
    {"tan(90)", kDeckNotFinite, 10, ""},
    {"exp(1000)", kDeckNotFinite, 10, ""},
    {"10^400", kDeckNotFinite, 10, ""},
    {"(1+2", kDeckMissingParenthesis, 10, ""},
    {"2*sin(3", kDeckMissingParenthesis, 15, ""},
    {"((1)", kDeckMissingParenthesis, 10, ""},
    {"1)", kDeckBadExpression, 11, ""},
    {"2*", kDeckBadExpression, 12, ""},
    {"3 ft", kDeckBadExpression, 12, ""},  // no operator between
    {"-", kDeckBadExpression, 11, ""},
    {"#x", kDeckBadExpression, 10, ""},
    {"1..2", kDeckBadExpression, 12, ""},
    {"", kDeckBadExpression, 10, ""},
};

TEST(Expression, RefusalsAtTheirColumn) {
  SymbolTable symbols = symbols_of_deck();
  for (const ErrorCase& c : kErrors) {
    Evaluation e;
    ASSERT_FALSE(expression_evaluate(c.text, strlen(c.text), kAt, symbols, &e)) << c.text;
    EXPECT_EQ(e.problem, c.kind) << c.text;
    EXPECT_EQ(e.column, c.column) << c.text;
    EXPECT_STREQ(e.name, c.name) << c.text;
  }
}

// What an integer field needs to know: whether the text was a number
// alone, and where its point or exponent stands (the solver refuses an
// integer written "1.5" or "1e1" there).
TEST(Expression, PlainNumbersAndTheirPoint) {
  SymbolTable symbols = symbols_of_deck();
  struct {
    const char* text;
    bool plain;
    int stop;
  } cases[] = {
      {"12", true, 0},  {"+12", true, 0},  {"-12", true, 0}, {"1.5", true, 11},
      {"1e1", true, 11}, {"-2.", true, 12}, {"12e", true, 12}, {"len", false, 0},
      {"2*3", false, 0}, {"5mm", false, 0},
  };
  for (const auto& c : cases) {
    Evaluation e;
    ASSERT_TRUE(expression_evaluate(c.text, strlen(c.text), kAt, symbols, &e)) << c.text;
    EXPECT_EQ(e.plain_number, c.plain) << c.text;
    EXPECT_EQ(e.plain_stop, c.stop) << c.text;
  }
}

TEST(SymbolTable, NamesWithoutCaseAndItsLimits) {
  SymbolTable table;
  symbols_clear(table);
  EXPECT_EQ(symbol_set(table, "Height", 6, 3.0, 4), kSymbolSetDone);
  EXPECT_EQ(symbol_set(table, "HEIGHT", 6, 5.0, 9), kSymbolSetDone);  // redefined
  ASSERT_EQ(table.count, 1);
  const Symbol* h = symbol_find(table, "height", 6);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->value, 5.0);
  EXPECT_EQ(h->line, 9);
  EXPECT_STREQ(h->name, "Height");
  EXPECT_EQ(symbol_find(table, "heigh", 5), nullptr);

  const char* longest = "abcdefghijklmnopqrstuvwxyz01234";  // 31
  EXPECT_EQ(symbol_set(table, longest, 31, 1.0, 1), kSymbolSetDone);
  EXPECT_EQ(symbol_set(table, "abcdefghijklmnopqrstuvwxyz012345", 32, 1.0, 1),
            kSymbolNameTooLong);
  char name[16];
  while (table.count < kSymbolMax) {
    snprintf(name, sizeof name, "s%d", table.count);
    ASSERT_EQ(symbol_set(table, name, strlen(name), 1.0, 1), kSymbolSetDone);
  }
  EXPECT_EQ(symbol_set(table, "onemore", 7, 1.0, 1), kSymbolTableFull);
  EXPECT_EQ(symbol_set(table, "s5", 2, 7.0, 1), kSymbolSetDone);  // still redefinable
  EXPECT_EQ(symbol_find(table, "S5", 2)->value, 7.0);
}

}  // namespace
