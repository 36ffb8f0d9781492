// The fast tiers of the formatter and of the real reader against the exact
// big-integer paths they fall back to, and against glibc, on the cases that
// decide their correctness: ties, their neighbours, powers of ten, the ends
// of the double range and the edges between the tiers.
//
// WIREMESH_LONG_TESTS=1 adds a long run against glibc (tens of millions of
// values).

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "number/exact_int.h"
#include "number/general_format.h"
#include "number/pow10_table.h"
#include "number/real_convert.h"
#include "test_numbers.h"

namespace {

using namespace test_numbers;

std::string fast_text(double v) {
  char buf[kGeneralMax];
  return std::string(buf, format_general(v, buf));
}

std::string exact_text(double v) {
  char buf[kGeneralMax];
  return std::string(buf, format_general_exact(v, buf));
}

class FormatChecker {
 public:
  // Against the exact path, and against glibc when asked.
  void check(double v, bool with_glibc) {
    if (!std::isfinite(v) || v == 0) return;
    for (double x : {v, -v}) {
      ++checked_;
      std::string got = fast_text(x);
      std::string want = exact_text(x);
      if (with_glibc && want != glibc_general(x)) {
        report(x, want, "exact path differs from glibc ");
      }
      if (got != want) report(x, got, want);
    }
  }

  // format_general against glibc alone, for samples too many for the
  // exact path.
  void check_glibc_only(double v) {
    for (double x : {v, -v}) {
      ++checked_;
      std::string got = fast_text(x);
      std::string want = glibc_general(x);
      if (got != want) report(x, got, want);
    }
  }

  void check_neighbours(double v, int steps, bool with_glibc) {
    check(v, with_glibc);
    double below = v, above = v;
    for (int i = 0; i < steps; ++i) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, INFINITY);
      check(below, with_glibc);
      check(above, with_glibc);
    }
  }

  long checked() const { return checked_; }
  int failures() const { return failures_; }

 private:
  void report(double v, const std::string& got, const std::string& want) {
    if (++failures_ <= 20) {
      ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << v << "): got \"" << got
                    << "\", want \"" << want << "\"";
    }
  }

  long checked_ = 0;
  int failures_ = 0;
};

// Doubles equal to (D + 1/2) * 10^k for a six-digit D, so that D * 10^k
// and (D + 1) * 10^k are equally near. Such a double is (2D + 1) * 5^k *
// 2^(k-1): for k >= 0 the odd part (2D + 1) 5^k must stay below 2^53, which
// leaves k <= 15; for k < 0, 5^-k must divide 2D + 1, which leaves k >= -9.
std::vector<double> exact_ties(int k, int count, std::mt19937_64* rng) {
  std::vector<double> ties;
  uint64_t p5 = 1;
  for (int i = 0; i < (k < 0 ? -k : k); ++i) p5 *= 5;
  for (int i = 0; i < count; ++i) {
    if (k >= 0) {
      // 2D + 1, odd, in [200001, 1999999] and below 2^53 / 5^k.
      uint64_t limit = std::min<uint64_t>(1999999, ((1ull << 53) - 1) / p5);
      if (limit < 200001) break;
      uint64_t odd = 200001 + 2 * ((*rng)() % ((limit - 200001) / 2 + 1));
      ties.push_back(std::ldexp(static_cast<double>(odd * p5), k - 1));
    } else {
      // odd = c * 5^-k with c odd.
      uint64_t c_low = (200001 + p5 - 1) / p5, c_high = 1999999 / p5;
      uint64_t c = c_low + (*rng)() % (c_high - c_low + 1);
      if (c % 2 == 0) c = c + 1 <= c_high ? c + 1 : c - 1;
      if (c * p5 < 200001 || c * p5 > 1999999) continue;
      // (2D + 1) / 2 * 10^k = c / 2^(1-k).
      ties.push_back(std::ldexp(static_cast<double>(c), k - 1));
    }
  }
  return ties;
}

// Every tie with its neighbours: the first 400 of each k against the exact
// path and glibc, the rest against glibc alone.
TEST(FormatGeneralFast, ExactTiesAndNeighbours) {
  std::mt19937_64 rng(11);
  FormatChecker checker;
  int ties = 0;
  for (int k = -9; k <= 15; ++k) {
    std::vector<double> found = exact_ties(k, 4800, &rng);
    EXPECT_GE(found.size(), 100u) << k;
    for (size_t i = 0; i < found.size(); ++i) {
      double tie = found[i];
      ++ties;
      if (i < 400) {
        checker.check_neighbours(tie, 2, true);
      } else {
        checker.check_glibc_only(tie);
        checker.check_glibc_only(std::nextafter(tie, 0.0));
        checker.check_glibc_only(std::nextafter(tie, INFINITY));
      }
    }
  }
  // Up to k = 22 there are no exact ties; the doubles nearest to them are
  // the next hardest cases.
  for (int k = 16; k <= 22; ++k) {
    for (int i = 0; i < 400; ++i) {
      double d = static_cast<double>(100000 + rng() % 900000);
      checker.check_neighbours((d + 0.5) * std::pow(10.0, k), 2, true);
    }
  }
  EXPECT_GT(ties, 100000);
  EXPECT_EQ(checker.failures(), 0);
}

// The half point right above an even D (rounds down) and above an odd D
// (rounds up), worked by hand, in the integer tier (exact product, which
// decides exact ties itself) and in the 128-bit tier (which leaves them to
// the exact path).
TEST(FormatGeneralFast, TiesToEvenByHand) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1234565.0, "1.23456E+06"},                 // k = 1, 128-bit tier
      {1234575.0, "1.23458E+06"},
      {123456500000000000.0, "1.23456E+17"},      // k = 12
      {123457500000000000.0, "1.23458E+17"},
      {0.0009765625, "0.000976562"},              // k = -9, integer tier
      {0.0029296875, "0.00292969"},               // not a tie
      {std::ldexp(1953125.0, -10), "1907.35"},    // 1907.3486328125
      {100000.5, "100000"},                       // k = 0
      {100001.5, "100002"},
      {1999999.5, "2E+06"},                       // s / 10 = 199999.95: up
      {1000005.0, "1E+06"},                       // s / 10 = 100000.5: to even
      {1000015.0, "1.00002E+06"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fast_text(c.value), c.text) << c.value;
    EXPECT_EQ(exact_text(c.value), c.text) << c.value;
  }
}

TEST(FormatGeneralFast, PowersOfTenAndBinades) {
  FormatChecker checker;
  for (int n = -323; n <= 308; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", n);
    double p = std::strtod(text, nullptr);  // correctly rounded 10^n
    checker.check_neighbours(p, 3, true);
    // Rounding that carries into the next power of ten.
    checker.check_neighbours(9.999995 * p, 64, true);
  }
  // Every binade edge: k0 and the choice between the two paths change there.
  for (int b = -1074; b <= 1023; ++b) checker.check_neighbours(std::ldexp(1.0, b), 2, false);
  EXPECT_EQ(checker.failures(), 0);
}

TEST(FormatGeneralFast, RangeEnds) {
  FormatChecker checker;
  const double ends[] = {
      bits_to_double(1),                      // smallest subnormal
      bits_to_double(0x000FFFFFFFFFFFFFull),  // largest subnormal
      DBL_MIN,
      DBL_MAX,
      1.0,
      1e-17,
      // The integer tier's exact product covers 2^-56 <= v < 2^20 (j from
      // 22 down to 0); the 128-bit tier takes over on either side.
      std::ldexp(1.0, 20),
      std::ldexp(1.0, -56),
  };
  for (double v : ends) checker.check_neighbours(v, 8, true);
  for (int bits = 1; bits <= 52; ++bits) {
    checker.check(bits_to_double((1ull << bits) - 1), true);  // subnormals of every width
    checker.check(bits_to_double(1ull << (bits - 1)), true);
  }
  EXPECT_EQ(checker.failures(), 0);
}

TEST(FormatGeneralFast, RandomValuesOfEveryKind) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
  FormatChecker checker;
  for (int i = 0; i < 30000; ++i) {
    checker.check(bits_to_double(rng()), false);
    checker.check(static_cast<double>(coordinate(rng)), false);
    uint32_t f = static_cast<uint32_t>(rng());
    float single;
    std::memcpy(&single, &f, sizeof single);
    checker.check(static_cast<double>(single), false);
  }
  EXPECT_GT(checker.checked(), 150000);
  EXPECT_EQ(checker.failures(), 0);
}

// The long run: glibc on every value, format_general only (tens of millions).
TEST(FormatGeneralFast, LongRunAgainstGlibc) {
  if (!long_tests()) GTEST_SKIP() << "set WIREMESH_LONG_TESTS=1";
  std::mt19937_64 rng(20240612);
  std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  long checked = 0;
  int failures = 0;
  auto check = [&](double v) {
    if (!std::isfinite(v)) return;
    ++checked;
    std::string got = fast_text(v), want = glibc_general(v);
    if (v == 0) want = "0";
    if (got != want && ++failures <= 20) {
      ADD_FAILURE() << std::hexfloat << v << ": got \"" << got << "\", glibc \"" << want << "\"";
    }
  };
  for (int i = 0; i < 4000000; ++i) {
    check(bits_to_double(rng()));
    check(static_cast<double>(coordinate(rng)));
    uint32_t f = static_cast<uint32_t>(rng());
    float single;
    std::memcpy(&single, &f, sizeof single);
    check(static_cast<double>(single));
    check(mantissa(rng) * std::pow(10.0, static_cast<int>(rng() % 50) - 25));
  }
  for (int k = -9; k <= 15; ++k) {
    for (double tie : exact_ties(k, 100000, &rng)) {
      check(tie);
      check(std::nextafter(tie, 0.0));
      check(std::nextafter(tie, INFINITY));
    }
  }
  std::printf("compared %ld values with glibc\n", checked);
  EXPECT_GE(checked, 10000000);
  EXPECT_EQ(failures, 0);
}

// ------------------------------------------------------------ real reader

class ExtendedChecker {
 public:
  // Outside the reach of a single the result is a plain infinity or zero,
  // not glibc's value; only the two paths are compared there.
  void check(uint64_t digits, int64_t exp10, bool with_exact) {
    ++checked_;
    int length = decimal_length(digits);
    if (exp10 >= 40 - length || exp10 <= -40 - length) {
      Extended got = decimal_to_extended(digits, exp10);
      Extended exact = decimal_to_extended_exact(digits, exp10);
      if (!ext_same(got, exact)) report(digits, exp10, got, exact, "beyond a single ");
      return;
    }
    Extended got = decimal_to_extended(digits, exp10);
    Extended want = reference_extended(digits, exp10);
    // Without an x87 long double the reference is the exact path itself.
    if (with_exact && kLongDoubleIsX87) {
      Extended exact = decimal_to_extended_exact(digits, exp10);
      if (!ext_same(exact, want)) report(digits, exp10, exact, want, "exact path ");
    }
    if (!ext_same(got, want)) report(digits, exp10, got, want, "");
  }
  long checked() const { return checked_; }
  int failures() const { return failures_; }

 private:
  void report(uint64_t digits, int64_t exp10, Extended got, Extended want, const char* what) {
    if (++failures_ <= 20) {
      ADD_FAILURE() << what << digits << "e" << exp10 << ": got " << ext_text(got) << ", want "
                    << ext_text(want);
    }
  }
  long checked_ = 0;
  int failures_ = 0;
};

// digits * 10^exp10 as a big integer numerator over a big denominator,
// scaled so that their quotient has about 100 bits; returns it truncated.
unsigned __int128 scaled_quotient(uint64_t digits, int exp10) {
  ExactInt num, den;
  exact_set(&num, digits);
  exact_set(&den, 1);
  if (exp10 >= 0) {
    exact_mul_pow10(&num, exp10);
  } else {
    exact_mul_pow10(&den, -exp10);
  }
  int shift = 100 + exact_bit_length(&den) - exact_bit_length(&num);
  if (shift > 0) {
    exact_shift_left(&num, shift);
  } else {
    exact_shift_left(&den, -shift);
  }
  return exact_divide(&num, &den, 102);
}

TEST(DecimalToExtendedFast, NearHalfWayAtEveryTablePower) {
  std::mt19937_64 rng(8);
  ExtendedChecker checker;
  int near = 0;
  for (int p = -58; p <= 38; ++p) {
    if (p >= -27 && p <= 27) continue;
    int found = 0;
    // As many digits as keep the value below 10^39 (19 at most).
    int length = p <= 20 ? 19 : 39 - p;
    uint64_t low = 1;
    for (int i = 1; i < length; ++i) low *= 10;
    uint64_t span = length == 19 ? kTen19 - low : 9 * low;
    for (int i = 0; i < 8000 && found < 40; ++i) {
      uint64_t digits = low + rng() % span;
      // Within 1/128 of their unit from one half.
      if (!near_half(scaled_quotient(digits, p), 7)) continue;
      ++found;
      checker.check(digits, p, true);
    }
    near += found;
    // Plain random digits of every length as well.
    for (int i = 0; i < 200; ++i) {
      uint64_t digits = 1 + rng() % (kTen19 - 1);
      digits >>= rng() % 64;
      if (digits == 0) digits = 1;
      checker.check(digits, p, true);
    }
  }
  EXPECT_GE(near, 30 * 40);
  EXPECT_EQ(checker.failures(), 0);
}

TEST(DecimalToExtendedFast, PowersOfTenAndRangeEdges) {
  ExtendedChecker checker;
  for (int p = -58; p <= 38; ++p) {
    const uint64_t samples[] = {1,      2,          5,           9,           10,
                                1ull << 63, (1ull << 63) - 1, kTen18, kTen19 - 1, 1ull << 62,
                                18446744073709551ull};
    for (uint64_t digits : samples) {
      checker.check(digits, p, true);
    }
  }
  // Either side of the shortcuts to infinity and zero, by digit count.
  uint64_t digits = 9;
  for (int length = 1; length <= 19; ++length, digits = digits * 10 + 9) {
    for (int64_t p : {38 - length, 39 - length, 40 - length, -39 - length, -40 - length}) {
      EXPECT_TRUE(same_extended(decimal_to_extended(digits, p), decimal_to_extended_exact(digits, p)))
          << digits << "e" << p;
    }
    uint64_t one = digits / 9;  // 1, 11, 111, ...
    EXPECT_TRUE(same_extended(decimal_to_extended(one, 40 - length), ext_infinity())) << one;
    EXPECT_TRUE(same_extended(decimal_to_extended(one, -40 - length), ext_exact(0, 0))) << one;
  }
  EXPECT_EQ(checker.failures(), 0);
}

// ---------------------------------------------- narrowing to single

// The stored value by the long way: extended first, then single.
float single_by_extended(bool negative, uint64_t digits, int64_t exp10) {
  Extended value = decimal_to_extended(digits, exp10);
  return extended_to_single(negative ? ext_neg(value) : value);
}

// Whether digits * 10^exp10, rounded to double, is a midpoint of two
// singles: where narrowing through a double can go wrong.
bool double_is_single_midpoint(uint64_t digits, int exp10) {
  double scale = kPow10Double[exp10 < 0 ? -exp10 : exp10];
  double d = exp10 < 0 ? static_cast<double>(digits) / scale : static_cast<double>(digits) * scale;
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return (bits & ((1ull << 29) - 1)) == (1ull << 28);
}

// Decimals with at most 16 digits whose double is a single midpoint. For a
// midpoint m = M * 2^(e-24) (M odd, 25 bits) and a power 10^k, digits is m
// / 10^k rounded, so digits * 10^k is within 10^k / 2 of m; with e chosen so
// that this is below half a double's last place at m (2^(e-53)), the double
// rounds to m. Some are m exactly, most are near it on either side.
TEST(DecimalToSingleFast, DecimalsWhoseDoubleIsAMidpoint) {
  typedef unsigned __int128 U128;
  std::mt19937_64 rng(2024);
  int midpoints = 0;
  int failures = 0;
  for (int k = -22; k <= 22; ++k) {
    // 10^k < 2^(e-52), as near as it goes: e = 53 + floor(k log2 10).
    int e = 53 + static_cast<int>(std::floor(k * 3.321928094887362));
    if (e > 126 || e < -125) continue;
    for (int sample = 0; sample < 200; ++sample) {
      uint64_t m = (1ull << 24) | (rng() & ((1ull << 24) - 1)) | 1;  // odd, 25 bits
      // digits = round(m * 2^(e-24) / 10^k) = round(m * 2^(e-24-k) / 5^k).
      U128 numerator = m;
      U128 denominator = 1;
      for (int i = 0; i < (k < 0 ? -k : k); ++i) (k < 0 ? numerator : denominator) *= 5;
      int shift = e - 24 - k;
      if (shift >= 0) {
        numerator <<= shift;
      } else {
        denominator <<= -shift;
      }
      uint64_t digits = static_cast<uint64_t>((2 * numerator + denominator) / (2 * denominator));
      if (digits >= (1ull << 53)) continue;
      for (int64_t offset : {-1, 0, 1}) {
        uint64_t near = digits + static_cast<uint64_t>(offset);
        if (double_is_single_midpoint(near, k)) ++midpoints;
        for (bool negative : {false, true}) {
          float got = decimal_to_single(negative, near, k);
          float want = single_by_extended(negative, near, k);
          if (float_bits(got) != float_bits(want) && ++failures <= 10) {
            ADD_FAILURE() << (negative ? "-" : "") << near << "e" << k << ": " << got
                          << " against " << want;
          }
        }
      }
    }
  }
  EXPECT_GE(midpoints, 1000);  // the class the double tier must leave alone
  EXPECT_EQ(failures, 0);
}

TEST(DecimalToSingleFast, RandomDecimalsAgainstExtendedPath) {
  std::mt19937_64 rng(99);
  int failures = 0;
  for (int i = 0; i < 300000; ++i) {
    uint64_t digits = (rng() >> (rng() % 64)) % kTen19;  // below 10^19, as the reader gives
    int64_t exp10 = -30 + static_cast<int64_t>(rng() % 61);
    bool negative = (rng() & 1) != 0;
    float got = decimal_to_single(negative, digits, exp10);
    float want = single_by_extended(negative, digits, exp10);
    if (float_bits(got) != float_bits(want) && ++failures <= 10) {
      ADD_FAILURE() << (negative ? "-" : "") << digits << "e" << exp10;
    }
  }
  // Either side of the edges of the double path's range.
  for (uint64_t digits : {(1ull << 53) - 1, (1ull << 53), 1ull, 0ull}) {
    for (int64_t exp10 : {-23, -22, 0, 22, 23}) {
      EXPECT_EQ(float_bits(decimal_to_single(false, digits, exp10)),
                float_bits(single_by_extended(false, digits, exp10)))
          << digits << "e" << exp10;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(DecimalToExtendedFast, LongRunAgainstGlibc) {
  if (!long_tests()) GTEST_SKIP() << "set WIREMESH_LONG_TESTS=1";
  std::mt19937_64 rng(77);
  ExtendedChecker checker;
  for (int i = 0; i < 3000000; ++i) {
    uint64_t digits = 1 + rng() % (kTen19 - 1);
    digits >>= rng() % 64;
    if (digits == 0) digits = 1;
    int p = -58 + static_cast<int>(rng() % 97);
    checker.check(digits, p, false);
  }
  std::printf("compared %ld decimals with the reference\n", checker.checked());
  EXPECT_EQ(checker.failures(), 0);
}

}  // namespace
