#ifndef WIREMESH_NUMBER_EXTENDED_H_
#define WIREMESH_NUMBER_EXTENDED_H_

#include <cmath>
#include <cstdint>
#include <cstring>

#include "number/extended_precision.h"
#include "number/soft_extended.h"

// Extended: the 80-bit extended format the span arithmetic, interpolation,
// shifts and decimal conversion run in, with the operations they use. On the
// x87 it is long double and every function is the plain operator, so the
// code is what the compiler makes of long double; elsewhere it is
// SoftExtended, which gives the same bits.
//
// ext_div_by(a, ext_divisor(d)) is ext_div(a, d); where one divisor serves
// many divisions, the software type prepares it once (on the x87 the
// divisor is the value itself).
//
// ext_to_int64 truncates; its result for NaN, infinities and values out of
// the int64_t range is the x87's INT64_MIN in the software type and not to
// be relied on with long double: callers test the range first.

// EXT_INLINE marks a small function of the numeric code built from these
// operations: plain inline on the x87, forced inline with the software
// type, whose operations inline into it only when it inlines itself.

#if WIREMESH_HARDWARE_EXTENDED

#define EXT_INLINE inline

typedef long double Extended;
typedef long double ExtendedDivisor;

inline Extended ext_add(Extended a, Extended b) { return a + b; }
inline Extended ext_sub(Extended a, Extended b) { return a - b; }
inline Extended ext_mul(Extended a, Extended b) { return a * b; }
inline Extended ext_div(Extended a, Extended b) { return a / b; }
inline Extended ext_sqrt(Extended a) { return std::sqrt(a); }
inline ExtendedDivisor ext_divisor(Extended d) { return d; }
inline Extended ext_div_by(Extended a, ExtendedDivisor d) { return a / d; }
inline Extended ext_ldexp(Extended a, int n) { return std::ldexp(a, n); }
constexpr Extended ext_neg(Extended a) { return -a; }
inline Extended ext_abs(Extended a) { return std::fabs(a); }

inline Extended ext_from_float(float value) { return static_cast<Extended>(value); }
inline Extended ext_from_double(double value) { return static_cast<Extended>(value); }
inline Extended ext_from_int64(int64_t value) { return static_cast<Extended>(value); }
inline Extended ext_from_uint64(uint64_t value) { return static_cast<Extended>(value); }
inline float ext_to_float(Extended a) { return static_cast<float>(a); }
inline double ext_to_double(Extended a) { return static_cast<double>(a); }
inline int64_t ext_to_int64(Extended a) { return static_cast<int64_t>(a); }

inline bool ext_is_nan(Extended a) { return std::isnan(a); }
inline bool ext_is_inf(Extended a) { return std::isinf(a); }
inline bool ext_is_finite(Extended a) { return std::isfinite(a); }
inline bool ext_is_zero(Extended a) { return a == 0; }
inline bool ext_signbit(Extended a) { return std::signbit(a); }
inline bool ext_less(Extended a, Extended b) { return a < b; }
inline bool ext_less_equal(Extended a, Extended b) { return a <= b; }
inline bool ext_equal(Extended a, Extended b) { return a == b; }

// integer * 2^power2, for constants; it must be exact and in the normal
// range (or zero).
constexpr Extended ext_exact(uint64_t integer, int power2) {
  Extended value = static_cast<Extended>(integer);
  for (; power2 > 0; power2--) value *= 2;
  for (; power2 < 0; power2++) value /= 2;
  return value;
}
constexpr Extended ext_infinity() { return __builtin_huge_vall(); }

// The 80-bit pattern (the x87 stores the significand first, then sign and
// exponent, then padding), and back.
inline SoftExtended ext_encoding(Extended a) {
  SoftExtended bits;
  memcpy(&bits.significand, &a, sizeof bits.significand);
  memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&a) + 8, sizeof bits.sign_exponent);
  return bits;
}
inline Extended ext_from_encoding(SoftExtended bits) {
  Extended a = 0;
  memcpy(&a, &bits.significand, sizeof bits.significand);
  memcpy(reinterpret_cast<char*>(&a) + 8, &bits.sign_exponent, sizeof bits.sign_exponent);
  return a;
}

#else

#define EXT_INLINE SOFT_INLINE

typedef SoftExtended Extended;
typedef SoftDivisor ExtendedDivisor;

SOFT_INLINE Extended ext_add(Extended a, Extended b) { return soft_add(a, b); }
SOFT_INLINE Extended ext_sub(Extended a, Extended b) { return soft_sub(a, b); }
SOFT_INLINE Extended ext_mul(Extended a, Extended b) { return soft_mul(a, b); }
SOFT_INLINE Extended ext_div(Extended a, Extended b) { return soft_div(a, b); }
SOFT_INLINE Extended ext_sqrt(Extended a) { return soft_sqrt(a); }
SOFT_INLINE ExtendedDivisor ext_divisor(Extended d) { return soft_divisor(d); }
SOFT_INLINE Extended ext_div_by(Extended a, ExtendedDivisor d) { return soft_div_by(a, d); }
SOFT_INLINE Extended ext_ldexp(Extended a, int n) { return soft_ldexp(a, n); }
constexpr Extended ext_neg(Extended a) { return soft_neg(a); }
SOFT_INLINE Extended ext_abs(Extended a) { return soft_abs(a); }

SOFT_INLINE Extended ext_from_float(float value) { return soft_from_float(value); }
SOFT_INLINE Extended ext_from_double(double value) { return soft_from_double(value); }
SOFT_INLINE Extended ext_from_int64(int64_t value) { return soft_from_int64(value); }
SOFT_INLINE Extended ext_from_uint64(uint64_t value) { return soft_from_uint64(value); }
SOFT_INLINE float ext_to_float(Extended a) { return soft_to_float(a); }
SOFT_INLINE double ext_to_double(Extended a) { return soft_to_double(a); }
SOFT_INLINE int64_t ext_to_int64(Extended a) { return soft_to_int64(a); }

SOFT_INLINE bool ext_is_nan(Extended a) { return soft_is_nan(a); }
SOFT_INLINE bool ext_is_inf(Extended a) { return soft_is_inf(a); }
SOFT_INLINE bool ext_is_finite(Extended a) { return soft_is_finite(a); }
SOFT_INLINE bool ext_is_zero(Extended a) { return soft_is_zero(a); }
SOFT_INLINE bool ext_signbit(Extended a) { return soft_signbit(a); }
SOFT_INLINE bool ext_less(Extended a, Extended b) { return soft_less(a, b); }
SOFT_INLINE bool ext_less_equal(Extended a, Extended b) { return soft_less_equal(a, b); }
SOFT_INLINE bool ext_equal(Extended a, Extended b) { return soft_equal(a, b); }

constexpr Extended ext_exact(uint64_t integer, int power2) {
  if (integer == 0) return SoftExtended{0, 0};
  int lead = __builtin_clzll(integer);
  return SoftExtended{integer << lead, static_cast<uint16_t>(kSoftExtendedBias + 63 - lead + power2)};
}
constexpr Extended ext_infinity() { return SoftExtended{1ull << 63, 0x7fff}; }

inline SoftExtended ext_encoding(Extended a) { return a; }
inline Extended ext_from_encoding(SoftExtended bits) { return bits; }

#endif

constexpr Extended ext_pow2(int n) { return ext_exact(1, n); }

#endif  // WIREMESH_NUMBER_EXTENDED_H_
