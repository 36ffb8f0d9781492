#include "number/exact_int.h"

#include "number/require.h"

// Every operation checks that its result fits kExactLimbs: these are the
// slow paths, where a check costs nothing, and a dropped limb would give a
// wrong digit rather than a crash.

static void trim(ExactInt* a) {
  while (a->size > 0 && a->limb[a->size - 1] == 0) a->size--;
}

void exact_set(ExactInt* a, uint64_t value) {
  a->limb[0] = static_cast<uint32_t>(value);
  a->limb[1] = static_cast<uint32_t>(value >> 32);
  a->size = 2;
  trim(a);
}

void exact_mul_small(ExactInt* a, uint32_t factor) {
  uint64_t carry = 0;
  for (int i = 0; i < a->size; i++) {
    uint64_t product = static_cast<uint64_t>(a->limb[i]) * factor + carry;
    a->limb[i] = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) {
    WIREMESH_REQUIRE(a->size < kExactLimbs);
    a->limb[a->size++] = static_cast<uint32_t>(carry);
  }
  trim(a);
}

void exact_mul_pow10(ExactInt* a, int power) {
  for (; power >= 9; power -= 9) exact_mul_small(a, 1000000000u);
  static const uint32_t kSmall[9] = {1,      10,      100,      1000,     10000,
                                     100000, 1000000, 10000000, 100000000};
  if (power > 0) exact_mul_small(a, kSmall[power]);
}

void exact_shift_left(ExactInt* a, int bits) {
  WIREMESH_REQUIRE(bits >= 0);
  if (a->size == 0) return;
  WIREMESH_REQUIRE(exact_bit_length(a) + bits <= 32 * kExactLimbs);
  int words = bits / 32;
  int rest = bits % 32;
  int size = a->size + words + 1;
  // The extra top limb is zero when the shifted value needs no more.
  if (size > kExactLimbs) size = kExactLimbs;
  for (int i = size - 1; i >= 0; i--) {
    int from = i - words;
    uint64_t high = from >= 0 && from < a->size ? a->limb[from] : 0;
    uint64_t low = from - 1 >= 0 && from - 1 < a->size ? a->limb[from - 1] : 0;
    uint64_t pair = (high << 32) | low;
    a->limb[i] = static_cast<uint32_t>(pair >> (32 - rest));
  }
  a->size = size;
  trim(a);
}

void exact_shift_right1(ExactInt* a) {
  for (int i = 0; i < a->size; i++) {
    uint32_t next = i + 1 < a->size ? a->limb[i + 1] : 0;
    a->limb[i] = (a->limb[i] >> 1) | (next << 31);
  }
  trim(a);
}

int exact_compare(const ExactInt* a, const ExactInt* b) {
  if (a->size != b->size) return a->size < b->size ? -1 : 1;
  for (int i = a->size - 1; i >= 0; i--) {
    if (a->limb[i] != b->limb[i]) return a->limb[i] < b->limb[i] ? -1 : 1;
  }
  return 0;
}

void exact_subtract(ExactInt* a, const ExactInt* b) {
  int64_t borrow = 0;
  for (int i = 0; i < a->size; i++) {
    int64_t difference = static_cast<int64_t>(a->limb[i]) - (i < b->size ? b->limb[i] : 0) - borrow;
    borrow = difference < 0;
    a->limb[i] = static_cast<uint32_t>(difference);
  }
  WIREMESH_REQUIRE(borrow == 0 && b->size <= a->size);  // a >= b
  trim(a);
}

int exact_bit_length(const ExactInt* a) {
  if (a->size == 0) return 0;
  return (a->size - 1) * 32 + (32 - __builtin_clz(a->limb[a->size - 1]));
}

bool exact_bit(const ExactInt* a, int bit) {
  int word = bit / 32;
  return word < a->size && ((a->limb[word] >> (bit % 32)) & 1) != 0;
}

bool exact_any_below(const ExactInt* a, int bit) {
  int word = bit / 32;
  for (int i = 0; i < word && i < a->size; i++) {
    if (a->limb[i] != 0) return true;
  }
  if (word < a->size && bit % 32 != 0) {
    return (a->limb[word] & ((1u << (bit % 32)) - 1)) != 0;
  }
  return false;
}

bool exact_is_zero(const ExactInt* a) { return a->size == 0; }

unsigned __int128 exact_divide(ExactInt* num, const ExactInt* den, int bits) {
  // Schoolbook binary division: the quotients wanted here are short.
  WIREMESH_REQUIRE(bits >= 1 && bits <= 127 && !exact_is_zero(den));
  ExactInt shifted = *den;
  exact_shift_left(&shifted, bits - 1);
  unsigned __int128 quotient = 0;
  for (int bit = bits - 1; bit >= 0; bit--) {
    if (exact_compare(num, &shifted) >= 0) {
      exact_subtract(num, &shifted);
      quotient |= static_cast<unsigned __int128>(1) << bit;
    }
    exact_shift_right1(&shifted);
  }
  // The quotient was below 2^bits: what is left is below the divisor.
  WIREMESH_REQUIRE(exact_compare(num, den) < 0);
  return quotient;
}
