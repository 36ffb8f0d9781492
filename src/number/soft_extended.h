#ifndef WIREMESH_NUMBER_SOFT_EXTENDED_H_
#define WIREMESH_NUMBER_SOFT_EXTENDED_H_

#include <cstdint>
#include <cstring>

// The x87 80-bit extended format in software, for targets whose long double
// is another format: same encoding (explicit integer bit, 15-bit exponent
// with bias 16383), every operation correctly rounded to nearest, ties to
// even, at 64 bits, and the x87's results for infinities, signed zeros and
// NaNs: a NaN operand comes out quieted with its sign; of two NaNs the quiet
// one wins over a signalling one, otherwise the larger significand (the
// positive one when they are equal); an invalid operation without a NaN
// operand gives the "real indefinite", negative with only the integer and
// quiet bits set. Subnormal results are rounded to the subnormal grid as the
// x87 does with underflow masked.
//
// Only encodings these functions produce are expected as operands: no
// pseudo-NaNs, pseudo-infinities, unnormals or pseudo-denormals (the x87
// refuses those as invalid; nothing here can make one).
struct SoftExtended {
  uint64_t significand;    // bit 63 is the integer bit
  uint16_t sign_exponent;  // sign in bit 15, biased exponent below
};

constexpr int kSoftExtendedBias = 16383;

SoftExtended soft_add(SoftExtended a, SoftExtended b);
SoftExtended soft_sub(SoftExtended a, SoftExtended b);
SoftExtended soft_mul(SoftExtended a, SoftExtended b);
SoftExtended soft_div(SoftExtended a, SoftExtended b);
SoftExtended soft_sqrt(SoftExtended a);
// a * 2^n, rounded only when the result leaves the normal range.
SoftExtended soft_ldexp(SoftExtended a, int n);

// Exact; a signalling NaN comes out quieted, as the x87's load does.
SoftExtended soft_from_float(float value);
SoftExtended soft_from_double(double value);
SoftExtended soft_from_int64(int64_t value);
SoftExtended soft_from_uint64(uint64_t value);

// Rounded to nearest, ties to even, overflowing to infinity and rounding
// to the subnormal grid below the normal range; a NaN keeps its sign and
// the top bits of its payload, quieted.
float soft_to_float(SoftExtended a);
double soft_to_double(SoftExtended a);
// Truncated toward zero; NaN, infinities and values out of range give the
// x87's "integer indefinite", INT64_MIN.
int64_t soft_to_int64(SoftExtended a);

inline bool soft_signbit(SoftExtended a) { return (a.sign_exponent >> 15) != 0; }
inline bool soft_is_nan(SoftExtended a) {
  return (a.sign_exponent & 0x7fff) == 0x7fff && (a.significand << 1) != 0;
}
inline bool soft_is_inf(SoftExtended a) {
  return (a.sign_exponent & 0x7fff) == 0x7fff && (a.significand << 1) == 0;
}
inline bool soft_is_finite(SoftExtended a) { return (a.sign_exponent & 0x7fff) != 0x7fff; }
inline bool soft_is_zero(SoftExtended a) {
  return (a.sign_exponent & 0x7fff) == 0 && a.significand == 0;
}
// Sign changes touch only the sign bit, NaNs included (as fchs and fabs).
constexpr SoftExtended soft_neg(SoftExtended a) {
  return SoftExtended{a.significand, static_cast<uint16_t>(a.sign_exponent ^ 0x8000)};
}
constexpr SoftExtended soft_abs(SoftExtended a) {
  return SoftExtended{a.significand, static_cast<uint16_t>(a.sign_exponent & 0x7fff)};
}

// A divisor used for many divisions, prepared once: soft_div_by(a, d) is
// soft_div(a, d.value) for every a and d, bit for bit. For a normal divisor
// it carries the reciprocal of its significand, with which each quotient
// and its exact remainder come from multiplications (division by an
// invariant integer, as Moller and Granlund give it) instead of a division.
struct SoftDivisor {
  SoftExtended value;
  uint64_t reciprocal;  // floor((2^128 - 1) / significand) - 2^64, for a normal value
};

SoftDivisor soft_divisor(SoftExtended d);

// IEEE comparisons: false when either side is a NaN, and -0 == +0.
bool soft_less(SoftExtended a, SoftExtended b);
bool soft_less_equal(SoftExtended a, SoftExtended b);
bool soft_equal(SoftExtended a, SoftExtended b);

#include "number/soft_extended_inline.h"

#endif  // WIREMESH_NUMBER_SOFT_EXTENDED_H_
