#include "number/decimal_to_single.h"

#include "number/decimal_to_extended.h"
#include "number/extended.h"
#include "number/extended_to_single.h"

float decimal_to_single_extended(bool negative, uint64_t digits, int64_t exp10) {
  Extended value = decimal_to_extended(digits, exp10);
  return extended_to_single(negative ? ext_neg(value) : value);
}
