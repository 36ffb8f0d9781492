#ifndef WIREMESH_NUMBER_SHORTEST_DOUBLE_H_
#define WIREMESH_NUMBER_SHORTEST_DOUBLE_H_

#include <cstddef>
#include <cstdint>

// Double-precision values as decimal text that reads back as the same
// double, for the expanded deck, whose solver reads its fields in double.

// A finite double as digits * 10^exponent, digits an integer of count
// significant digits without trailing zeros (0 has count 1).
struct DoubleDecimal {
  uint64_t digits;
  int count;
  int exponent;
  bool negative;
};

// The fewest significant digits (at most 17) that read back as exactly
// this double, the nearest such decimal when several have that many.
DoubleDecimal shortest_double_decimal(double value);

// The value rounded to count significant digits (1 to 17), to nearest on
// its exact binary value; the trailing zeros are dropped.
DoubleDecimal rounded_double_decimal(double value, int count);

// The longest text of a decimal of count digits: a sign, the digits as an
// integer, and an exponent from E-340 (a subnormal's 17 digits) to E308.
constexpr size_t double_text_longest(int count) { return 1 + static_cast<size_t>(count) + 5; }
constexpr size_t kDoubleTextMax = 24;  // room for double_text_longest(17)
static_assert(double_text_longest(17) <= kDoubleTextMax, "the text fits its room");

// The decimal's text: the shorter of the plain form ("120", "-2.5",
// ".0625", the leading zero left out) and the integer digits with an
// exponent ("12E-9"), the plain one on a tie. Writes no NUL; returns the
// length, at most double_text_longest(decimal.count).
size_t double_decimal_text(const DoubleDecimal& decimal, char* out);

// The length double_decimal_text() returns, without the text.
size_t double_decimal_length(const DoubleDecimal& decimal);

#endif  // WIREMESH_NUMBER_SHORTEST_DOUBLE_H_
