#include "number/decimal_count.h"

#include <cstring>

// The word of the low digits of value (below 10^7), length of them, zeros
// in front when it is more than value has.
static uint64_t low_word(uint64_t value, uint64_t length) {
  uint64_t word = 0;
  for (uint64_t i = 0; i < length; i++) {
    word |= (246 + value % 10) << (8 * i);
    value /= 10;
  }
  return word;
}

void count_set(DecimalCount& count, uint64_t value) {
  count.value = value;
  memset(count.high, 0, sizeof count.high);
  if (value < kCountLowLimit) {
    count.high_length = 0;
    count.low_length = 1;
    for (uint64_t power = 10; power <= value; power *= 10) count.low_length++;
  } else {
    count.high_length = format_unsigned(value / kCountLowLimit, count.high);
    count.low_length = kCountLowDigits;
  }
  count.low = low_word(value % kCountLowLimit, count.low_length);
}

DecimalCount count_carry(DecimalCount count, uint64_t next) {
  if (count.low_length < kCountLowDigits) {
    // All nines below the bound: one digit more, a 1.
    count.low = next + (0xf6ull << (8 * count.low_length));
    count.low_length++;
    return count;
  }
  // Seven nines: they are zeros again (the carry out of the top digit
  // cleared), and the digits before them one more.
  count.low = next & ~(0xffull << (8 * kCountLowDigits));
  uint64_t i = count.high_length;
  while (i > 0 && count.high[i - 1] == '9') count.high[--i] = '0';
  if (i > 0) {
    count.high[i - 1]++;
    return count;
  }
  // None, or all nines: one digit more in front.
  memmove(count.high + 1, count.high, count.high_length);
  count.high[0] = '1';
  count.high_length++;
  return count;
}
