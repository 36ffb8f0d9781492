#include "number/shortest_double.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "number/integer_format.h"

// The digits come from the C library's correctly rounded %e and are read
// back with strtod. A normal double lies within half its spacing, under
// 2^-53 of itself, of any decimal that reads back as it, and that is less
// than half a unit of a 15th significant digit (over 10^-15 of the
// value): so a decimal of 15 digits or fewer that reads back as the
// double is its rounding to 15 digits. When that rounding reads back it
// is the shortest once its trailing zeros go; otherwise 16 digits, or the
// 17 that always read back, are the fewest. A subnormal's spacing is
// wider than that, and its counts are tried from 1.

DoubleDecimal rounded_double_decimal(double value, int count) {
  assert(std::isfinite(value) && count >= 1 && count <= 17);
  DoubleDecimal decimal{0, 1, 0, std::signbit(value)};
  if (value == 0) return decimal;
  // "-d.dddddddddddddddde-308" at most.
  char text[32];
  int length = snprintf(text, sizeof text, "%.*e", count - 1, std::fabs(value));
  assert(length > 0 && length < static_cast<int>(sizeof text));
  (void)length;
  uint64_t digits = 0;
  int i = 0;
  for (; text[i] != 'e'; i++) {
    if (text[i] != '.') digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  int exponent = atoi(text + i + 1) - (count - 1);
  int kept = count;
  while (digits % 10 == 0) {
    digits /= 10;
    exponent++;
    kept--;
  }
  decimal.digits = digits;
  decimal.count = kept;
  decimal.exponent = exponent;
  return decimal;
}

static bool reads_back(const DoubleDecimal& decimal, double value) {
  char text[kDoubleTextMax];
  size_t length = double_decimal_text(decimal, text);
  text[length] = '\0';
  return strtod(text, nullptr) == value;
}

DoubleDecimal shortest_double_decimal(double value) {
  int first = std::fabs(value) < DBL_MIN ? 1 : 15;
  for (int count = first; count < 17; count++) {
    DoubleDecimal decimal = rounded_double_decimal(value, count);
    if (reads_back(decimal, value)) return decimal;
  }
  return rounded_double_decimal(value, 17);
}

// The plain form's length without the sign: the digits, then the zeros
// up to the point, or the digits with a point among or before them.
static size_t plain_length(const DoubleDecimal& d) {
  if (d.exponent >= 0) return static_cast<size_t>(d.count + d.exponent);
  int before_point = d.count + d.exponent;
  return static_cast<size_t>(before_point > 0 ? d.count + 1 : 1 - before_point + d.count);
}

static size_t exponent_digits(int exponent) {
  int magnitude = exponent < 0 ? -exponent : exponent;
  return (exponent < 0) + 1 + (magnitude >= 10) + (magnitude >= 100);
}

size_t double_decimal_length(const DoubleDecimal& d) {
  size_t plain = plain_length(d);
  size_t scaled = static_cast<size_t>(d.count) + 1 + exponent_digits(d.exponent);
  return d.negative + (plain <= scaled ? plain : scaled);
}

size_t double_decimal_text(const DoubleDecimal& d, char* out) {
  char* p = out;
  if (d.negative) *p++ = '-';
  char digits[20];
  size_t count = format_unsigned(d.digits, digits);
  size_t plain = plain_length(d);
  size_t scaled = count + 1 + exponent_digits(d.exponent);
  if (plain > scaled) {
    __builtin_memcpy(p, digits, count);
    p += count;
    *p++ = 'E';
    p += format_integer(d.exponent, p);
    return static_cast<size_t>(p - out);
  }
  int before_point = d.count + d.exponent;
  if (d.exponent >= 0) {
    __builtin_memcpy(p, digits, count);
    p += count;
    for (int i = 0; i < d.exponent; i++) *p++ = '0';
  } else if (before_point > 0) {
    __builtin_memcpy(p, digits, static_cast<size_t>(before_point));
    p += before_point;
    *p++ = '.';
    __builtin_memcpy(p, digits + before_point, count - static_cast<size_t>(before_point));
    p += count - static_cast<size_t>(before_point);
  } else {
    *p++ = '.';
    for (int i = 0; i < -before_point; i++) *p++ = '0';
    __builtin_memcpy(p, digits, count);
    p += count;
  }
  return static_cast<size_t>(p - out);
}
