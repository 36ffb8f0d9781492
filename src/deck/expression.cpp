#include "deck/expression.h"

#include <cstdlib>
#include <cstring>

bool expression_name_char(char c, bool first) {
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return letter || (!first && c >= '0' && c <= '9');
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number: digits with at most one point, an optional exponent
// (an 'e' without digits is taken as none, as the solver takes it).
// Returns the bytes it spans, 0 for none.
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
    if (*stop == length) *stop = at;
    size_t e = at + 1;
    if (e < length && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < length && is_digit(text[e])) {
      while (e < length && is_digit(text[e])) ++e;
      at = e;
    } else {
      at = e;  // the solver reads "1e" and "1e-" as 1
    }
  }
  return at;
}

static double number_value(const char* text, size_t length) {
  char buffer[160];
  if (length >= sizeof buffer) length = sizeof buffer - 1;
  memcpy(buffer, text, length);
  buffer[length] = '\0';
  // An exponent without digits, which strtod would leave unread, is none.
  if (length > 0 && (buffer[length - 1] == '+' || buffer[length - 1] == '-')) buffer[--length] = '\0';
  if (length > 0 && (buffer[length - 1] == 'e' || buffer[length - 1] == 'E')) buffer[--length] = '\0';
  return strtod(buffer, nullptr);
}

bool expression_evaluate(const char* text, size_t length, int column,
                         const SymbolTable& symbols, Evaluation* evaluation) {
  (void)symbols;
  memset(evaluation, 0, sizeof *evaluation);
  size_t at = 0;
  bool negative = false;
  if (at < length && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  size_t stop = 0;
  size_t span = number_length(text + at, length - at, &stop);
  if (span == 0 || at + span != length) {
    evaluation->problem = kDeckBadField;
    evaluation->column = column + static_cast<int>(at + span);
    return false;
  }
  evaluation->value = number_value(text + at, span);
  if (negative) evaluation->value = -evaluation->value;
  evaluation->plain_number = true;
  evaluation->plain_stop = stop < span ? column + static_cast<int>(at + stop) : 0;
  return true;
}
