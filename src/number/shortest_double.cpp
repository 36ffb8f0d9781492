#include "number/shortest_double.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "number/integer_format.h"
#include "number/log_estimates.h"

// The digits come from the C library's correctly rounded %e and are read
// back with strtod. A normal double lies within half its spacing, under
// 2^-53 of itself, of any decimal that reads back as it, and that is less
// than half a unit of a 15th significant digit (over 10^-15 of the
// value): so a decimal of 15 digits or fewer that reads back as the
// double is its rounding to 15 digits. When that rounding reads back it
// is the shortest once its trailing zeros go; otherwise 16 digits, or the
// 17 that always read back, are the fewest. A subnormal's spacing is
// wider than that, and its counts are tried from 1.

static DoubleDecimal printed_decimal(double value, int count) {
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

static DoubleDecimal slow_shortest(double value) {
  int first = std::fabs(value) < DBL_MIN ? 1 : 15;
  for (int count = first; count < 17; count++) {
    DoubleDecimal decimal = rounded_double_decimal(value, count);
    if (reads_back(decimal, value)) return decimal;
  }
  return rounded_double_decimal(value, 17);
}

namespace {

typedef unsigned __int128 U128;
typedef __int128 S128;

// The exact path for the common range, about 1e-3 to 1.4e17, in 128-bit
// integers. With v = m 2^e and j = 16 - k0 (k0 from floor(log2 v), so
// that v 10^j lies in [10^16, 2 10^17)), X = m 10^j is exact (m < 2^53,
// 10^j <= 10^19 < 2^64) and v 10^j = X / 2^k with k = -e (or X 2^e,
// e <= 4). Its 17 digits are X / 2^k rounded to nearest, ties to even,
// where the remainder says exactly which way it was rounded; every
// rounding to fewer digits is made from the 17 digits and that direction,
// with no double rounding. A decimal C at the same scale reads back as v
// when |C 2^k - X| is under half the spacing of doubles there, 10^j / 2
// (a quarter on the low side below a power of two), or equal to it with
// m even: the nearest double, ties to even. (Above 2^53, e > 0, the
// spacing is 10^j 2^e.)
struct Exact {
  U128 x;
  int k;
  U128 spacing;      // of doubles at v, at the scale of X: 10^j 2^max(e, 0)
  uint64_t digits;   // the 17 digits
  int exponent;      // v is about digits 10^exponent
  int direction;     // +1: v above the digits, -1: below, 0: equal
  bool lopsided;     // the next double down is half as far
  bool even;         // m is even
};

constexpr uint64_t kPow10[20] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull,
                                 1000000ull, 10000000ull, 100000000ull, 1000000000ull,
                                 10000000000ull, 100000000000ull, 1000000000000ull,
                                 10000000000000ull, 100000000000000ull, 1000000000000000ull,
                                 10000000000000000ull, 100000000000000000ull,
                                 1000000000000000000ull, 10000000000000000000ull};

bool exact_digits(double magnitude, Exact& out) {
  uint64_t bits;
  memcpy(&bits, &magnitude, sizeof bits);
  int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;
  uint64_t m = (bits & ((1ull << 52) - 1)) | (1ull << 52);
  int e = biased - 1075;
  int b = e + 52;
  if (b < -12 || b > 56) return false;
  for (int j = 16 - floor_log10_pow2(b);; j--) {
    if (j < 0 || j > 19) return false;
    uint64_t ten_j = kPow10[j];
    U128 x = static_cast<U128>(m) * ten_j;
    int k = e < 0 ? -e : 0;
    if (e > 0) x <<= e;
    U128 d = x >> k;
    int direction = 0;
    if (k > 0) {
      U128 rest = x & ((static_cast<U128>(1) << k) - 1);
      U128 half = static_cast<U128>(1) << (k - 1);
      if (rest > half || (rest == half && (d & 1))) {
        d++;
        direction = -1;
      } else if (rest != 0) {
        direction = 1;
      }
    }
    if (d >= kPow10[17]) continue;  // v 10^j is 10^17 or above: one power less
    out.x = x;
    out.k = k;
    out.spacing = static_cast<U128>(ten_j) << (e > 0 ? e : 0);
    out.digits = static_cast<uint64_t>(d);
    out.exponent = -j;
    out.direction = direction;
    out.lopsided = (bits & ((1ull << 52) - 1)) == 0 && biased > 1;
    out.even = (m & 1) == 0;
    return true;
  }
}

// The 17 digits rounded to count (at most 16): the rounded count digits
// (10^count when it carried), and returned at the 17-digit scale.
uint64_t round_exact(const Exact& v, int count, uint64_t* kept) {
  uint64_t unit = kPow10[17 - count];
  uint64_t q = v.digits / unit;
  uint64_t r = v.digits % unit;
  uint64_t half = unit / 2;
  bool up = r > half || (r == half && (v.direction > 0 || (v.direction == 0 && (q & 1))));
  if (up) q++;
  *kept = q;
  return q * unit;
}

bool exact_reads_back(const Exact& v, uint64_t candidate) {
  S128 diff = static_cast<S128>(static_cast<U128>(candidate) << v.k) - static_cast<S128>(v.x);
  U128 distance = static_cast<U128>(diff < 0 ? -diff : diff);
  U128 limit = v.spacing;
  if (distance > limit) return false;
  U128 scaled = distance * (diff < 0 && v.lopsided ? 4 : 2);
  return scaled < limit || (scaled == limit && v.even);
}

// kept as count digits with the exponent of v's 17 (the carry's 10^count
// included), without its trailing zeros.
DoubleDecimal exact_decimal(uint64_t kept, int count, int exponent, bool negative) {
  DoubleDecimal decimal{kept, count, exponent + 17 - count, negative};
  if (kept == kPow10[count]) {
    decimal.digits = 1;
    decimal.count = 1;
    decimal.exponent += count;
    return decimal;
  }
  while (decimal.digits % 10 == 0) {
    decimal.digits /= 10;
    decimal.exponent++;
    decimal.count--;
  }
  return decimal;
}

}  // namespace

DoubleDecimal shortest_double_decimal(double value) {
  bool negative = std::signbit(value);
  if (value == 0) return DoubleDecimal{0, 1, 0, negative};
  Exact v;
  if (!exact_digits(std::fabs(value), v)) return slow_shortest(value);
  uint64_t kept;
  uint64_t at15 = round_exact(v, 15, &kept);
  if (exact_reads_back(v, at15)) return exact_decimal(kept, 15, v.exponent, negative);
  uint64_t at16 = round_exact(v, 16, &kept);
  if (exact_reads_back(v, at16)) return exact_decimal(kept, 16, v.exponent, negative);
  // The 16-digit decimal on v's other side: farther, but perhaps inside
  // where the interval is wider on that side.
  uint64_t other = at16 <= v.digits ? at16 + 10 : at16 - 10;
  if (exact_reads_back(v, other)) return exact_decimal(other / 10, 16, v.exponent, negative);
  return exact_decimal(v.digits, 17, v.exponent, negative);
}

DoubleDecimal rounded_double_decimal(double value, int count) {
  bool negative = std::signbit(value);
  Exact v;
  if (value == 0 || count >= 17 || !exact_digits(std::fabs(value), v))
    return printed_decimal(value, count);
  uint64_t kept;
  round_exact(v, count, &kept);
  return exact_decimal(kept, count, v.exponent, negative);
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
