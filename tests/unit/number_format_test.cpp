// Report number formatting: 6-significant-digit general form and plain
// integers.

#include "number/integer_format.h"
#include "number/general_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "test_numbers.h"

namespace {

using namespace test_numbers;

std::string general(double value) {
  char buf[kGeneralMax + 8];
  std::memset(buf, '#', sizeof buf);
  size_t n = format_general(value, buf);
  // The length-only entry must agree on every case the text is pinned on.
  EXPECT_EQ(general_length(value), n) << value;
  if (n > kGeneralMax) {
    ADD_FAILURE() << "length " << n << " for " << value;
    n = kGeneralMax;
  }
  // Bytes past the length are scratch, but nothing goes past kGeneralMax.
  for (size_t i = kGeneralMax; i < sizeof buf; ++i) {
    if (buf[i] != '#') {
      ADD_FAILURE() << "byte " << i << " written past kGeneralMax for " << value;
      break;
    }
  }
  return std::string(buf, n);
}

std::string integer(long long value) {
  char buf[kIntegerMax + 8];
  std::memset(buf, '#', sizeof buf);
  size_t n = format_integer(value, buf);
  EXPECT_LE(n, kIntegerMax);
  for (size_t i = n; i < sizeof buf; ++i) EXPECT_EQ(buf[i], '#');
  return std::string(buf, n < sizeof buf ? n : sizeof buf);
}

// glibc's %G (glibc_general) rounds the exact binary value to nearest,
// ties to even, in the default rounding mode, so it is an independent
// reference for finite non-zero values.

struct GeneralCase {
  double value;
  const char* text;
};

TEST(FormatGeneral, DocumentedExamples) {
  const GeneralCase cases[] = {
      {0.5, "0.5"},
      {1234565, "1.23456E+06"},  // exact tie, 6 is even
      {1000000, "1E+06"},
      {999999.5, "1E+06"},  // tie rounds up to even 1000000, a new decade
      {100000, "100000"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {123456.5, "123456"},  // tie, 6 is even
      {static_cast<double>(0.1f), "0.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(general(c.value), c.text) << c.value;
}

TEST(FormatGeneral, PlainAndExponentForms) {
  const GeneralCase cases[] = {
      {1, "1"},
      {-1, "-1"},
      {1.5, "1.5"},
      {-0.5, "-0.5"},
      {100, "100"},
      {12345.6, "12345.6"},
      {123456, "123456"},
      {-123456, "-123456"},
      {1234567, "1.23457E+06"},
      {-1234567, "-1.23457E+06"},
      {0.1, "0.1"},
      {0.000123456, "0.000123456"},
      {0.0001234567, "0.000123457"},
      {0.00012, "0.00012"},
      {1e100, "1E+100"},
      {-1e100, "-1E+100"},
      {1e-300, "1E-300"},
      {1.5e-10, "1.5E-10"},
      {2.5e10, "2.5E+10"},
      {DBL_MAX, "1.79769E+308"},
      {-DBL_MAX, "-1.79769E+308"},
      {DBL_MIN, "2.22507E-308"},
      // Subnormal doubles keep full significant digits.
      {4.9e-324, "4.94066E-324"},
      {-4.9e-324, "-4.94066E-324"},
      {2.2250738585072009e-308, "2.22507E-308"},
  };
  for (const auto& c : cases) EXPECT_EQ(general(c.value), c.text) << c.value;
}

// Ties at the 7th significant digit that are exact in binary, and values
// whose exact binary expansion lies just off a tie.
TEST(FormatGeneral, RoundingOnExactBinaryValue) {
  const GeneralCase cases[] = {
      {1234575, "1.23458E+06"},   // tie, 7 is odd: up
      {1234585, "1.23458E+06"},   // tie, 8 is even: down
      {100000.5, "100000"},       // tie, down to even
      {100001.5, "100002"},       // tie, up to even
      {-100001.5, "-100002"},
      {9999995, "1E+07"},         // tie carries into a new decade
      {9999985, "9.99998E+06"},
      // 0.5000005 is stored as 0.50000049999999995886...: below the tie, so
      // rounding the decimal text instead of the binary value goes wrong.
      {0.5000005, "0.5"},
      {999999.4, "999999"},
      // 9.999995 is stored as 9.99999500000000018928...: above the tie.
      {9.999995, "10"},
      // 0.9999995 is stored slightly above the tie as well.
      {0.9999995, "1"},
      // 99999.95 is stored as 99999.9499999999970896...: below the tie.
      {99999.95, "99999.9"},
      // 1.000005 is stored slightly above the tie.
      {1.000005, "1.00001"},
      {1.0 / 1024, "0.000976562"},  // 0.0009765625: exact tie, 2 is even
      {3.0 / 512, "0.00585938"},    // 0.005859375: exact tie, 7 is odd
      {3.0 / 1024, "0.00292969"},   // 0.0029296875: above half, up
  };
  for (const auto& c : cases) EXPECT_EQ(general(c.value), c.text) << c.value;
}

TEST(FormatGeneral, PlainExponentBoundary) {
  const GeneralCase cases[] = {
      // Rounded to 1.00000E-04, so plain notation.
      {0.00009999995, "0.0001"},
      {0.000099999949999, "9.99999E-05"},
      {0.000099999, "9.9999E-05"},
      {std::nextafter(0.0001, 0.0), "0.0001"},
      {999999, "999999"},
      {std::nextafter(999999.5, 0.0), "999999"},
      {std::nextafter(999999.5, 2e6), "1E+06"},
      {1e6, "1E+06"},
      {std::nextafter(1e6, 0.0), "1E+06"},
  };
  for (const auto& c : cases) EXPECT_EQ(general(c.value), c.text) << c.value;
}

TEST(FormatGeneral, ZeroInfinityAndNan) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(general(0.0), "0");
  EXPECT_EQ(general(-0.0), "0");
  EXPECT_EQ(general(inf), "+INF");
  EXPECT_EQ(general(-inf), "-INF");
  EXPECT_EQ(general(std::copysign(nan, 1.0)), "+NAN");
  EXPECT_EQ(general(std::copysign(nan, -1.0)), "-NAN");
  // Any payload, signalling or not, is still a not-a-number with a sign.
  EXPECT_EQ(general(bits_to_double(0x7FF0000000000001ULL)), "+NAN");
  EXPECT_EQ(general(bits_to_double(0xFFF0000000000001ULL)), "-NAN");
  EXPECT_EQ(general(bits_to_double(0xFFFFFFFFFFFFFFFFULL)), "-NAN");
}

TEST(FormatGeneral, LongestOutputFits) {
  EXPECT_EQ(general(-1.234567e-308), "-1.23457E-308");
  EXPECT_EQ(general(-1.234567e-300), "-1.23457E-300");
  EXPECT_EQ(general(-0.000123457), "-0.000123457");
}

void expect_matches_reference(double v, int* failures) {
  std::string got = general(v);
  std::string want = glibc_general(v);
  if ((got != want || general_length(v) != want.size()) && ++*failures <= 20) {
    ADD_FAILURE() << "value " << std::hexfloat << v << std::defaultfloat
                  << ": got \"" << got << "\" (length " << general_length(v)
                  << "), reference \"" << want << "\"";
  }
}

// Random bit patterns cover every binary exponent including subnormals.
TEST(FormatGeneral, MatchesReferenceOnRandomBitPatterns) {
  std::mt19937_64 rng(20240611);
  int failures = 0;
  for (int i = 0; i < 800000; ++i) {
    double v = bits_to_double(rng());
    if (!std::isfinite(v) || v == 0) continue;
    expect_matches_reference(v, &failures);
  }
  EXPECT_EQ(failures, 0);
}

// Values around the plain/exponent switch, where digit counts change.
TEST(FormatGeneral, MatchesReferenceInPlainRange) {
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-7, 8);
  int failures = 0;
  for (int i = 0; i < 400000; ++i) {
    double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    if (i & 1) v = -v;
    expect_matches_reference(v, &failures);
  }
  EXPECT_EQ(failures, 0);
}

TEST(FormatInteger, Values) {
  EXPECT_EQ(integer(0), "0");
  EXPECT_EQ(integer(7), "7");
  EXPECT_EQ(integer(-1), "-1");
  EXPECT_EQ(integer(10), "10");
  EXPECT_EQ(integer(-32768), "-32768");
  EXPECT_EQ(integer(32767), "32767");
  EXPECT_EQ(integer(LLONG_MAX), "9223372036854775807");
  EXPECT_EQ(integer(LLONG_MIN), "-9223372036854775808");
  char buf[kIntegerMax];
  EXPECT_EQ(std::string(buf, format_unsigned(0, buf)), "0");
  EXPECT_EQ(std::string(buf, format_unsigned(1ull << 63, buf)), "9223372036854775808");
  EXPECT_EQ(std::string(buf, format_unsigned(~0ull, buf)), "18446744073709551615");
  // The digit count is estimated from the bit length: each side of every
  // power of ten, and of every power of two, against the C library.
  unsigned long long power = 1;
  for (int k = 0; k <= 19; k++, power *= 10) {
    for (unsigned long long value : {power - 1, power, power + 1, 1ull << (3 * k + 1)}) {
      char want[32];
      snprintf(want, sizeof want, "%llu", value);
      EXPECT_EQ(std::string(buf, format_unsigned(value, buf)), want) << value;
    }
  }
}

}  // namespace
