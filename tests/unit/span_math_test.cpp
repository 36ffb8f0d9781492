// The extended-precision steps of meshing a span: the integer part of the
// quotient and the interpolation of interior points. Every expected value
// is worked out by hand from the binary expansions (noted per row).

#include "mesh/span_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "number/general_format.h"
#include "test_numbers.h"

namespace {

constexpr long long kTwo52 = 1ll << 52;
constexpr long long kTwo53 = 1ll << 53;
constexpr long long kTwo62 = 1ll << 62;
constexpr long long kMaxWhole = 0x7fffffffffffffffll;  // 2^63 - 1

struct TruncateCase {
  const char* what;
  long double q;  // every q below is exact in extended precision
  long long whole;
};

TEST(TruncateQuotient, HardCases) {
  const TruncateCase cases[] = {
      {"zero", 0.0L, 0},
      {"negative zero", -0.0L, 0},
      {"one half", 0.5L, 0},
      {"one", 1.0L, 1},
      {"seven", 7.0L, 7},
      // Rounded to a double these become the integer above them: the
      // compare with q must take the one back.
      {"1 - 2^-64", 1.0L - 0x1p-64L, 0},
      {"3 - 2^-62", 3.0L - 0x1p-62L, 2},
      {"1235 - 2^-53", 1235.0L - 0x1p-53L, 1234},
      {"2^40 - 2^-24", 0x1p40L - 0x1p-24L, (1ll << 40) - 1},
      // Around 2^52, where a double's last place becomes 1: halves are ties
      // that a double rounds to even, up or down.
      {"2^52 - 1/2 (a double)", 0x1p52L - 0.5L, kTwo52 - 1},
      {"2^52 - 1/4, rounds up to 2^52", 0x1p52L - 0.25L, kTwo52 - 1},
      {"2^52", 0x1p52L, kTwo52},
      {"2^52 + 1/2, tie down to 2^52", 0x1p52L + 0.5L, kTwo52},
      {"2^52 + 3/4, rounds up", 0x1p52L + 0.75L, kTwo52},
      {"2^52 + 3/2, tie up to 2^52 + 2", 0x1p52L + 1.5L, kTwo52 + 1},
      // Around 2^53, the last integer a double holds in full, and the switch
      // to the extended conversion.
      {"2^53 - 1", 0x1p53L - 1.0L, kTwo53 - 1},
      {"2^53 - 1/2, tie up to 2^53", 0x1p53L - 0.5L, kTwo53 - 1},
      {"2^53 - 2^-11, largest below 2^53", 0x1p53L - 0x1p-11L, kTwo53 - 1},
      {"2^53", 0x1p53L, kTwo53},
      {"2^53 + 2^-10", 0x1p53L + 0x1p-10L, kTwo53},
      {"2^53 + 1/2", 0x1p53L + 0.5L, kTwo53},
      {"2^53 + 1, not a double", 0x1p53L + 1.0L, kTwo53 + 1},
      {"2^53 + 2 - 2^-10", 0x1p53L + 2.0L - 0x1p-10L, kTwo53 + 1},
      {"12345678901234567", 12345678901234567.0L, 12345678901234567ll},
      // Near the top of the range.
      {"2^62 - 1/4", 0x1p62L - 0.25L, kTwo62 - 1},
      {"2^62", 0x1p62L, kTwo62},
      {"2^62 + 1/2", 0x1p62L + 0.5L, kTwo62},
      {"2^63 - 3/2", 0x1p63L - 1.5L, kMaxWhole - 1},
      {"2^63 - 1", 0x1p63L - 1.0L, kMaxWhole},
      {"2^63 - 1/2, largest below 2^63", 0x1p63L - 0.5L, kMaxWhole},
  };
  for (const auto& c : cases) EXPECT_EQ(truncate_quotient(to_extended(c.q)), c.whole) << c.what;
}

// p * (1 - j/d) + (q * j) / d by the steps of the rule, nothing skipped.
Extended full_formula(float p, float q, long j, long d) {
  Extended steps = ext_from_int64(j);
  Extended divisions = ext_from_int64(d);
  Extended rest = ext_sub(ext_pow2(0), ext_div(steps, divisions));
  return ext_add(ext_mul(ext_from_float(p), rest),
                 ext_div(ext_mul(ext_from_float(q), steps), divisions));
}

// As the meshing calls it, with the divisor prepared.
double interpolate_at(float p, float q, long j, long d) {
  Extended steps = ext_from_int64(j);
  ExtendedDivisor divisions = ext_divisor(ext_from_int64(d));
  return interpolate(p, q, ext_sub(ext_pow2(0), ext_div_by(steps, divisions)), steps, divisions);
}

// Maximum 100, minimum 6, a span from x = -1 to x = 2: its third node is
// mathematically at 0. By hand: 2/6 rounds up to 1/3 + 2^-65/3; 1 minus
// that is a tie between two extended values and goes to the even one,
// 2/3 - 2^-63/3; 4/6 rounds to 2/3 + 2^-64/3. The sum is 2^-64, exactly.
// In doubles the same order gives -2^-53.
TEST(Interpolate, ExtendedOrderOfTheRule) {
  double x = interpolate_at(-1.0f, 2.0f, 2, 6);
  EXPECT_EQ(x, 0x1p-64);
  char text[kGeneralMax];
  EXPECT_EQ(std::string(text, format_general(x, text)), "5.42101E-20");
  double in_doubles = -1.0 * (1.0 - 2.0 / 6.0) + 2.0 * 2.0 / 6.0;
  EXPECT_EQ(in_doubles, -0x1p-53);
  EXPECT_NE(x, in_doubles);
}

struct InterpolateCase {
  const char* what;
  float p;
  float q;
  long j;
  long d;
  double want;
};

TEST(Interpolate, ExactCasesAndSigns) {
  const InterpolateCase cases[] = {
      // Every step exact: quarters, halves and integers.
      {"0 to 1 in quarters", 0.0f, 1.0f, 1, 4, 0.25},
      {"0 to 1, midpoint", 0.0f, 1.0f, 2, 4, 0.5},
      {"-3 to 5 in quarters", -3.0f, 5.0f, 1, 4, -1.0},
      {"-3 to 5, midpoint", -3.0f, 5.0f, 2, 4, 1.0},
      {"-3 to 5, last interior", -3.0f, 5.0f, 3, 4, 3.0},
      {"5 to -3", 5.0f, -3.0f, 1, 4, 3.0},
      // -1.5 + 1.5 rounds to +0.
      {"-3 to 3, midpoint", -3.0f, 3.0f, 1, 2, 0.0},
      {"3 to -3, midpoint", 3.0f, -3.0f, 1, 2, 0.0},
      // 0.1f and 0.7f (the single values) halve and add exactly in extended
      // and in double: the midpoint of the span that gets 2 divisions.
      {"0.1f to 0.7f, midpoint", 0.1f, 0.7f, 1, 2,
       (static_cast<double>(0.1f) + static_cast<double>(0.7f)) / 2},
  };
  for (const auto& c : cases) {
    double got = interpolate_at(c.p, c.q, c.j, c.d);
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_FALSE(std::signbit(got) && c.want == 0) << c.what << ": a zero, and positive";
  }
  char text[kGeneralMax];
  double midpoint = interpolate_at(0.1f, 0.7f, 1, 2);
  EXPECT_EQ(std::string(text, format_general(midpoint, text)), "0.4");
}

// Equal ends: the two terms add up to p within a few extended last places,
// far less than half a double's, and p is a double, so the point is p.
TEST(Interpolate, EqualEndsGiveTheEnd) {
  const float ends[] = {1.0f, -1.0f, 0.1f, -123.456f, 3e38f, 1e-38f, 16777215.0f};
  const long divisions[] = {2, 3, 6, 7, 30000, 32766};
  for (float p : ends) {
    for (long d : divisions) {
      for (long j : {1l, d / 3 == 0 ? 1l : d / 3, d / 2, d - 1}) {
        EXPECT_EQ(interpolate_at(p, p, j, d), static_cast<double>(p))
            << p << " at " << j << "/" << d;
      }
    }
  }
}

// A zero end skips its term. Adding an exact zero changes no value, only
// perhaps the sign of a zero result: the point equals the full formula.
TEST(Interpolate, ZeroEndsEqualTheFullFormula) {
  const float others[] = {1.0f, -1.0f, 0.1f, -0.7f, 2.0f, 1e-30f, -3e38f};
  const long divisions[] = {2, 3, 6, 7, 32766};
  for (float other : others) {
    for (long d : divisions) {
      for (long j : {1l, d / 2, d - 1}) {
        for (float zero : {0.0f, -0.0f}) {
          double from_p = interpolate_at(zero, other, j, d);
          double to_q = interpolate_at(other, zero, j, d);
          EXPECT_EQ(from_p, ext_to_double(full_formula(zero, other, j, d)))
              << zero << " to " << other << " at " << j << "/" << d;
          EXPECT_EQ(to_q, ext_to_double(full_formula(other, zero, j, d)))
              << other << " to " << zero << " at " << j << "/" << d;
        }
      }
    }
  }
  EXPECT_EQ(interpolate_at(0.0f, 0.0f, 1, 2), 0.0);
  EXPECT_EQ(interpolate_at(-0.0f, 0.0f, 1, 2), 0.0);
  // From zero the point is q j / d alone: 3 * 1 / 3 is 1 exactly.
  EXPECT_EQ(interpolate_at(0.0f, 3.0f, 1, 3), 1.0);
  EXPECT_EQ(interpolate_at(5.0f, 0.0f, 1, 4), 3.75);
}

}  // namespace
