#ifndef WIREMESH_NUMBER_LOG_ESTIMATES_H_
#define WIREMESH_NUMBER_LOG_ESTIMATES_H_

#include <cstdint>

// floor(b * log10(2)) for -1650 <= b <= 1650, the largest k with 10^k <= 2^b:
// 78913 / 2^18 is log10(2) to about 2^-24, close enough over that range
// (b = 1651 is the first where it is not). Checked below against exact
// powers of ten over the whole range. The right shift of a negative product
// rounds toward minus infinity, as floor needs (gcc and clang shift
// arithmetically).
constexpr int kFloorLog10Pow2Limit = 1650;
constexpr int floor_log10_pow2(int b) { return (b * 78913) >> 18; }

namespace log_estimates_detail {

// Enough 64-bit limbs for 5^k with 10^k near 2^1650 (k <= 497, 1154 bits).
constexpr int kLimbs = 19;
constexpr int kPowers = 500;

struct Log2Pow10 {
  // floor(j * log2(10)) for 0 <= j < kPowers, exactly: 10^j = 5^j * 2^j
  // has j + bit_length(5^j) bits.
  int floor_log2[kPowers];
};

constexpr Log2Pow10 make_log2_pow10() {
  Log2Pow10 t{};
  uint64_t five[kLimbs] = {1};
  for (int j = 0; j < kPowers; j++) {
    if (j > 0) {
      unsigned __int128 carry = 0;
      for (int i = 0; i < kLimbs; i++) {
        unsigned __int128 p = static_cast<unsigned __int128>(five[i]) * 5 + carry;
        five[i] = static_cast<uint64_t>(p);
        carry = p >> 64;
      }
    }
    int top = kLimbs - 1;
    while (five[top] == 0) top--;
    int bits = 64;
    while ((five[top] >> (bits - 1)) == 0) bits--;
    t.floor_log2[j] = j + top * 64 + bits - 1;
  }
  return t;
}

constexpr Log2Pow10 kLog2Pow10 = make_log2_pow10();

// floor(j * log2(10)) for any |j| < kPowers. For j >= 1, j * log2(10) is
// irrational, so floor(-x) = -floor(x) - 1.
constexpr int floor_log2_pow10(int j) {
  return j >= 0 ? kLog2Pow10.floor_log2[j] : -kLog2Pow10.floor_log2[-j] - 1;
}

// 10^k <= 2^b < 10^(k+1) for k = floor_log10_pow2(b). For j != 0, j log2(10)
// is irrational, so j log2(10) <= b exactly when floor(j log2(10)) < b, and
// b < j log2(10) exactly when b <= floor(j log2(10)).
constexpr bool brackets(int b) {
  int k = floor_log10_pow2(b);
  if (k - 1 <= -kPowers || k + 1 >= kPowers) return false;
  bool low = k == 0 ? b >= 0 : floor_log2_pow10(k) < b;
  bool high = k + 1 == 0 ? b < 0 : b <= floor_log2_pow10(k + 1);
  return low && high;
}

constexpr bool check_range() {
  for (int b = -kFloorLog10Pow2Limit; b <= kFloorLog10Pow2Limit; b++) {
    if (!brackets(b)) return false;
  }
  return true;
}

static_assert(check_range(), "floor_log10_pow2 over its stated range");
static_assert(!brackets(kFloorLog10Pow2Limit + 1), "the stated range is the whole range");

}  // namespace log_estimates_detail

#endif  // WIREMESH_NUMBER_LOG_ESTIMATES_H_
