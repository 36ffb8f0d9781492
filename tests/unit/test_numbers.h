#ifndef WIREMESH_TESTS_UNIT_TEST_NUMBERS_H_
#define WIREMESH_TESTS_UNIT_TEST_NUMBERS_H_

// What the number tests share: bit views of floating-point values, glibc as
// the independent reference for rounding, and the switch for the long runs.
// The extended values' helpers and reference are in extended_support.h.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extended_support.h"

namespace test_numbers {

constexpr uint64_t kTen18 = 1000000000000000000ull;
constexpr uint64_t kTen19 = 10000000000000000000ull;

inline uint32_t float_bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

inline double bits_to_double(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Bitwise, so that the sign of a zero counts.
inline ::testing::AssertionResult same_float(float got, float want) {
  if (float_bits(got) == float_bits(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << std::hexfloat << got << ", want " << want;
}

// Number of decimal digits of v (1 for 0).
inline int decimal_length(uint64_t v) {
  int n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// glibc's %G rounds the exact binary value to nearest, ties to even.
inline std::string glibc_general(double v) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%G", v);
  return std::string(buf, static_cast<size_t>(n));
}

// Whether the bits of v below its top 64 lie within 2^-closeness of their
// unit from one half: where the direction of rounding v to 64 bits is
// decided. *exact tells an exact half. False when v has 64 bits or fewer.
inline bool near_half(unsigned __int128 v, int closeness, bool* exact = nullptr) {
  int bits = 128;
  while (bits > 0 && (v >> (bits - 1)) == 0) --bits;
  int s = bits - 64;
  if (s <= 0) return false;
  unsigned __int128 one = 1;
  unsigned __int128 mask = (one << s) - 1;
  unsigned __int128 low = v & mask, half = one << (s - 1);
  unsigned __int128 distance = low > half ? low - half : half - low;
  if (exact != nullptr) *exact = distance == 0;
  return distance <= (mask >> closeness);
}

// The long runs take minutes; they run with WIREMESH_LONG_TESTS=1.
inline bool long_tests() {
  const char* flag = std::getenv("WIREMESH_LONG_TESTS");
  return flag != nullptr && std::strcmp(flag, "1") == 0;
}

}  // namespace test_numbers

#endif  // WIREMESH_TESTS_UNIT_TEST_NUMBERS_H_
