// Helpers for tests of extended values, for either implementation of the
// type: exact conversion from long double literals, bitwise comparison, and
// the correctly rounded decimal reference.

#ifndef WIREMESH_TESTS_UNIT_EXTENDED_SUPPORT_H_
#define WIREMESH_TESTS_UNIT_EXTENDED_SUPPORT_H_

#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "number/extended.h"
#include "number/real_convert.h"

// Whether this machine's long double is the x87 format, so that glibc's
// long double functions can serve as references.
constexpr bool kLongDoubleIsX87 =
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    true;
#else
    false;
#endif

// The value of x, which must have at most 64 significant bits (every
// literal and ldexp of the tests has), as an extended value. long double is
// the x87 format here or wider (quad precision), so such values are exact.
inline Extended to_extended(long double x) {
  if (kLongDoubleIsX87) {
    SoftExtended bits;
    std::memcpy(&bits.significand, &x, sizeof bits.significand);
    std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&x) + 8, sizeof bits.sign_exponent);
    return ext_from_encoding(bits);
  }
  bool negative = std::signbit(x);
  Extended value;
  if (std::isnan(x)) {
    value = ext_from_double(static_cast<double>(std::fabs(x)));
  } else if (std::isinf(x)) {
    value = ext_infinity();
  } else if (x == 0) {
    value = ext_exact(0, 0);
  } else {
    int exponent;
    long double fraction = std::frexp(std::fabs(x), &exponent);  // [1/2, 1)
    long double scaled = std::ldexp(fraction, 64);
    uint64_t significand = static_cast<uint64_t>(scaled);
    if (static_cast<long double>(significand) != scaled) {
      ADD_FAILURE() << "test value has more than 64 significant bits";
    }
    value = ext_ldexp(ext_from_uint64(significand), exponent - 64);
  }
  return negative ? ext_neg(value) : value;
}

// "sign/exponent:significand" in hexadecimal, and the nearest double.
inline std::string ext_text(Extended a) {
  SoftExtended bits = ext_encoding(a);
  char text[80];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64 " (%a)", bits.sign_exponent, bits.significand,
                ext_to_double(a));
  return text;
}

inline bool ext_same(Extended a, Extended b) {
  SoftExtended x = ext_encoding(a);
  SoftExtended y = ext_encoding(b);
  return x.significand == y.significand && x.sign_exponent == y.sign_exponent;
}

// Bitwise, so that the sign of a zero and a NaN's payload count.
inline ::testing::AssertionResult same_extended(Extended got, Extended want) {
  if (ext_same(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << ext_text(got) << ", want " << ext_text(want);
}

// digits * 10^exp10 correctly rounded to extended: glibc's strtold where
// long double is the x87 format (it rounds correctly); elsewhere the
// project's exact big-integer path, which the x87 runs check against glibc.
inline Extended reference_extended(uint64_t digits, int64_t exp10) {
  if (!kLongDoubleIsX87) return decimal_to_extended_exact(digits, exp10);
  char text[64];
  std::snprintf(text, sizeof text, "%llue%lld", static_cast<unsigned long long>(digits),
                static_cast<long long>(exp10));
  return to_extended(std::strtold(text, nullptr));
}

#endif  // WIREMESH_TESTS_UNIT_EXTENDED_SUPPORT_H_
