#include "number/shortest_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>

#include "test_numbers.h"

// The reference is the standard library's plain to_chars, which chooses the
// form the same way; format_shortest builds the fixed form itself.
static std::string reference(double value) {
  char text[64];
  std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

static std::string shortest(double value) {
  char text[kShortestMax];
  return std::string(text, format_shortest(value, text));
}

TEST(ShortestFormat, KnownValues) {
  EXPECT_EQ(shortest(0.0), "0");
  EXPECT_EQ(shortest(-0.0), "-0");
  EXPECT_EQ(shortest(0.5), "0.5");
  EXPECT_EQ(shortest(16383.0), "16383");
  EXPECT_EQ(shortest(1e6), "1e+06");
  EXPECT_EQ(shortest(100000.0), "1e+05");  // shorter than 100000
  EXPECT_EQ(shortest(10000.0), "10000");   // a tie: the fixed form
  EXPECT_EQ(shortest(0.0001), "1e-04");
  EXPECT_EQ(shortest(0.00123), "0.00123");
  EXPECT_EQ(shortest(0.00001), "1e-05");
  EXPECT_EQ(shortest(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(shortest(std::ldexp(1.0, -64)), "5.421010862427522e-20");
  EXPECT_EQ(shortest(-2.2250738585072014e-308), "-2.2250738585072014e-308");
}

// Every form boundary: powers of ten and their neighbours, digits around
// the point, and random bit patterns across the whole finite range.
TEST(ShortestFormat, MatchesPlainToChars) {
  for (int power = -320; power <= 308; power++) {
    for (double mantissa : {1.0, 1.5, 9.999, 1.234567, 7.0, 123.25}) {
      double value = mantissa * std::pow(10.0, power);
      if (!std::isfinite(value)) continue;
      for (double v : {value, -value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL)}) {
        ASSERT_EQ(shortest(v), reference(v)) << v;
      }
    }
  }
  uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 2000000; i++) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double value;
    memcpy(&value, &state, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(shortest(value), reference(value)) << value;
    double single = static_cast<double>(static_cast<float>(static_cast<int64_t>(state >> 40) % 4000000) / 1000.0f);
    ASSERT_EQ(shortest(single), reference(single)) << single;
  }
}

// From about 1e-5 to 2^53 the digits come from exact integer arithmetic of
// their own: random significands over every binade there, both ends of
// each binade (below a power of two the interval is lopsided), decimals of
// few digits, singles widened, and interior points of the kind a span
// gives, all against the library.
TEST(ShortestFormat, ModerateRangeMatchesPlainToChars) {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int binade = -20; binade <= 54; binade++) {
    double base = std::ldexp(1.0, binade);
    for (double v : {base, std::nextafter(base, 0.0), std::nextafter(base, HUGE_VAL),
                     std::nextafter(2 * base, 0.0)}) {
      ASSERT_EQ(shortest(v), reference(v)) << v;
      ASSERT_EQ(shortest(-v), reference(-v)) << v;
    }
    for (int i = 0; i < 20000; i++) {
      uint64_t bits;
      double unit = base;
      memcpy(&bits, &unit, sizeof bits);
      bits |= next() & ((1ull << 52) - 1);
      double v;
      memcpy(&v, &bits, sizeof v);
      ASSERT_EQ(shortest(v), reference(v)) << v;
    }
  }
  for (int i = 0; i < 300000; i++) {
    uint64_t r = next();
    int digits = static_cast<int>(r % 9) + 1;
    int64_t mantissa = static_cast<int64_t>((r >> 8) % 1000000000ull);
    for (int d = digits; d < 9; d++) mantissa /= 10;
    double decimal = static_cast<double>(mantissa) / std::pow(10.0, static_cast<int>((r >> 40) % 12));
    ASSERT_EQ(shortest(decimal), reference(decimal)) << decimal;
    double single = static_cast<double>(static_cast<float>(decimal));
    ASSERT_EQ(shortest(single), reference(single)) << single;
    long double p = static_cast<float>(static_cast<int64_t>(r % 2000001) - 1000000) / 1000.0f;
    long double q = static_cast<float>(static_cast<int64_t>((r >> 21) % 2000001) - 1000000) / 1000.0f;
    long double divisions = static_cast<long double>((r >> 42) % 60 + 2);
    long double steps = static_cast<long double>((r >> 50) % 60 + 1);
    double point = static_cast<double>(p * (1.0L - steps / divisions) + q * steps / divisions);
    ASSERT_EQ(shortest(point), reference(point)) << point;
  }
}

// The interval method covers every normal double but those with a
// significand 2^52; its hard cases: both ends of every binade over the
// whole range (the first significand above 2^52 and the last below 2^53,
// the lopsided power of two itself), the doubles nearest short decimals
// and their neighbours at every decimal exponent (the interval's ends and
// the multiples of ten beside the value decide those), the extremes of the
// normal range and values long known to trip shortest-digit methods.
TEST(ShortestFormat, IntervalMethodHardCases) {
  for (int binade = -1022; binade <= 1023; binade++) {
    double base = std::ldexp(1.0, binade);
    double top = std::nextafter(2 * base, 0.0);
    if (binade == 1023) top = DBL_MAX;
    for (double v : {base, std::nextafter(base, 0.0), std::nextafter(base, HUGE_VAL),
                     std::nextafter(top, 0.0), top}) {
      ASSERT_EQ(shortest(v), reference(v)) << v;
      ASSERT_EQ(shortest(-v), reference(-v)) << v;
    }
  }
  for (int power = -310; power <= 308; power++) {
    for (int digits : {1, 2, 5, 9, 12, 25, 99, 123, 999, 4321, 99999, 1234567}) {
      std::string text = std::to_string(digits) + "e" + std::to_string(power);
      double value = std::strtod(text.c_str(), nullptr);
      if (!std::isfinite(value) || value == 0) continue;
      for (double v : {value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL)}) {
        ASSERT_EQ(shortest(v), reference(v)) << text;
      }
    }
  }
  for (double v : {DBL_MIN, DBL_MAX, 9007199254740991.0, 9007199254740992.0, 9007199254740994.0,
                   1e23, 9.999999999999999e22, 1.8531501765868567e21, 3.347727380279489e33,
                   1.9430376160308388e16, 6.9741824662760956e19, 4.3816050601147837e18,
                   5.764607523034235e39, 1.152921504606847e40, 2.305843009213694e40,
                   1.9400994884341945e25, 4.294967294e9, 4.294967295e9, 1.7800590868057611e-307,
                   2.8480945388892178e-306, 2.446494580089078e-296, 5e-324, 1e-320}) {
    ASSERT_EQ(shortest(v), reference(v)) << v;
    ASSERT_EQ(shortest(-v), reference(-v)) << v;
  }
}

// Random bit patterns over the whole finite range, and coordinates of the
// kind a mesh has, 10^8 of them against the library.
TEST(ShortestFormat, LongRunMatchesPlainToChars) {
  if (!test_numbers::long_tests()) GTEST_SKIP() << "set WIREMESH_LONG_TESTS=1";
  uint64_t state = 0xD1B54A32D192ED03ull;
  long checked = 0;
  for (long i = 0; i < 50000000; i++) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double values[2];
    memcpy(&values[0], &state, sizeof(double));
    values[1] = static_cast<double>(static_cast<int64_t>(state >> 11) - (1ll << 52)) *
                std::ldexp(1.0, -static_cast<int>(state % 64));
    for (double v : values) {
      if (!std::isfinite(v)) continue;
      char mine[kShortestMax];
      char theirs[64];
      size_t length = format_shortest(v, mine);
      std::to_chars_result result = std::to_chars(theirs, theirs + sizeof theirs, v);
      size_t their_length = static_cast<size_t>(result.ptr - theirs);
      if (length != their_length || memcmp(mine, theirs, length) != 0) {
        FAIL() << std::string(mine, length) << " != " << std::string(theirs, their_length);
      }
      checked++;
    }
  }
  EXPECT_GT(checked, 99000000);
}
