#include "deck/deck_card_text.h"

#include <cassert>

#include "number/integer_format.h"

size_t deck_card_text(char* out, const char* mnemonic, const int32_t* ints, int int_count,
                      const double* reals, int real_count, int floor) {
  assert(real_count <= kCardReals && int_count <= kCardInts);
  char* p = out;
  *p++ = mnemonic[0];
  *p++ = mnemonic[1];
  for (int i = 0; i < int_count; i++) {
    *p++ = ' ';
    p += format_integer(ints[i], p);
  }
  DoubleDecimal shortest[kCardReals];
  DoubleDecimal written[kCardReals];
  size_t length = static_cast<size_t>(p - out);
  for (int i = 0; i < real_count; i++) {
    shortest[i] = shortest_double_decimal(reals[i]);
    written[i] = shortest[i];
    length += 1 + double_decimal_length(shortest[i]);
  }
  // Too long with every real's shortest digits: the most digits, the same
  // for every real that has more, that fit.
  for (int digits = 16; length > kNecCardColumns; digits--) {
    assert(digits >= floor);
    (void)floor;
    length = static_cast<size_t>(p - out);
    for (int i = 0; i < real_count; i++) {
      written[i] = shortest[i].count <= digits ? shortest[i]
                                               : rounded_double_decimal(reals[i], digits);
      length += 1 + double_decimal_length(written[i]);
    }
  }
  for (int i = 0; i < real_count; i++) {
    *p++ = ' ';
    p += double_decimal_text(written[i], p);
  }
  *p++ = '\n';
  return static_cast<size_t>(p - out);
}
