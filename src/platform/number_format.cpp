#include "platform/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/exact_int.h"
#include "platform/exact_paths.h"
#include "platform/pow10_table.h"

// %G with precision 6 picks the digits D (100000 <= D <= 999999) and the
// exponent X so that D * 10^(X-5) is the binary value rounded to six
// significant digits, ties to even.
//
// Fast path. Take v = m * 2^e from the bits (m < 2^53) and b = floor(log2 v).
// With k0 = floor(b log10 2) = (b * 78913) >> 18 (exact for |b| <= 1100),
// 10^k0 <= 2^b <= v < 2^(b+1) < 2 * 10^(k0+1), so s = v * 10^j with
// j = 5 - k0 lies in [1e5, 2e6): if floor(s) < 1e6, D = round(s) and
// X = k0 (D = 1e6 carries to 100000, X = k0 + 1); otherwise D = round(s/10)
// and X = k0 + 1, which then cannot carry (s/10 < 2e5).
//
// s is held as S = s * 2^h, known to be in [G, G + slack) for an integer G:
//  - 0 <= j <= 22 (v from 2^-56 to 2^20, about 1.4e-17 to 1.05e6):
//    G = m * 10^j exactly (below 2^127) and h = -e (33..108), slack 0: the
//    rounding is decided on the exact remainder, exact ties included.
//  - otherwise: 10^j = (T + d) * 2^t with T the 128-bit truncated table
//    entry, 0 <= d < 1. G = floor(m * T / 2^64) and h = -64 - e - t, so
//    S - G = frac(m T / 2^64) + m d / 2^64 < 1 + 2^-11, slack 2. Here h is
//    42..101 (G has 64 to 117 bits and s 17 to 21), so the window is below
//    2^-41 in units of s.
// With q = floor(G / 2^h), f = G - q 2^h and the half point H (2^(h-1) for
// round(s), or 5 * 2^h with f' = (q mod 10) 2^h + f for round(s/10)): if
// f > H every S in the window is above the half point, round up (a window
// that reaches the next integer still rounds to q + 1); if f + slack < H
// every S is below it, round down; otherwise, with slack 0 it is an exact tie
// (to even), with slack 2 the exact path decides. Taking q from G rather
// than S can put s on the wrong side of 1e5 or 1e6 only when s is within
// 2^-41 of it, where f is near 2^h and both sides give the same D and X.
//
// Exact path: v and 10^k as big integers, one division, the remainder
// compared with half the divisor.

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "text is assembled little-endian");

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
  // floor((e-1) * log10(2)), possibly one off either way; corrected below.
  int k = (((binary_exponent - 1) * 78913) >> 18) - 5;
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
// Returns false when the window straddles the half point.
inline bool round_window(U128 g, int h, unsigned slack, int k0, uint32_t* digits,
                         int* exponent) {
  uint64_t q = static_cast<uint64_t>(g >> h);
  U128 fraction = g - (static_cast<U128>(q) << h);
  U128 half;
  if (q < 1000000) {
    half = static_cast<U128>(1) << (h - 1);
    *exponent = k0;
  } else {
    uint64_t tenth = q / 10;
    fraction += static_cast<U128>(q - tenth * 10) << h;
    q = tenth;
    half = static_cast<U128>(5) << h;
    *exponent = k0 + 1;
  }
  if (fraction > half) {
    q++;
  } else if (fraction + slack >= half) {
    if (slack != 0) return false;
    q += q & 1;  // exact tie
  }
  if (q == 1000000) {  // rounding carried into the next decade
    q = 100000;
    ++*exponent;
  }
  *digits = static_cast<uint32_t>(q);
  return true;
}

// v = m * 2^e with floor(log2 v) = b. False when the exact path must decide.
inline bool round_to_six_fast(uint64_t m, int e, int b, uint32_t* digits, int* exponent) {
  int k0 = (b * 78913) >> 18;
  int j = 5 - k0;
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

struct DigitPairs {
  char text[200];
};

constexpr DigitPairs make_digit_pairs() {
  DigitPairs pairs{};
  for (int i = 0; i < 100; i++) {
    pairs.text[2 * i] = static_cast<char>('0' + i / 10);
    pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}

constexpr DigitPairs kDigitPairs = make_digit_pairs();

// Two digits as the low 16 bits, first digit in the low byte (the text is
// assembled in registers, little-endian, and stored once: building it with
// byte stores and reading it back stalls on the store buffer).
inline uint64_t pair_bits(uint32_t value) {
  uint16_t pair;
  memcpy(&pair, kDigitPairs.text + 2 * value, 2);
  return pair;
}

inline U128 low_bytes(U128 text, int count) {
  return count >= 16 ? text : text & ((static_cast<U128>(1) << (8 * count)) - 1);
}

// Stores the first `length` bytes of text (1 to 16), nothing beyond.
inline void store_text(U128 text, size_t length, char* out) {
  if (length >= 8) {
    uint64_t head = static_cast<uint64_t>(text);
    uint64_t tail = static_cast<uint64_t>(text >> (8 * (length - 8)));
    memcpy(out, &head, 8);
    memcpy(out + length - 8, &tail, 8);
  } else if (length >= 4) {
    uint32_t head = static_cast<uint32_t>(text);
    uint32_t tail = static_cast<uint32_t>(text >> (8 * (length - 4)));
    memcpy(out, &head, 4);
    memcpy(out + length - 4, &tail, 4);
  } else {
    for (size_t i = 0; i < length; i++) out[i] = static_cast<char>(text >> (8 * i));
  }
}

size_t write_general(bool negative, uint32_t digits, int exponent, char* out) {
  uint32_t high = digits / 10000;
  uint32_t rest = digits % 10000;
  uint32_t middle = rest / 100;
  uint32_t low = rest % 100;
  // The six digits, first in the low byte.
  uint64_t six = pair_bits(high) | (pair_bits(middle) << 16) | (pair_bits(low) << 32);
  int significant;
  if (low != 0) {
    significant = low % 10 != 0 ? 6 : 5;
  } else if (middle != 0) {
    significant = middle % 10 != 0 ? 4 : 3;
  } else {
    significant = high % 10 != 0 ? 2 : 1;
  }

  U128 text;
  int length;
  if (exponent >= 0 && exponent < 6) {
    int whole = exponent + 1;
    if (significant > whole) {
      uint64_t head = six & ((1ull << (8 * whole)) - 1);
      text = head | (static_cast<uint64_t>('.') << (8 * whole)) |
             ((six >> (8 * whole)) << (8 * whole + 8));
      length = significant + 1;
    } else {
      text = six;
      length = whole;
    }
  } else if (exponent < 0 && exponent >= -4) {
    // "0." and -exponent - 1 zeros, then the digits.
    int lead = 1 - exponent;
    U128 zeros = 0x303030302E30ull;  // "0.0000"
    text = low_bytes(zeros, lead) | (static_cast<U128>(six) << (8 * lead));
    length = lead + significant;
  } else {
    U128 mantissa = six & 0xff;
    length = 1;
    if (significant > 1) {
      mantissa |= (static_cast<U128>('.') << 8) | (static_cast<U128>(six >> 8) << 16);
      length = significant + 1;
      mantissa = low_bytes(mantissa, length);
    }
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
  if (negative) {
    text = (text << 8) | '-';
    length++;
  }
  store_text(text, static_cast<size_t>(length), out);
  return static_cast<size_t>(length);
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

size_t format_general(double value, char* out) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  bool negative = (bits >> 63) != 0;
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((1ull << 52) - 1);
  if (biased == 0x7ff) {
    if (m != 0) return copy_text(negative ? "-NAN" : "+NAN", out);
    return copy_text(negative ? "-INF" : "+INF", out);
  }
  int e;
  int b;
  if (biased != 0) {
    m |= 1ull << 52;
    e = biased - 1075;
    b = biased - 1023;
  } else {
    if (m == 0) return copy_text("0", out);
    e = -1074;
    b = 63 - __builtin_clzll(m) - 1074;
  }
  uint32_t digits;
  int exponent;
  if (!round_to_six_fast(m, e, b, &digits, &exponent)) {
    round_to_six_exact(std::fabs(value), &digits, &exponent);
  }
  return write_general(negative, digits, exponent, out);
}
