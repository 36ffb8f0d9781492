// Decimal to extended to single conversion of real fields.

#include "number/real_convert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "test_numbers.h"

namespace {

using namespace test_numbers;

TEST(DecimalToExtended, ExactValues) {
  EXPECT_TRUE(same_extended(decimal_to_extended(0, 0), to_extended(0.0L)));
  EXPECT_TRUE(same_extended(decimal_to_extended(1, 0), to_extended(1.0L)));
  EXPECT_TRUE(same_extended(decimal_to_extended(5, -1), to_extended(0.5L)));
  EXPECT_TRUE(same_extended(decimal_to_extended(1000000000000000000ULL, -18), to_extended(1.0L)));
  EXPECT_TRUE(same_extended(decimal_to_extended(25, -2), to_extended(0.25L)));
  EXPECT_TRUE(same_extended(decimal_to_extended(123, 3), to_extended(123000.0L)));
  // Any 19-digit value fits the 64-bit significand.
  EXPECT_TRUE(same_extended(decimal_to_extended(kTen19 - 1, 0), to_extended(9999999999999999999.0L)));
  // 10^27 = 2^27 * 5^27 and 5^27 < 2^64: still exact.
  EXPECT_TRUE(same_extended(decimal_to_extended(1, 27), to_extended(1e27L)));
  EXPECT_TRUE(
      same_extended(decimal_to_extended(1, 27), to_extended(std::ldexp(7450580596923828125.0L, 27))));
}

TEST(DecimalToExtended, ZeroDigitsIsZeroForAnyExponent) {
  const int64_t exps[] = {0, 40, -40, 5000, -5000, INT64_MAX, INT64_MIN};
  for (int64_t e : exps) {
    // Bitwise: a positive zero.
    EXPECT_TRUE(same_extended(decimal_to_extended(0, e), to_extended(0.0L))) << e;
  }
}

TEST(DecimalToExtended, ExtremeExponentsSaturate) {
  const Extended inf = to_extended(std::numeric_limits<long double>::infinity());
  const Extended zero = to_extended(0.0L);
  EXPECT_TRUE(same_extended(decimal_to_extended(1, 5000), inf));
  EXPECT_TRUE(same_extended(decimal_to_extended(1, 1000000000), inf));
  EXPECT_TRUE(same_extended(decimal_to_extended(1, INT64_MAX), inf));
  EXPECT_TRUE(same_extended(decimal_to_extended(kTen19 - 1, INT64_MAX), inf));
  EXPECT_TRUE(same_extended(decimal_to_extended(1, -5000), zero));
  EXPECT_TRUE(same_extended(decimal_to_extended(1, -1000000000), zero));
  EXPECT_TRUE(same_extended(decimal_to_extended(1, INT64_MIN), zero));
  EXPECT_TRUE(same_extended(decimal_to_extended(kTen19 - 1, INT64_MIN), zero));
  // Large digit counts pushed far the other way still land on the limits.
  EXPECT_TRUE(same_extended(decimal_to_extended(kTen19 - 1, -5000), zero));
  EXPECT_TRUE(same_extended(decimal_to_extended(kTen19 - 1, 5000), inf));
}

// Random decimals of up to 19 digits whose value a single can reach.
TEST(DecimalToExtended, MatchesCorrectlyRoundedReference) {
  std::mt19937_64 rng(1234);
  int failures = 0;
  for (int i = 0; i < 300000; ++i) {
    int len = 1 + static_cast<int>(rng() % 19);
    uint64_t limit = 1;
    for (int k = 0; k < len; ++k) limit *= 10;  // 10^19 still fits
    uint64_t digits = rng() % limit;
    if (digits == 0) digits = 1;
    int n = decimal_length(digits);
    // Keep 10^-40 <= value < 10^39.
    int64_t lo = -40 - (n - 1), hi = 39 - n;
    int64_t exp10 = lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1));
    Extended got = decimal_to_extended(digits, exp10);
    Extended want = reference_extended(digits, exp10);
    if (!ext_same(got, want) && ++failures <= 20) {
      ADD_FAILURE() << digits << "e" << exp10 << ": got " << ext_text(got) << ", want "
                    << ext_text(want);
    }
  }
  EXPECT_EQ(failures, 0);
}

// Decimals whose exact value lies on, or within 1/1024 of an extended ulp
// from, a point halfway between two extended values: the cases that an
// inexact scaling by a power of ten gets wrong.
class NearExtendedTies : public ::testing::Test {
 protected:
  void SetUp() override {
    pow5_[0] = 1;
    for (int k = 1; k < 28; ++k) pow5_[k] = pow5_[k - 1] * 5;
  }

  void check(uint64_t digits, int64_t exp10) {
    Extended got = decimal_to_extended(digits, exp10);
    Extended want = reference_extended(digits, exp10);
    if (!ext_same(got, want) && ++failures_ <= 20) {
      ADD_FAILURE() << digits << "e" << exp10 << ": got " << ext_text(got) << ", want "
                    << ext_text(want);
    }
  }

  uint64_t random_digits() {
    return 1000000000000000000ULL + rng_() % (kTen19 - 1000000000000000000ULL);
  }

  uint64_t pow5_[28];
  std::mt19937_64 rng_{99};
  int failures_ = 0;
};

TEST_F(NearExtendedTies, PositiveExponents) {
  // digits * 10^k = (digits * 5^k) * 2^k: the bits of the product below its
  // top 64 decide the rounding. For small k the ties are exact. k stays at
  // 20 or below so that the value stays below 10^39.
  int exact_ties = 0, found = 0;
  for (int k = 1; k <= 20; ++k) {
    int found_k = 0;
    for (int i = 0; i < 200000 && found_k < 100; ++i) {
      uint64_t digits = random_digits();
      bool exact;
      if (!near_half(static_cast<unsigned __int128>(digits) * pow5_[k], 10, &exact)) continue;
      exact_ties += exact;
      ++found_k;
      check(digits, k);
    }
    found += found_k;
  }
  EXPECT_GE(found, 1500);
  EXPECT_GE(exact_ties, 50);
  EXPECT_EQ(failures_, 0);
}

TEST_F(NearExtendedTies, NegativeExponents) {
  // digits / 10^k = (digits * 2^64 / 5^k) * 2^(-64-k).
  int found = 0;
  for (int k = 1; k <= 20; ++k) {
    int found_k = 0;
    for (int i = 0; i < 100000 && found_k < 100; ++i) {
      uint64_t digits = random_digits();
      unsigned __int128 q = (static_cast<unsigned __int128>(digits) << 64) / pow5_[k];
      bool exact;
      if (!near_half(q, 10, &exact)) continue;
      ++found_k;
      check(digits, -k);
    }
    found += found_k;
  }
  EXPECT_GE(found, 1500);
  EXPECT_EQ(failures_, 0);
}

struct NarrowCase {
  const char* what;
  long double in;
  float out;
};

TEST(ExtendedToSingle, BoundaryTable) {
  const float inf = std::numeric_limits<float>::infinity();
  const long double two127 = std::ldexp(1.0L, 127);
  const long double two128 = std::ldexp(1.0L, 128);
  const long double tiny = std::ldexp(1.0L, -126);
  const NarrowCase cases[] = {
      {"2^128", two128, inf},
      {"2^16000", std::ldexp(1.0L, 16000), inf},
      {"extended infinity", std::numeric_limits<long double>::infinity(), inf},
      {"largest extended below 2^128", two128 - std::ldexp(1.0L, 64), FLT_MAX},
      {"FLT_MAX + half its ulp (truncated)", two128 - std::ldexp(1.0L, 103), FLT_MAX},
      {"FLT_MAX + a quarter ulp", two128 - std::ldexp(1.0L, 102) * 3, FLT_MAX},
      {"2^127 + 1.75 ulp (truncated)", two127 + std::ldexp(7.0L, 102),
       std::ldexp(1.0f, 127) + std::ldexp(1.0f, 104)},
      {"2^127", two127, std::ldexp(1.0f, 127)},
      {"2^127 - 2^102, a tie below the band", two127 - std::ldexp(1.0L, 102),
       std::ldexp(1.0f, 127)},
      {"2^127 - 3*2^102, a tie, even is below", two127 - std::ldexp(3.0L, 102),
       std::ldexp(1.0f, 127) - std::ldexp(1.0f, 104)},
      {"1", 1.0L, 1.0f},
      {"1 + 2^-24, tie to even", 1.0L + std::ldexp(1.0L, -24), 1.0f},
      {"1 + 3*2^-24, tie to even", 1.0L + std::ldexp(3.0L, -24),
       1.0f + std::ldexp(1.0f, -22)},
      {"just above 1 + 2^-24", 1.0L + std::ldexp(1.0L, -24) + std::ldexp(1.0L, -63),
       1.0f + std::ldexp(1.0f, -23)},
      {"just below 1 + 2^-24", 1.0L + std::ldexp(1.0L, -24) - std::ldexp(1.0L, -63), 1.0f},
      {"1 - 2^-25, tie to even", 1.0L - std::ldexp(1.0L, -25), 1.0f},
      {"1 - 3*2^-25, tie to even", 1.0L - std::ldexp(3.0L, -25),
       1.0f - std::ldexp(1.0f, -23)},
      {"2^-126", tiny, std::ldexp(1.0f, -126)},
      {"largest extended below 2^-126", tiny - std::ldexp(1.0L, -190), 0.0f},
      {"2^-126 - 2^-151 would round up", tiny - std::ldexp(1.0L, -151), 0.0f},
      {"2^-126 (1 + 2^-24), tie", tiny + std::ldexp(1.0L, -150), std::ldexp(1.0f, -126)},
      {"2^-126 (1 + 3*2^-24), tie", tiny + std::ldexp(3.0L, -150),
       std::ldexp(1.0f, -126) + std::ldexp(1.0f, -148)},
      {"2^-127", std::ldexp(1.0L, -127), 0.0f},
      {"2^-149, a single subnormal", std::ldexp(1.0L, -149), 0.0f},
      {"smallest extended subnormal", std::ldexp(1.0L, -16445), 0.0f},
      {"zero", 0.0L, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(same_float(extended_to_single(to_extended(c.in)), c.out)) << c.what;
    EXPECT_TRUE(same_float(extended_to_single(ext_neg(to_extended(c.in))), -c.out))
        << "minus " << c.what;
  }
}

TEST(ExtendedToSingle, NanStaysNanWithItsSign) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  float p = extended_to_single(to_extended(std::copysign(nan, 1.0L)));
  float m = extended_to_single(to_extended(std::copysign(nan, -1.0L)));
  EXPECT_TRUE(std::isnan(p));
  EXPECT_FALSE(std::signbit(p));
  EXPECT_TRUE(std::isnan(m));
  EXPECT_TRUE(std::signbit(m));
}

// Away from the special bands and from the rare decimals whose extended
// value is itself a single tie, the two-step result equals a direct correct
// rounding, which glibc's strtof provides.
TEST(DecimalToSingle, MatchesDirectRoundingInNormalRange) {
  std::mt19937_64 rng(4321);
  int failures = 0, checked = 0;
  for (int i = 0; i < 200000; ++i) {
    uint64_t digits = rng() % 1000000000000000000ULL;
    if (digits == 0) continue;
    int n = decimal_length(digits);
    int64_t lo = -37 - (n - 1), hi = 37 - n;
    int64_t exp10 = lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1));
    bool negative = rng() & 1;
    char text[64];
    std::snprintf(text, sizeof text, "%s%llue%lld", negative ? "-" : "",
                  static_cast<unsigned long long>(digits), static_cast<long long>(exp10));
    float direct = std::strtof(text, nullptr);
    // Skip an extended value exactly halfway between two singles: the 40
    // bits below a single's 24 are one half. (The values here are normal
    // singles' magnitudes.)
    Extended a = reference_extended(digits, exp10);
    if ((ext_encoding(a).significand & ((1ull << 40) - 1)) == (1ull << 39)) continue;
    ++checked;
    float got = decimal_to_single(negative, digits, exp10);
    if (!same_float(got, direct) && ++failures <= 20) {
      ADD_FAILURE() << text << ": got " << std::hexfloat << got << ", want " << direct;
    }
  }
  EXPECT_GT(checked, 190000);
  EXPECT_EQ(failures, 0);
}

struct DecimalCase {
  bool negative;
  uint64_t digits;
  int64_t exp10;
  float out;
};

TEST(DecimalToSingle, RoundsToExtendedFirst) {
  const float inf = std::numeric_limits<float>::infinity();
  const DecimalCase cases[] = {
      // These decimals lie within half an extended ulp of a tie between two
      // singles: extended rounding lands on the tie, then ties-to-even picks
      // the other neighbour than a direct rounding would.
      {false, 110223692217914504ULL, -23, 0x1.27e124p-20f},   // direct: ...26p-20
      {true, 110223692217914504ULL, -23, -0x1.27e124p-20f},
      {false, 954479958181764232ULL, -24, 0x1.00375cp-20f},   // direct: ...5ep-20
      {false, 130472943737913738ULL, -23, 0x1.5e3c54p-20f},   // direct: ...52p-20
      {false, 166889889771383172ULL, 13, 0x1.51080cp+100f},   // direct: ...0ep+100
      {false, 188182564228100929ULL, 13, 0x1.7c081cp+100f},   // direct: ...1ap+100
      {false, 928691233836867474ULL, -39, 0x1.18aep-70f},     // direct: ...02p-70
      {false, 114370849668006671ULL, 21, 0x1.582c18p+126f},   // direct: ...1ap+126
      {false, 996616912812704157ULL, 20, 0x1.2be894p+126f},   // direct: ...92p+126
      {false, 332529596947666632ULL, -55, 0x1.6a17b8p-125f},  // direct: ...bap-125
      {false, 372504970732877132ULL, -55, 0x1.959f3cp-125f},  // direct: ...3ap-125
      // Exact ties between singles, to even.
      {false, 16777217, 0, 16777216.0f},
      {false, 16777219, 0, 16777220.0f},
      {false, 1073741888, 0, 1073741824.0f},
      {false, 1073742016, 0, 1073742080.0f},
      // Just past a tie by more than half an extended ulp.
      {false, 16777217000000001ULL, -9, 16777218.0f},
      // [2^127, 2^128) truncates; 2^128 and up is infinite.
      {false, 34028236, 31, FLT_MAX},  // nearest would be infinity
      {true, 34028236, 31, -FLT_MAX},
      {false, 170141218954686038ULL, 21, 0x1.000002p+127f},  // nearest: ...04p+127
      {false, 170141178429480912ULL, 21, 0x1p+127f},  // rounds up into the band
      {false, 340282366920938463ULL, 21, FLT_MAX},    // just below 2^128
      {false, 340282366920938464ULL, 21, inf},
      {true, 1, 39, -inf},
      {false, 1, 4000, inf},
      // Below 2^-126 becomes a zero of the same sign.
      {false, 117549435, -46, 0.0f},  // nearest would be 2^-126
      {true, 117549435, -46, -0.0f},
      {false, 117549436, -46, 0x1p-126f},
      {false, 117549435082228750ULL, -55, 0.0f},  // 2^-126 cut to 18 digits
      {false, 117549435082228751ULL, -55, 0x1p-126f},
      {false, 1, -39, 0.0f},
      {true, 1, -45, -0.0f},
      {true, 1, -4000, -0.0f},
      {true, 0, 0, -0.0f},
      {false, 0, 0, 0.0f},
      {false, 0, 999999999, 0.0f},
      {false, 25, -39, 0x1.1039d4p-125f},
      {false, 1, 38, 0x1.2ced32p+126f},
      {true, 1, -1, -0x1.99999ap-4f},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(same_float(decimal_to_single(c.negative, c.digits, c.exp10), c.out))
        << (c.negative ? "-" : "") << c.digits << "e" << c.exp10;
  }
}

}  // namespace
