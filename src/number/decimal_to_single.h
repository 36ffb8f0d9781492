#ifndef WIREMESH_NUMBER_DECIMAL_TO_SINGLE_H_
#define WIREMESH_NUMBER_DECIMAL_TO_SINGLE_H_

#include <cstdint>
#include <cstring>

#include "number/pow10_table.h"

// A decimal real field to its stored single-precision value: by
// definition decimal_to_extended() then extended_to_single(), with a
// shorter way through double where it gives the same single.

// The double tier, the common case without extended arithmetic. With digits
// below 2^53 and |exp10| <= 22 both operands are exact doubles, so one
// multiply or divide gives d, the exact value x rounded to double: |x - d|
// is at most half of d's last place. Rounding x to single in two steps, through
// extended (the rule) or through d, can differ from rounding it once only
// when the first step lands on a midpoint of two singles. Unless d is such a
// midpoint itself (its 29 bits below a single's are 1 then zeros), every
// midpoint is at least a last place of d from d, so at least half of one
// (2^10 extended last places) from x: extended rounding cannot reach it, d
// is on the same side of it as x, and both ways give d rounded to single.
// Non-zero values here lie between 10^-22 and 2^53 * 10^22 (below 2^127),
// where narrowing is plain rounding. It takes most fields, with no
// extended arithmetic.
inline bool decimal_to_single_double(uint64_t digits, int64_t exp10, double* out) {
  if (digits == 0 || digits >= (1ull << 53) || exp10 < -22 || exp10 > 22) return false;
  double scale = kPow10Double[exp10 < 0 ? -exp10 : exp10];
  double d = exp10 < 0 ? static_cast<double>(digits) / scale : static_cast<double>(digits) * scale;
  uint64_t bits;
  memcpy(&bits, &d, sizeof bits);
  if ((bits & ((1ull << 29) - 1)) == (1ull << 28)) return false;
  *out = d;
  return true;
}

// The fields the double tier leaves: both steps in extended.
float decimal_to_single_extended(bool negative, uint64_t digits, int64_t exp10);

// Both steps together, with the sign applied; digits below 10^19. Inline
// into the reader: it runs for every real field.
[[gnu::always_inline]] inline float decimal_to_single(bool negative, uint64_t digits,
                                                      int64_t exp10) {
  double near;
  if (decimal_to_single_double(digits, exp10, &near)) {
    return static_cast<float>(negative ? -near : near);
  }
  return decimal_to_single_extended(negative, digits, exp10);
}

#endif  // WIREMESH_NUMBER_DECIMAL_TO_SINGLE_H_
