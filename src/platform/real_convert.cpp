#include "platform/real_convert.h"

#include <cmath>

#include "platform/exact_int.h"

// Powers of ten up to 10^27 are exact in the 64-bit significand (5^27 is
// below 2^63), so a product or quotient with one of them is correctly
// rounded by the hardware in a single step.
constexpr int kExactPow10Max = 27;

static const long double kPow10[kExactPow10Max + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

static int decimal_length(uint64_t digits) {
  int length = 0;
  for (; digits != 0; digits /= 10) length++;
  return length;
}

// Rounds a 64-bit significand with its round and sticky bits, ties to even,
// and scales it by 2^shift.
static long double round_significand(uint64_t top, bool round_bit, bool sticky, int shift) {
  if (round_bit && (sticky || (top & 1) != 0)) {
    top++;
    if (top == 0) {  // carried out of 64 bits
      top = 1ull << 63;
      shift++;
    }
  }
  return std::ldexp(static_cast<long double>(top), shift);
}

static long double scale_up_exact(uint64_t digits, int power) {
  ExactInt value;
  exact_set(&value, digits);
  exact_mul_pow10(&value, power);
  int length = exact_bit_length(&value);
  int drop = length - 64;
  if (drop < 0) drop = 0;
  uint64_t top = 0;
  for (int bit = length - 1; bit >= drop; bit--) top = (top << 1) | (exact_bit(&value, bit) ? 1 : 0);
  if (drop == 0) return static_cast<long double>(top);
  return round_significand(top, exact_bit(&value, drop - 1), exact_any_below(&value, drop - 1), drop);
}

static long double scale_down_exact(uint64_t digits, int power) {
  ExactInt numerator;
  ExactInt denominator;
  exact_set(&numerator, digits);
  exact_set(&denominator, 1);
  exact_mul_pow10(&denominator, power);
  // Scale the numerator so that the quotient has 65 or 66 bits: 64 for the
  // significand, at least one more for rounding, the remainder for sticky.
  int shift = 65 + exact_bit_length(&denominator) - exact_bit_length(&numerator);
  exact_shift_left(&numerator, shift);
  unsigned __int128 quotient = exact_divide(&numerator, &denominator, 67);
  bool sticky = !exact_is_zero(&numerator);
  int extra = 1;
  if ((quotient >> 65) != 0) extra = 2;
  uint64_t top = static_cast<uint64_t>(quotient >> extra);
  bool round_bit = ((quotient >> (extra - 1)) & 1) != 0;
  if (extra == 2 && (quotient & 1) != 0) sticky = true;
  return round_significand(top, round_bit, sticky, extra - shift);
}

long double decimal_to_extended(uint64_t digits, int64_t exp10) {
  if (digits == 0) return 0.0L;
  int length = decimal_length(digits);
  // Out of reach of a finite, non-zero single: no exact work needed.
  // (Compared without adding to exp10, which may be any int64_t.)
  if (exp10 >= 40 - length) return HUGE_VALL;
  if (exp10 <= -40 - length) return 0.0L;
  int power = static_cast<int>(exp10);
  if (power >= 0 && power <= kExactPow10Max) {
    return static_cast<long double>(digits) * kPow10[power];
  }
  if (power < 0 && -power <= kExactPow10Max) {
    return static_cast<long double>(digits) / kPow10[-power];
  }
  return power > 0 ? scale_up_exact(digits, power) : scale_down_exact(digits, -power);
}

float extended_to_single(long double value) {
  long double magnitude = std::fabs(value);
  if (std::isnan(value)) return static_cast<float>(value);
  if (magnitude >= 0x1p128L) return std::signbit(value) ? -HUGE_VALF : HUGE_VALF;
  if (magnitude >= 0x1p127L) {
    // The top binade is truncated to its 24-bit grid rather than rounded,
    // so it stays finite.
    float kept = static_cast<float>(std::ldexp(std::floor(std::ldexp(magnitude, -104)), 104));
    return std::signbit(value) ? -kept : kept;
  }
  if (magnitude != 0 && magnitude < 0x1p-126L) return std::signbit(value) ? -0.0f : 0.0f;
  return static_cast<float>(value);
}

float decimal_to_single(bool negative, uint64_t digits, int64_t exp10) {
  long double value = decimal_to_extended(digits, exp10);
  return extended_to_single(negative ? -value : value);
}
