// The svg's fixed-point coordinates, against the C library's %.Nf.

#include "number/fixed_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "test_numbers.h"

namespace {

std::string ours(double value, int decimals) {
  char text[kFixedTextMax];
  return std::string(text, fixed_text(value, decimals, text));
}

std::string libc(double value, int decimals) {
  char text[kFixedTextMax + 1];
  snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

TEST(FixedText, HardCases) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Worked from each value's exact binary expansion.
  static const Case kCases[] = {
      {0.125, 2, "0.12"},     // exactly 12.5 hundredths: the even neighbour
      {0.375, 2, "0.38"},     // 37.5: up to the even one
      {-0.125, 2, "-0.12"},   //
      {2.5, 0, "2"},          //
      {3.5, 0, "4"},          //
      {0.5, 0, "0"},          //
      {1023.125, 2, "1023.12"},
      {1.005, 2, "1.00"},     // 1.00499999999999989...: below the half
      {2.675, 2, "2.67"},     // 2.67499999999999982...
      {1199.995, 2, "1199.99"},  // 1199.99499999999989...
      {0.005, 2, "0.01"},     // 0.00500000000000000010...: above it
      {0.05, 1, "0.1"},       // 0.05000000000000000277...
      {0.0005, 3, "0.001"},   // 0.00050000000000000001...
      {-0.0, 2, "-0.00"},     // the sign of a zero is kept
      {-0.001, 2, "-0.00"},   // and of a negative that rounds to it
      {4.9406564584124654e-324, 2, "0.00"},  // the least subnormal: a shift past 64
      {1e-5, 3, "0.000"},
      {0.0, 0, "0"},
      {99.995, 2, "100.00"},  // 99.99500000000000454...: a carry into the integer
      {9.5, 0, "10"},
      {18446744073709549568.0, 2, "18446744073709549568.00"},  // 2^64 - 2^11, the fast path's last
      {18446744073709551616.0, 1, "18446744073709551616.0"},   // 2^64: the slow path
      {1180591620717411303424.0, 2, "1180591620717411303424.00"},  // 2^70
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ours(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
    EXPECT_EQ(libc(c.value, c.decimals), c.text) << "the table itself, " << c.value;
  }
  EXPECT_EQ(ours(INFINITY, 2), libc(INFINITY, 2));
  EXPECT_EQ(ours(-NAN, 2), libc(-NAN, 2));
}

// Every float of [1024, 1280), the picture's right edge, where a hundredth
// is about 80 float steps, and of [8, 9) and [96, 104), whose integer parts
// have one and two or three digits; half of them negated.
TEST(FixedText, EveryFloatOfSomeRanges) {
  const float kRanges[][2] = {{1024.0f, 1280.0f}, {8.0f, 9.0f}, {96.0f, 104.0f}};
  for (const auto& range : kRanges) {
    for (uint32_t bits = test_numbers::float_bits(range[0]);
         bits < test_numbers::float_bits(range[1]); bits++) {
      float f;
      memcpy(&f, &bits, sizeof f);
      double v = (bits & 1) != 0 ? -static_cast<double>(f) : f;
      ASSERT_EQ(ours(v, 2), libc(v, 2)) << v;
    }
  }
}

// A tie of d decimals is an odd multiple of 2^-(d+1): its scaled value is
// an odd multiple of 5^d halves.
TEST(FixedText, RoundingTies) {
  std::mt19937_64 random(25);
  for (int decimals = 0; decimals <= 3; decimals++) {
    for (int i = 0; i < 100000; i++) {
      uint64_t odd = (random() >> (11 + i % 40)) | 1;
      double v = std::ldexp(static_cast<double>(odd), -(decimals + 1));
      if (i % 2 != 0) v = -v;
      ASSERT_EQ(ours(v, decimals), libc(v, decimals)) << v;
    }
  }
}

// Random bit patterns of every exponent from subnormals to past 2^64.
TEST(FixedText, RandomDoubles) {
  std::mt19937_64 random(2027);
  for (int i = 0; i < 400000; i++) {
    uint64_t bits = random();
    uint64_t exponent = 1 + random() % (1023 + 70);  // up to 2^70
    if (i % 100 == 0) exponent = 0;
    bits = (bits & 0x800fffffffffffffull) | (exponent << 52);
    double v = test_numbers::bits_to_double(bits);
    int decimals = i % 4;
    ASSERT_EQ(ours(v, decimals), libc(v, decimals)) << std::hexfloat << v;
  }
}

TEST(FixedText, LongRunEveryFloatFromTwoToTheMinus12To2ToThe16) {
  if (!test_numbers::long_tests()) GTEST_SKIP() << "set WIREMESH_LONG_TESTS=1";
  for (uint32_t bits = test_numbers::float_bits(0x1p-12f); bits < test_numbers::float_bits(0x1p16f);
       bits++) {
    float f;
    memcpy(&f, &bits, sizeof f);
    for (int decimals = 1; decimals <= 2; decimals++) {
      double v = (bits & 1) != 0 ? -static_cast<double>(f) : f;
      ASSERT_EQ(ours(v, decimals), libc(v, decimals)) << v;
    }
  }
}

}  // namespace
