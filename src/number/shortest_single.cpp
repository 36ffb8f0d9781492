#include "number/shortest_single.h"

#include "number/log_estimates.h"
#include "number/pow10_table.h"

// Two methods. Every significand but 2^23 takes the main path below
// (after Jeon's Dragonbox), one 64-bit product per float. A significand
// 2^23 above the least exponent, whose interval is lopsided (the next
// smaller float is half as far), takes the interval method (after
// Giulietti's Schubfach) with a 24-bit significand: v = c 2^q,
// k = floor(q log10(2)), and the value and the ends of the interval that
// reads back as v, scaled by 10^-k and rounded
// to odd in units of 1/4. The interval is then 10^-k 2^q wide in units of
// 1, which lies in [1, 10): at most one multiple of ten lies in it, and
// s = floor(v 10^-k) or s + 1 does, so the candidates are the multiple of
// ten below s, the one above, s and s + 1. The lopsided interval is only
// three quarters as wide: when that is less than 1 and none of the four
// lies in it, the same is done one digit further, at 10^-(k-1), where the
// interval is 7.5 to 10 wide.
//
// Both scale by 64-bit powers of ten rounded up (exact where 10^-k is,
// k <= 0), one 64 by 64-bit product per scaled value: the scaled value is
// the product's top word, and whether it is whole (or its rounding to odd)
// is read from the next 32 bits only, below which the power's error
// (under 2^-62 relative, over scaled values below 2^35) lies, so that an
// exact integer comes out exact. That this decides every float as the
// exact values would is not argued here but checked: every one of the
// 2^32 bit patterns against strtof, by
// tests/differential/single_shortest_exhaustive.

namespace {

// A float's exponents q run from -149 to 104; k and k - 1 must have their
// powers in the table, and the shift h must keep (4c + 2) 2^h below 2^63.
constexpr int kSingleQMin = -149;
constexpr int kSingleQMax = 104;

constexpr int single_shift(int q, int k) { return q + pow10_exponent(-k) + 127 + 2; }

constexpr bool single_ranges_hold() {
  for (int q = kSingleQMin; q <= kSingleQMax; q++) {
    for (int k = floor_log10_pow2(q) - 1; k <= floor_log10_pow2(q); k++) {
      if (-k < kPow10Min || -k > kPow10Max) return false;
      int h = single_shift(q, k);
      if (h < 0 || h > 36) return false;
    }
  }
  return true;
}
static_assert(single_ranges_hold(), "single interval method: table and shift ranges");

// g for 10^-k: the top 63 bits of the table's T (the 128-bit 10^-k 2^r),
// plus one unless T and the rest below it (d) are zero there.
constexpr uint64_t single_scale(int k) {
  const Pow10Entry& entry = pow10_detail::kTable.entry[-k - kPow10Min];
  bool exact = -k >= 0 && -k <= 55 && (entry.high & 1) == 0 && entry.low == 0;
  return (entry.high >> 1) + (exact ? 0 : 1);
}

// Per biased exponent (0, the subnormals, to 254): q, k, g and h, so that
// a float's scaling is one load.
struct SingleScaling {
  uint64_t g;
  int16_t q;
  int8_t k;
  int8_t h;
};

struct SingleScalings {
  SingleScaling at[255];
};

constexpr SingleScalings make_single_scalings() {
  SingleScalings scalings{};
  for (int biased = 0; biased < 255; biased++) {
    int q = biased == 0 ? kSingleQMin : biased - 150;
    int k = floor_log10_pow2(q);
    scalings.at[biased] = SingleScaling{single_scale(k), static_cast<int16_t>(q),
                                        static_cast<int8_t>(k),
                                        static_cast<int8_t>(single_shift(q, k))};
  }
  return scalings;
}

constexpr SingleScalings kSingleScalings = make_single_scalings();

// floor(g cp / 2^64) rounded to odd, from the 32 bits below it.
inline uint64_t round_to_odd_64(uint64_t g, uint64_t cp) {
  unsigned __int128 product = static_cast<unsigned __int128>(g) * cp;
  return static_cast<uint64_t>(product >> 64) | (static_cast<uint64_t>(product) >> 32 != 0);
}

// The chosen candidate at 10^-k (scaling g, shift h), or 0 when none lies
// in the interval. lower is how far below cb the interval's low end lies
// (2, or 1 below a power of two).
inline uint64_t candidate(uint64_t c, uint64_t lower, uint64_t g, int h) {
  uint64_t out = c & 1;  // the interval's ends read back as v for c even
  uint64_t cb = c << 2;
  uint64_t vb = round_to_odd_64(g, cb << h);
  uint64_t vbl = round_to_odd_64(g, (cb - lower) << h);
  uint64_t vbr = round_to_odd_64(g, (cb + 2) << h);
  uint64_t s = vb >> 2;
  uint64_t sp10 = s / 10 * 10;
  // x is in when low <= 4x <= high. The interval's low end is above 0, so
  // vbl is at least 1 and 0 is never in. The choice is made in
  // arithmetic, not branches (which the compiler makes of selects): which
  // candidate wins is a coin toss from one coordinate to the next.
  uint64_t low = vbl + out;
  uint64_t high = vbr - out;
  uint64_t upin = low <= sp10 << 2;
  uint64_t wpin = (sp10 << 2) + 40 <= high;
  uint64_t uin = low <= s << 2;
  uint64_t win = (s << 2) + 4 <= high;
  // Both s and t = s + 1 in: the nearer, the even one on a tie (vb is
  // 4 v 10^-k to odd, so its low two bits are v's distance above s).
  uint64_t s_nearer = (vb & 3) + (s & 1) <= 2;
  // s = t - 1 when s alone is in or is the nearer; 0 when neither is.
  uint64_t chosen = (s + 1 - (uin & ((win ^ 1) | s_nearer))) & (0 - (uin | win));
  // A multiple of ten in (at most one is: the interval is under 10
  // wide): it, having the fewer digits.
  uint64_t ten = sp10 + 10 - 10 * upin;
  uint64_t one_ten = 0 - (upin | wpin);
  return (ten & one_ten) | (chosen & ~one_ten);
}

// The main path, for a significand other than 2^23 (after Jeon's
// Dragonbox, which needs one product where the interval method needs
// three). With K = floor(q log10(2)) - 1 the interval that reads back as
// v, scaled by 10^-K, is delta = 2^q 10^-K wide, in [10, 100). phi is
// 10^-K 2^(63 - floor(-K log2(10))) rounded up to 64 bits (exact where
// 10^-K is), and beta = q + floor(-K log2(10)) (3 to 6), so that the scaled
// upper end is z = (2c + 1) 2^beta phi / 2^64 and floor(delta) is
// phi >> (63 - beta). Of z's product only the top word and the 32 bits
// below it are read, as in the interval method.
//  - s = floor(z / 100), r = floor(z) - 100 s: 100 s is the only multiple
//    of 100 that can be in (delta < 100). It is in when r < floor(delta)
//    (unless it is the excluded upper end itself), or when r equals it and
//    the scaled lower end is below 100 s (the parity of its floor says) or
//    on it and included. Then the digits are s, at 10^(K+2).
//  - Otherwise a multiple of ten is in (delta >= 10) and the one nearest
//    the scaled value y = z - delta / 2 is: floor((y + 5) / 10) from the
//    integers r and floor(delta) / 2, which is right unless that division
//    was exact; then the parity of floor(y) tells whether it is one too
//    high, and an integer y is a tie, to the even one. The digits are at
//    10^(K+1).
struct SingleNearest {
  uint64_t phi;
  int8_t K;
  int8_t beta;
};

struct SingleNearests {
  SingleNearest at[255];
};

constexpr SingleNearests make_single_nearests() {
  SingleNearests table{};
  for (int biased = 0; biased < 255; biased++) {
    int q = biased == 0 ? kSingleQMin : biased - 150;
    int K = floor_log10_pow2(q) - 1;
    const Pow10Entry& entry = pow10_detail::kTable.entry[-K - kPow10Min];
    bool exact = -K >= 0 && -K <= 55 && entry.low == 0;
    // pow10_exponent(j) is floor(j log2(10)) - 127.
    int beta = q + pow10_exponent(-K) + 127;
    table.at[biased] = SingleNearest{entry.high + (exact ? 0 : 1), static_cast<int8_t>(K),
                                     static_cast<int8_t>(beta)};
  }
  return table;
}

constexpr SingleNearests kSingleNearests = make_single_nearests();

constexpr bool single_nearests_hold() {
  for (int biased = 0; biased < 255; biased++) {
    int beta = kSingleNearests.at[biased].beta;
    if (beta < 3 || beta > 6) return false;
  }
  return true;
}
static_assert(single_nearests_hold(), "(2c + 1) 2^beta fits 32 bits");

// Bit 0 of floor(m phi 2^beta / 2^64) and whether that is exact (the 32
// bits below it zero), from the product's low word.
struct SingleFloorBit {
  bool odd;
  bool whole;
};

inline SingleFloorBit floor_bit(uint64_t m, uint64_t phi, int beta) {
  uint64_t low = m * phi;
  return SingleFloorBit{((low >> (64 - beta)) & 1) != 0,
                        static_cast<uint32_t>(low >> (32 - beta)) == 0};
}

// n / 10 for n below 2^14 (n * 6554 >> 16), and whether 10 divides n (the
// low 16 bits of the product below 6554): checked below up to 200, past
// the dist of the main path (at most 105).
constexpr bool divisions_by_ten_hold() {
  for (uint32_t n = 0; n <= 200; n++) {
    uint32_t product = n * 6554;
    if ((product >> 16) != n / 10 || ((product & 0xffff) < 6554) != (n % 10 == 0)) return false;
  }
  return true;
}
static_assert(divisions_by_ten_hold(), "the division by 10 of the main path");

}  // namespace

SingleDecimal shortest_single_digits(uint32_t bits) {
  int biased = static_cast<int>(bits >> 23);
  uint32_t fraction = bits & ((1u << 23) - 1);
  uint32_t c = fraction | static_cast<uint32_t>(biased != 0) << 23;
  if (__builtin_expect(fraction == 0 && biased > 1, 0)) {
    // Below a power of two: the next smaller float is half as far, and
    // the interval method takes it.
    const SingleScaling& scaling = kSingleScalings.at[biased];
    int k = scaling.k;
    uint64_t digits = candidate(c, 1, scaling.g, scaling.h);
    if (digits == 0) {
      k--;
      digits = candidate(c, 1, single_scale(k), single_shift(scaling.q, k));
    }
    // At 10^-(k-1), s < 100 c = 100 2^23 < 10^9.
    uint32_t n = static_cast<uint32_t>(digits);
    return SingleDecimal{n / 10, n % 10, k};
  }
  const SingleNearest& nearest = kSingleNearests.at[biased];
  uint64_t phi = nearest.phi;
  int beta = nearest.beta;
  bool ends_in = (c & 1) == 0;  // a reader takes the ends for c even
  uint32_t two_c = c << 1;
  unsigned __int128 product = static_cast<unsigned __int128>(static_cast<uint64_t>(two_c | 1) << beta) * phi;
  uint32_t z = static_cast<uint32_t>(product >> 64);  // below 2^24 100
  bool z_whole = static_cast<uint32_t>(static_cast<uint64_t>(product) >> 32) == 0;
  uint32_t delta = static_cast<uint32_t>(phi >> (63 - beta));
  uint32_t s = z / 100;
  uint32_t r = z - 100 * s;
  // Whether 100 s is in decides half the values either way: it is taken
  // by a mask, not a branch; the rare cases branch.
  if (__builtin_expect(r == delta, 0)) {
    SingleFloorBit low = floor_bit(two_c - 1, phi, beta);
    if (low.odd || (low.whole && ends_in)) return SingleDecimal{s, 0, nearest.K + 1};
  } else if (__builtin_expect((r | !z_whole | ends_in) == 0, 0)) {
    // 100 s is the upper end, which is out.
    s--;
    r = 100;
  }
  uint32_t hundred = r < delta;
  uint32_t dist = r - delta / 2 + 5;  // wraps when 100 s is in; then unused
  bool y_odd_if_dist = ((dist ^ 5) & 1) != 0;  // floor(y)'s parity if floor(y + 5) is 100 s + dist
  uint32_t product_10 = dist * 6554;
  bool divisible = (product_10 & 0xffff) < 6554;
  // The last digit, 10 s + tail at 10^(K+1); 0 when 100 s is in.
  uint32_t tail = product_10 >> 16;
  if (divisible && !hundred) {
    SingleFloorBit y = floor_bit(two_c, phi, beta);
    if (y.odd != y_odd_if_dist) {
      tail--;
    } else if (y.whole && (tail & 1) != 0) {
      tail--;  // a tie, to even (10 s is even)
    }
  }
  tail &= hundred - 1;
  if (__builtin_expect(tail > 9, 0)) {
    // 10 or one below 0: a carry into s or a borrow from it.
    s += tail == 10 ? 1 : -1;
    tail = tail == 10 ? 0 : 9;
  }
  return SingleDecimal{s, tail, nearest.K + 1};
}
