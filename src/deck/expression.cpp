#include "deck/expression.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

bool expression_name_char(char c, bool first) {
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return letter || (!first && c >= '0' && c <= '9');
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

static bool name_is(const char* name, size_t length, const char* word) {
  size_t k = 0;
  for (; k < length; ++k) {
    if (word[k] == '\0' || lower(name[k]) != lower(word[k])) return false;
  }
  return word[k] == '\0';
}

// The units, as multipliers to metres (lengths) and to farads and henrys
// (loads). Names are read without regard to case, as every name is.
const ExpressionUnit kExpressionUnits[] = {
    {"mm", 1e-3},      {"cm", 1e-2},      {"m", 1.0},     {"km", 1e3},
    {"in", 0.0254},    {"ft", 0.3048},    {"yd", 0.9144}, {"mil", 0.0000254},
    {"pF", 1e-12},     {"nF", 1e-9},      {"uF", 1e-6},   {"uH", 1e-6},
    {"mH", 1e-3},
};
const int kExpressionUnitCount =
    static_cast<int>(sizeof kExpressionUnits / sizeof kExpressionUnits[0]);
using Unit = ExpressionUnit;

static const Unit* find_unit(const char* name, size_t length) {
  for (const Unit& unit : kExpressionUnits) {
    if (name_is(name, length, unit.name)) return &unit;
  }
  return nullptr;
}

const char* const kExpressionFunctions[] = {"sqr", "sqrt", "sin", "cos",   "tan", "atn",
                                            "log", "log10", "exp", "abs", "int"};
const int kExpressionFunctionCount =
    static_cast<int>(sizeof kExpressionFunctions / sizeof kExpressionFunctions[0]);
// In the order of kExpressionFunctions.
enum Function { kSqr, kSqrt, kSin, kCos, kTan, kAtn, kLog, kLog10, kExp, kAbs, kInt };

constexpr double kPi = 3.141592653589793;

// An angle in degrees reduced to [0, 90) and its quadrant, exactly: fmod
// is exact, and each subtraction is of numbers within a factor of two.
// So sin(180) is 0 and cos(90) is 0, as a deck's author means them.
static double reduce_degrees(double degrees, int* quadrant) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0) r = 0;  // a tiny negative angle rounds up to 360
  *quadrant = 0;
  if (r >= 180.0) {
    r -= 180.0;
    *quadrant = 2;
  }
  if (r >= 90.0) {
    r -= 90.0;
    *quadrant += 1;
  }
  return r;
}

static double sine_degrees(double degrees) {
  int quadrant;
  double r = reduce_degrees(degrees, &quadrant) * (kPi / 180.0);
  double v = (quadrant & 1) ? std::cos(r) : std::sin(r);
  return quadrant >= 2 ? -v : v;
}

static double apply(Function function, double x) {
  switch (function) {
    case kSqr:
    case kSqrt: return std::sqrt(x);
    case kSin: return sine_degrees(x);
    case kCos: {
      // Shifting by 90 would round a small angle away: reduce it alone.
      int quadrant;
      double r = reduce_degrees(x, &quadrant) * (kPi / 180.0);
      double v = (quadrant & 1) ? std::sin(r) : std::cos(r);
      return (quadrant == 1 || quadrant == 2) ? -v : v;
    }
    case kTan: {
      double c = apply(kCos, x);
      return c == 0 ? HUGE_VAL : apply(kSin, x) / c;
    }
    case kAtn: return std::atan(x) / kPi * 180.0;  // atan(1) / pi is 1/4 exactly
    case kLog: return x > 0 ? std::log(x) : NAN;
    case kLog10: return x > 0 ? std::log10(x) : NAN;
    case kExp: return std::exp(x);
    case kAbs: return std::fabs(x);
    case kInt: return std::trunc(x);
  }
  return NAN;
}

// The radius in metres of an N-gauge wire: half its diameter of 0.005 in
// times 92^((36 - N) / 39).
static double gauge_radius(double n) {
  return 0.5 * 0.000127 * std::pow(92.0, (36.0 - n) / 39.0);
}

struct Parser {
  const char* text;
  size_t length;
  size_t at;
  int column;  // of text[0]
  const SymbolTable* symbols;
  Evaluation* evaluation;
  bool failed;
};

static int column_at(const Parser& p, size_t at) { return p.column + static_cast<int>(at); }

static bool fail(Parser& p, DeckProblemKind kind, size_t at) {
  if (!p.failed) {
    p.failed = true;
    p.evaluation->problem = kind;
    p.evaluation->column = column_at(p, at);
    p.evaluation->found = at < p.length ? static_cast<unsigned char>(p.text[at]) : -1;
  }
  return false;
}

static bool fail_named(Parser& p, DeckProblemKind kind, size_t at, size_t length) {
  if (p.failed) return false;
  size_t kept = length < sizeof p.evaluation->name - 1 ? length : sizeof p.evaluation->name - 1;
  memcpy(p.evaluation->name, p.text + at, kept);
  p.evaluation->name[kept] = '\0';
  return fail(p, kind, at);
}

static bool finite_or_fail(Parser& p, double value, size_t at) {
  if (std::isfinite(value)) return true;
  return fail(p, kDeckNotFinite, at);
}

static void skip_blanks(Parser& p) {
  while (p.at < p.length && (p.text[p.at] == ' ' || p.text[p.at] == '\t')) ++p.at;
}

// A decimal number: digits with at most one point, and an exponent. An
// 'e' without digits is read as none, as the solver reads it ("1e" is 1),
// unless a unit's name follows. Returns the bytes it spans, 0 for none.
static size_t number_length(const char* text, size_t length, size_t* stop) {
  size_t at = 0;
  size_t digits = 0;
  *stop = length;
  while (at < length && is_digit(text[at])) ++at, ++digits;
  if (at < length && text[at] == '.') {
    *stop = at;
    ++at;
    while (at < length && is_digit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return 0;
  if (at < length && (text[at] == 'e' || text[at] == 'E')) {
    size_t e = at + 1;
    if (e < length && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < length && is_digit(text[e])) {
      if (*stop == length) *stop = at;
      while (e < length && is_digit(text[e])) ++e;
      at = e;
    } else if (e == length || !expression_name_char(text[e], false)) {
      if (*stop == length) *stop = at;
      at = e;
    }
  }
  return at;
}

static double number_value(const char* text, size_t length) {
  char buffer[160];
  if (length >= sizeof buffer) length = sizeof buffer - 1;
  memcpy(buffer, text, length);
  buffer[length] = '\0';
  return strtod(buffer, nullptr);  // stops before a bare 'e' or "e-"
}

static bool parse_sum(Parser& p, double* value);
static bool parse_unary(Parser& p, double* value);

static bool parse_number(Parser& p, double* value) {
  size_t start = p.at;
  size_t stop;
  size_t span = number_length(p.text + start, p.length - start, &stop);
  if (span == 0) return fail(p, kDeckBadExpression, start);
  *value = number_value(p.text + start, span);
  p.at = start + span;
  if (p.at < p.length && expression_name_char(p.text[p.at], true)) {
    size_t name = p.at;
    while (p.at < p.length && expression_name_char(p.text[p.at], false)) ++p.at;
    const Unit* unit = find_unit(p.text + name, p.at - name);
    if (unit == nullptr) return fail_named(p, kDeckUnknownUnit, name, p.at - name);
    *value *= unit->factor;
  }
  return finite_or_fail(p, *value, start);
}

static bool parse_name(Parser& p, double* value) {
  size_t start = p.at;
  while (p.at < p.length && expression_name_char(p.text[p.at], false)) ++p.at;
  size_t length = p.at - start;
  const char* name = p.text + start;
  size_t after = p.at;
  skip_blanks(p);
  if (p.at < p.length && p.text[p.at] == '(') {
    int function = -1;
    for (int k = 0; k < kExpressionFunctionCount; ++k) {
      if (name_is(name, length, kExpressionFunctions[k])) function = k;
    }
    if (function < 0) return fail_named(p, kDeckUnknownFunction, start, length);
    size_t open = p.at++;
    double argument;
    if (!parse_sum(p, &argument)) return false;
    skip_blanks(p);
    if (p.at == p.length || p.text[p.at] != ')') {
      if (p.at == p.length) return fail(p, kDeckMissingParenthesis, open);
      return fail(p, kDeckBadExpression, p.at);
    }
    ++p.at;
    *value = apply(static_cast<Function>(function), argument);
    return finite_or_fail(p, *value, start);
  }
  p.at = after;
  // A symbol of the deck first, so that one named like a unit is the
  // deck's; then the units as bare multipliers, and pi.
  const Symbol* symbol = symbol_find(*p.symbols, name, length);
  if (symbol != nullptr) {
    *value = symbol->value;
    return true;
  }
  const Unit* unit = find_unit(name, length);
  if (unit != nullptr) {
    *value = unit->factor;
    return true;
  }
  if (name_is(name, length, "pi")) {
    *value = kPi;
    return true;
  }
  return fail_named(p, kDeckUndefinedSymbol, start, length);
}

static bool parse_primary(Parser& p, double* value) {
  skip_blanks(p);
  if (p.at == p.length) return fail(p, kDeckBadExpression, p.at);
  char c = p.text[p.at];
  if (c == '(') {
    size_t open = p.at++;
    if (!parse_sum(p, value)) return false;
    skip_blanks(p);
    if (p.at == p.length) return fail(p, kDeckMissingParenthesis, open);
    if (p.text[p.at] != ')') return fail(p, kDeckBadExpression, p.at);
    ++p.at;
    return true;
  }
  if (c == '#') {
    size_t start = p.at++;
    double n;
    if (p.at == p.length || !(is_digit(p.text[p.at]) || p.text[p.at] == '.')) {
      return fail(p, kDeckBadExpression, start);
    }
    if (!parse_number(p, &n)) return false;
    *value = gauge_radius(n);
    return finite_or_fail(p, *value, start);
  }
  if (is_digit(c) || c == '.') return parse_number(p, value);
  if (expression_name_char(c, true)) return parse_name(p, value);
  return fail(p, kDeckBadExpression, p.at);
}

// ^ binds tighter than a sign and groups to the right: -2^2 is -4, 2^3^2
// is 2^9, and 2^-1 is a half.
static bool parse_power(Parser& p, double* value) {
  size_t start = p.at;
  if (!parse_primary(p, value)) return false;
  skip_blanks(p);
  if (p.at < p.length && p.text[p.at] == '^') {
    ++p.at;
    double exponent;
    if (!parse_unary(p, &exponent)) return false;
    *value = std::pow(*value, exponent);
    return finite_or_fail(p, *value, start);
  }
  return true;
}

static bool parse_unary(Parser& p, double* value) {
  skip_blanks(p);
  if (p.at < p.length && (p.text[p.at] == '-' || p.text[p.at] == '+')) {
    bool negative = p.text[p.at++] == '-';
    if (!parse_unary(p, value)) return false;
    if (negative) *value = -*value;
    return true;
  }
  return parse_power(p, value);
}

static bool parse_product(Parser& p, double* value) {
  if (!parse_unary(p, value)) return false;
  for (;;) {
    skip_blanks(p);
    if (p.at == p.length || (p.text[p.at] != '*' && p.text[p.at] != '/')) return true;
    bool divide = p.text[p.at++] == '/';
    skip_blanks(p);
    size_t operand = p.at;
    double right;
    if (!parse_unary(p, &right)) return false;
    if (divide && right == 0) return fail(p, kDeckNotFinite, operand);
    *value = divide ? *value / right : *value * right;
    if (!finite_or_fail(p, *value, operand)) return false;
  }
}

static bool parse_sum(Parser& p, double* value) {
  if (!parse_product(p, value)) return false;
  for (;;) {
    skip_blanks(p);
    if (p.at == p.length || (p.text[p.at] != '+' && p.text[p.at] != '-')) return true;
    bool subtract = p.text[p.at++] == '-';
    size_t operand = p.at;
    double right;
    if (!parse_product(p, &right)) return false;
    *value = subtract ? *value - right : *value + right;
    if (!finite_or_fail(p, *value, operand)) return false;
  }
}

// Whether the text is one number alone (a sign, digits, a point, an
// exponent), and where its first '.' or exponent stands.
static bool plain_number(const char* text, size_t length, size_t* stop) {
  size_t at = 0;
  if (at < length && (text[at] == '+' || text[at] == '-')) ++at;
  size_t span = number_length(text + at, length - at, stop);
  if (span == 0 || at + span != length) return false;
  *stop += at;
  return true;
}

bool expression_evaluate(const char* text, size_t length, int column,
                         const SymbolTable& symbols, Evaluation* evaluation) {
  memset(evaluation, 0, sizeof *evaluation);
  Parser p = {text, length, 0, column, &symbols, evaluation, false};
  double value = 0;
  if (!parse_sum(p, &value)) return false;
  skip_blanks(p);
  // A stray ')', two operands with no operator between them ("3 ft"), or
  // a byte that is no part of an expression.
  if (p.at != p.length) return fail(p, kDeckBadExpression, p.at);
  evaluation->value = value;
  size_t stop;
  evaluation->plain_number = plain_number(text, length, &stop);
  evaluation->plain_stop =
      evaluation->plain_number && stop < length ? column + static_cast<int>(stop) : 0;
  return true;
}
