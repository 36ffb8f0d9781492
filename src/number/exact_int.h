#ifndef WIREMESH_NUMBER_EXACT_INT_H_
#define WIREMESH_NUMBER_EXACT_INT_H_

#include <cstdint>

// Fixed-size unsigned integers for the exact paths of the number conversions.
// 48 limbs of 32 bits (1536 bits) hold every quantity they need: the largest
// is a subnormal double's significand times 10^329, about 1150 bits. An
// operation whose result would not fit stops the program rather than drop
// bits.
constexpr int kExactLimbs = 48;

struct ExactInt {
  uint32_t limb[kExactLimbs];  // least significant first
  int size;                    // limbs in use; the top one is non-zero
};

void exact_set(ExactInt* a, uint64_t value);
void exact_mul_small(ExactInt* a, uint32_t factor);
void exact_mul_pow10(ExactInt* a, int power);
void exact_shift_left(ExactInt* a, int bits);
void exact_shift_right1(ExactInt* a);
// -1, 0 or 1 as a < b, a == b, a > b.
int exact_compare(const ExactInt* a, const ExactInt* b);
// a -= b; requires a >= b.
void exact_subtract(ExactInt* a, const ExactInt* b);
int exact_bit_length(const ExactInt* a);
bool exact_bit(const ExactInt* a, int bit);
// True when any bit below `bit` is set.
bool exact_any_below(const ExactInt* a, int bit);
bool exact_is_zero(const ExactInt* a);

// Quotient of num / den when it is known to be below 2^bits (bits <= 127);
// num is left holding the remainder.
unsigned __int128 exact_divide(ExactInt* num, const ExactInt* den, int bits);

#endif  // WIREMESH_NUMBER_EXACT_INT_H_
