#ifndef WIREMESH_NUMBER_POW10_TABLE_H_
#define WIREMESH_NUMBER_POW10_TABLE_H_

#include <cassert>
#include <cstdint>

// Powers of ten truncated to 128 bits, for the fast paths of the number
// conversions. For kPow10Min <= j <= kPow10Max:
//
//   10^j = (T + d) * 2^pow10_exponent(j),  2^127 <= T < 2^128,  0 <= d < 1,
//
// with T = pow10_entry(j) and d == 0 exactly when 0 <= j <= 55 (10^j is
// then 5^j * 2^j with 5^j below 2^128). The range covers every scaling the
// formatter needs for a double (10^-302 to 10^329) and the reader's range.
//
// The table is built at compile time from exact big integers (64-bit limbs,
// carried through unsigned __int128), so there is no start-up cost and
// nothing to get out of order.

// 10^0 to 10^19, every power of ten that fits 64 bits.
constexpr uint64_t kPow10Integer[20] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull,
                                        10000000000000000ull,
                                        100000000000000000ull,
                                        1000000000000000000ull,
                                        10000000000000000000ull};

// 10^0 to 10^22, every power of ten that is an exact double.
constexpr double kPow10Double[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int kPow10Min = -302;
constexpr int kPow10Max = 329;

struct Pow10Entry {
  uint64_t high;
  uint64_t low;
};

// floor(j * log2(10)) - 127 for kPow10Min <= j <= kPow10Max (217706 / 2^16
// is log2(10) to about 2^-17): checked against every entry below.
constexpr int pow10_exponent(int j) { return ((j * 217706) >> 16) - 127; }

namespace pow10_detail {

constexpr int kCount = kPow10Max - kPow10Min + 1;
// Big numbers of up to 15 limbs of 64 bits, least significant first.
constexpr int kLimbs = 15;

struct Table {
  Pow10Entry entry[kCount];
  bool valid;
};

constexpr int bit_length(const uint64_t (&a)[kLimbs]) {
  for (int i = kLimbs - 1; i >= 0; i--) {
    if (a[i] != 0) {
      int bits = 64;
      while ((a[i] >> (bits - 1)) == 0) bits--;
      return i * 64 + bits;
    }
  }
  return 0;
}

// The 64 bits of a from bit `from` up; bits below 0 read as zero.
constexpr uint64_t bits_from(const uint64_t (&a)[kLimbs], int from) {
  if (from <= -64) return 0;
  if (from < 0) return a[0] << -from;
  int word = from / 64, shift = from % 64;
  uint64_t low = a[word] >> shift;
  uint64_t high = 0;
  if (shift != 0 && word + 1 < kLimbs) high = a[word + 1] << (64 - shift);
  return low | high;
}

// The 128 bits of a below bit `top` (truncated).
constexpr Pow10Entry top_bits(const uint64_t (&a)[kLimbs], int top) {
  return Pow10Entry{bits_from(a, top - 64), bits_from(a, top - 128)};
}

constexpr Table make_table() {
  Table t{};
  t.valid = true;
  // Non-negative j: 10^j = 5^j * 2^j, so T is the top 128 bits of 5^j.
  uint64_t five[kLimbs] = {1};
  for (int j = 0; j <= kPow10Max; j++) {
    if (j > 0) {
      unsigned __int128 carry = 0;
      for (int i = 0; i < kLimbs; i++) {
        unsigned __int128 p = static_cast<unsigned __int128>(five[i]) * 5 + carry;
        five[i] = static_cast<uint64_t>(p);
        carry = p >> 64;
      }
      if (carry != 0) t.valid = false;
    }
    int length = bit_length(five);
    t.entry[j - kPow10Min] = top_bits(five, length);
    if (pow10_exponent(j) != j + length - 128) t.valid = false;
  }
  // Negative j = -n: R_n = floor(2^959 / 5^n), by repeated division by 5
  // (floor(floor(a / b) / c) == floor(a / (b c))). The top 128 bits of R_n
  // are floor(2^(959 - L + 128) / 5^n) for L = bit_length(R_n), which is
  // T for 10^-n = 2^(959 - L + 128) / 5^n * 2^(-n - 959 + L - 128).
  uint64_t reciprocal[kLimbs] = {};
  reciprocal[kLimbs - 1] = 1ull << 63;
  for (int n = 1; n <= -kPow10Min; n++) {
    unsigned __int128 remainder = 0;
    for (int i = kLimbs - 1; i >= 0; i--) {
      unsigned __int128 part = (remainder << 64) | reciprocal[i];
      reciprocal[i] = static_cast<uint64_t>(part / 5);
      remainder = part % 5;
    }
    int length = bit_length(reciprocal);
    if (length < 129) t.valid = false;  // must keep more than 128 bits
    t.entry[-n - kPow10Min] = top_bits(reciprocal, length);
    if (pow10_exponent(-n) != -n - 959 + length - 128) t.valid = false;
  }
  return t;
}

inline constexpr Table kTable = make_table();
static_assert(kTable.valid, "power-of-ten table construction");

}  // namespace pow10_detail

inline const Pow10Entry& pow10_entry(int j) {
  assert(j >= kPow10Min && j <= kPow10Max);
  return pow10_detail::kTable.entry[j - kPow10Min];
}

#endif  // WIREMESH_NUMBER_POW10_TABLE_H_
