#include "number/general_format.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "number/digit_pairs.h"
#include "number/exact_int.h"
#include "number/log_estimates.h"
#include "number/pow10_table.h"

// %G with precision 6 picks the digits D (100000 <= D <= 999999) and the
// exponent X so that D * 10^(X-5) is the binary value rounded to six
// significant digits, ties to even. Three fast tiers, each taken only where
// the one before it cannot decide, and the exact path behind them.
//
// Double tier, for the common range (decimal exponent k of v from -17 to
// 27). With j = 5 - k in [-22, 22], 10^|j| is an exact double, so one
// multiply (or divide) gives s_c, s = v * 10^j rounded once, and s is in
// [1e5, 1e6), so |s_c - s| <= ulp(2^20) / 2 = 2^-33. With n the integer
// nearest s_c, r = s_c - n is exact. When |r| < 1/2 - 2^-32, s is nearer n
// than any other integer too, so D = n (n = 1e6 carries). k is k0 or k0 + 1
// (k0 below), told apart by comparing v with the double nearest 10^(k0+1).
// When that double is not exact, a v between the two puts s_c at 1e6 or
// above, which the range check sends on, or at exactly 1e5, which is then
// the right answer (v rounds to 10^k). It decides almost every coordinate:
// without it the whole process runs 14% more instructions on short_wires,
// 18% on long_wires, 14% on repeat_32768 and 5% on parse_heavy.
//
// Integer and 128-bit tiers. Take v = m * 2^e from the bits (m < 2^53) and
// b = floor(log2 v), -1074 <= b <= 1023. With k0 = floor_log10_pow2(b),
// 10^k0 <= 2^b <= v < 2^(b+1) < 2 * 10^(k0+1), so s = v * 10^j with
// j = 5 - k0 lies in [1e5, 2e6): if floor(s) < 1e6, D = round(s) and
// X = k0 (D = 1e6 carries to 100000, X = k0 + 1); otherwise D = round(s/10)
// and X = k0 + 1, which then cannot carry (s/10 < 2e5).
//
// s is held as S = s * 2^h, known to be in [G, G + slack) for an integer G:
//  - integer tier, 0 <= j <= 22 (v from 2^-56 to 2^20, about 1.4e-17 to
//    1.05e6): G = m * 10^j exactly (below 2^127) and h = -e (33..108),
//    slack 0: the rounding is decided on the exact remainder, exact ties
//    included. Values the double tier sends here are those within 2^-32 of
//    a half point, mostly exact ties such as 281.0625 (a float with few
//    fraction bits): about one value in 1150 on short_wires, where the
//    whole process runs 0.65% more instructions without this tier (the
//    exact path then takes them); too little to see in its time.
//  - 128-bit tier, otherwise: 10^j = (T + d) * 2^t with T the 128-bit
//    truncated table entry, 0 <= d < 1. G = floor(m * T / 2^64) and
//    h = -64 - e - t, so S - G = frac(m T / 2^64) + m d / 2^64 < 1 + 2^-11,
//    slack 2. Here h is 42..101 (G has 64 to 117 bits and s 17 to 21), so
//    the window is below 2^-41 in units of s. It takes the values outside
//    the double tier's range, a quarter of those of parse_heavy, which
//    without it runs 2.3 times the instructions (CPU 2.29 s against 1.05 s
//    for 3 million node lines).
// With q = floor(G / 2^h), f = G - q 2^h and the half point H (2^(h-1) for
// round(s), or 5 * 2^h with f' = (q mod 10) 2^h + f for round(s/10)): if
// f > H every S in the window is above the half point, round up (a window
// that reaches the next integer still rounds to q + 1); if f + slack < H
// every S is below it, round down; otherwise, with slack 0 it is an exact tie
// (to even), with slack 2 the exact path decides. Taking q from G rather
// than S can put s on the wrong side of 1e5 or 1e6 only when s is within
// 2^-41 of it, where f is near 2^h and both sides give the same D and X.
//
// Exact path (format_general_exact): v and 10^k as big integers, one
// division, the remainder compared with half the divisor. It is the
// reference the tiers are tested against, and decides what they cannot.

namespace {

typedef unsigned __int128 U128;

enum ScaleResult { kScaleLow, kScaleHigh, kScaleDone };

// Rounds v / 10^k to an integer when it lies in [1e5, 1e6).
ScaleResult scale_exact(double v, int k, uint32_t* digits) {
  int binary_exponent;
  double fraction = std::frexp(v, &binary_exponent);
  uint64_t significand = static_cast<uint64_t>(std::ldexp(fraction, 53));
  int e = binary_exponent - 53;  // v = significand * 2^e
  ExactInt numerator;
  ExactInt denominator;
  exact_set(&numerator, significand);
  exact_set(&denominator, 1);
  if (k >= 0) {
    exact_mul_pow10(&denominator, k);
  } else {
    exact_mul_pow10(&numerator, -k);
  }
  if (e >= 0) {
    exact_shift_left(&numerator, e);
  } else {
    exact_shift_left(&denominator, -e);
  }
  ExactInt low_bound = denominator;
  exact_mul_small(&low_bound, 100000);
  if (exact_compare(&numerator, &low_bound) < 0) return kScaleLow;
  exact_mul_small(&low_bound, 10);
  if (exact_compare(&numerator, &low_bound) >= 0) return kScaleHigh;
  uint32_t whole = static_cast<uint32_t>(exact_divide(&numerator, &denominator, 20));
  exact_shift_left(&numerator, 1);  // twice the remainder, against the divisor
  int half = exact_compare(&numerator, &denominator);
  if (half > 0 || (half == 0 && (whole & 1) != 0)) whole++;
  *digits = whole;
  return kScaleDone;
}

// v positive and finite.
void round_to_six_exact(double v, uint32_t* digits, int* exponent) {
  int binary_exponent;
  std::frexp(v, &binary_exponent);
  // v is in [2^b, 2^(b+1)) with b = binary_exponent - 1, so its decimal
  // exponent is floor_log10_pow2(b) or one more; the loop settles which.
  int k = floor_log10_pow2(binary_exponent - 1) - 5;
  for (;;) {
    ScaleResult result = scale_exact(v, k, digits);
    if (result == kScaleLow) {
      k--;
    } else if (result == kScaleHigh) {
      k++;
    } else {
      break;
    }
  }
  *exponent = k + 5;
  if (*digits == 1000000) {  // rounding carried into the next decade
    *digits = 100000;
    ++*exponent;
  }
}


// Rounds the scaled value window [G, G + slack) * 2^-h as described above.
// Returns false when the window straddles the half point. Whether s passed
// 1e6 is a coin toss on real data, so both roundings are formed and one is
// selected rather than branched to.
inline bool round_window(U128 g, int h, unsigned slack, int k0, uint32_t* digits,
                         int* exponent) {
  uint64_t q = static_cast<uint64_t>(g >> h);
  assert(q >= 99999 && q < 2000000);  // s in [1e5, 2e6), q may be just below
  U128 fraction = g - (static_cast<U128>(q) << h);
  uint64_t tenth = q / 10;
  bool above = q >= 1000000;
  U128 tenth_fraction = fraction + (static_cast<U128>(q - tenth * 10) << h);
  U128 half = above ? static_cast<U128>(5) << h : static_cast<U128>(1) << (h - 1);
  fraction = above ? tenth_fraction : fraction;
  q = above ? tenth : q;
  int x = k0 + (above ? 1 : 0);
  bool up = fraction > half;
  if (!up && fraction + slack >= half) {
    if (slack != 0) return false;
    up = (q & 1) != 0;  // exact tie
  }
  q += up ? 1 : 0;
  bool carried = q == 1000000;  // rounding carried into the next decade
  *digits = carried ? 100000 : static_cast<uint32_t>(q);
  *exponent = x + (carried ? 1 : 0);
  return true;
}

// The double nearest 10^n for n from -17 to 27, at n + 17.
constexpr double kDecadeStart[45] = {
    1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6,
    1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,  1e4,  1e5,  1e6,
    1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15, 1e16, 1e17, 1e18,
    1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27};

inline uint64_t double_bits(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The double tier. v positive with floor(log2 v) = b; false when it is out
// of the common range or too near a half point (see the top of the file).
inline bool round_to_six_double(double v, int b, uint32_t* digits, int* exponent) {
  int k0 = floor_log10_pow2(b);
  if (k0 < -18 || k0 > 26) return false;
  // Positive doubles order like their bits: an integer compare, which
  // becomes a flag rather than a branch on where in its decade v lies.
  int k = k0 + (double_bits(v) >= double_bits(kDecadeStart[k0 + 18]) ? 1 : 0);
  int j = 5 - k;
  if (j > 22) return false;
  double s = j >= 0 ? v * kPow10Double[j] : v / kPow10Double[-j];
  if (!(s >= 1e5 && s < 1e6)) return false;
  // Adding 1.5 * 2^52 rounds s to the nearest integer n (the unit in the
  // last place there is 1) and leaves n in the low bits; s - n is exact.
  constexpr double kRounder = 0x1.8p52;
  double rounded = s + kRounder;
  uint32_t q = static_cast<uint32_t>(double_bits(rounded) - double_bits(kRounder));
  double rest = s - (rounded - kRounder);
  if (std::fabs(rest) >= 0.5 - 0x1p-32) return false;
  bool carried = q == 1000000;  // rounding carried into the next decade
  *digits = carried ? 100000 : q;
  *exponent = k + (carried ? 1 : 0);
  return true;
}

// The integer and 128-bit tiers. v = m * 2^e with floor(log2 v) = b. False
// when the exact path must decide. Always inlined: both callers are the
// rare path out of line, and a call here costs the report run 0.7% more
// instructions on parse_heavy.
[[gnu::always_inline]] inline bool round_to_six_fast(uint64_t m, int e, int b, uint32_t* digits, int* exponent) {
  int k0 = floor_log10_pow2(b);
  int j = 5 - k0;  // in [kPow10Min, kPow10Max] = [-302, 329] for b in [-1074, 1023]
  if (j >= 0 && j <= 22) {
    // 10^20..10^22 exceed 64 bits: 10^(j-3) then 1000.
    U128 g = static_cast<U128>(m) * kPow10Integer[j > 19 ? j - 3 : j];
    if (j > 19) g *= 1000;
    return round_window(g, -e, 0, k0, digits, exponent);
  }
  const Pow10Entry& p = pow10_entry(j);
  U128 g = static_cast<U128>(m) * p.high + ((static_cast<U128>(m) * p.low) >> 64);
  return round_window(g, -64 - e - pow10_exponent(j), 2, k0, digits, exponent);
}

inline U128 low_bytes(U128 text, int count) {
  return text & ((static_cast<U128>(1) << (8 * count)) - 1);
}

// The text is built in a 128-bit register and stored whole: bytes past the
// length are scratch, which saves a branch on the length per number.
size_t write_general(bool negative, uint32_t digits, int exponent, char* out) {
  // Every digit pair indexes the table: six digits and a three-digit exponent.
  assert(digits >= 100000 && digits <= 999999 && exponent >= -999 && exponent <= 999);
  uint32_t high = digits / 10000;
  uint32_t rest = digits % 10000;
  uint32_t middle = rest / 100;
  uint32_t low = rest % 100;
  // The six digits, first in the low byte.
  uint64_t six = pair_bits(high) | (pair_bits(middle) << 16) | (pair_bits(low) << 32);
  // Trailing zeros of the six digits, from the pair values themselves
  // (selects, not branches): high is at least 10, so it has at most one.
  int zeros = low != 0 ? (low % 10 == 0)
                       : middle != 0 ? 2 + (middle % 10 == 0) : 4 + (high % 10 == 0);
  int significant = 6 - zeros;

  U128 text;
  int length;
  if (exponent >= 0 && exponent < 6) {
    // The digits with a point after the whole part; when nothing follows
    // the point, the length stops before it.
    int whole = exponent + 1;
    uint64_t head = six & ((1ull << (8 * whole)) - 1);
    text = head | (static_cast<uint64_t>('.') << (8 * whole)) | ((six >> (8 * whole)) << (8 * whole + 8));
    length = significant > whole ? significant + 1 : whole;
  } else if (exponent < 0 && exponent >= -4) {
    // "0." and -exponent - 1 zeros, then the digits.
    int lead = 1 - exponent;
    U128 zeros = 0x303030302E30ull;  // "0.0000"
    text = low_bytes(zeros, lead) | (static_cast<U128>(six) << (8 * lead));
    length = lead + significant;
  } else {
    uint64_t mantissa = (six & 0xff) | (static_cast<uint64_t>('.') << 8) | ((six >> 8) << 16);
    length = significant > 1 ? significant + 1 : 1;
    mantissa &= (1ull << (8 * length)) - 1;
    uint32_t magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
    uint64_t tail = static_cast<uint64_t>('E') | (static_cast<uint64_t>(exponent < 0 ? '-' : '+') << 8);
    int tail_length = 4;
    if (magnitude >= 100) {
      tail |= static_cast<uint64_t>('0' + magnitude / 100) << 16;
      magnitude %= 100;
      tail_length = 5;
    }
    tail |= pair_bits(magnitude) << (8 * (tail_length - 2));
    text = mantissa | (static_cast<U128>(tail) << (8 * length));
    length += tail_length;
  }
  // Signs are a coin toss too: shift by 0 or 8 bits rather than branch.
  unsigned sign = negative;
  text = (text << (8 * sign)) | static_cast<U128>(sign * '-');
  length += static_cast<int>(sign);
  memcpy(out, &text, sizeof text);
  return static_cast<size_t>(length);
}

// The length write_general() gives, without the text.
inline size_t general_text_length(bool negative, uint32_t digits, int exponent) {
  // Six significant digits unless the last is a zero (nine in ten).
  int significant = 6;
  if (digits % 10 == 0) {
    for (uint32_t rest = digits / 10; rest % 10 == 0; rest /= 10) significant--;
    significant--;
  }
  int length;
  if (exponent >= 0 && exponent < 6) {
    int whole = exponent + 1;
    length = significant > whole ? significant + 1 : whole;
  } else if (exponent < 0 && exponent >= -4) {
    length = 1 - exponent + significant;
  } else {
    int magnitude = exponent < 0 ? -exponent : exponent;
    length = (significant > 1 ? significant + 1 : 1) + (magnitude >= 100 ? 5 : 4);
  }
  return static_cast<size_t>(length) + (negative ? 1 : 0);
}

size_t copy_text(const char* text, char* out) {
  size_t length = strlen(text);
  memcpy(out, text, length);
  return length;
}

}  // namespace

size_t format_general_exact(double value, char* out) {
  uint32_t digits;
  int exponent;
  round_to_six_exact(std::fabs(value), &digits, &exponent);
  return write_general(std::signbit(value), digits, exponent, out);
}

// What the rest of the range is, for both the text and its length.
enum RestKind { kRestNumber, kRestZero, kRestNan, kRestInfinity };

// Everything but a normal value in the common range, rounded to six
// digits when it is a non-zero number.
static inline RestKind round_rest(double value, uint32_t* digits, int* exponent) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((1ull << 52) - 1);
  if (biased == 0x7ff) return m != 0 ? kRestNan : kRestInfinity;
  int e;
  int b;
  if (biased != 0) {
    m |= 1ull << 52;
    e = biased - 1075;
    b = biased - 1023;
  } else {
    if (m == 0) return kRestZero;
    e = -1074;
    b = 63 - __builtin_clzll(m) - 1074;
  }
  if (!round_to_six_fast(m, e, b, digits, exponent)) {
    round_to_six_exact(std::fabs(value), digits, exponent);
  }
  return kRestNumber;
}

// Out of line, as is the length below, so that the common path needs few
// registers.
[[gnu::noinline]] static size_t format_general_rest(double value, char* out) {
  bool negative = std::signbit(value);
  uint32_t digits;
  int exponent;
  switch (round_rest(value, &digits, &exponent)) {
    case kRestNan:
      return copy_text(negative ? "-NAN" : "+NAN", out);
    case kRestInfinity:
      return copy_text(negative ? "-INF" : "+INF", out);
    case kRestZero:
      return copy_text("0", out);
    case kRestNumber:
      break;
  }
  return write_general(negative, digits, exponent, out);
}

size_t format_general(double value, char* out) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint32_t digits;
  int exponent;
  if (biased != 0 && biased != 0x7ff &&
      round_to_six_double(std::fabs(value), biased - 1023, &digits, &exponent)) {
    return write_general((bits >> 63) != 0, digits, exponent, out);
  }
  return format_general_rest(value, out);
}

[[gnu::noinline]] static size_t general_length_rest(double value) {
  uint32_t digits;
  int exponent;
  switch (round_rest(value, &digits, &exponent)) {
    case kRestNan:
    case kRestInfinity:
      return 4;  // "+NAN", "-NAN", "+INF", "-INF"
    case kRestZero:
      return 1;  // "0"
    case kRestNumber:
      break;
  }
  return general_text_length(std::signbit(value), digits, exponent);
}

size_t general_length(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint32_t digits;
  int exponent;
  if (biased != 0 && biased != 0x7ff &&
      round_to_six_double(std::fabs(value), biased - 1023, &digits, &exponent)) {
    return general_text_length((bits >> 63) != 0, digits, exponent);
  }
  return general_length_rest(value);
}
