#include "number/shortest_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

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
