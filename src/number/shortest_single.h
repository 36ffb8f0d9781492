#ifndef WIREMESH_NUMBER_SHORTEST_SINGLE_H_
#define WIREMESH_NUMBER_SHORTEST_SINGLE_H_

#include <cstdint>

// The first stage of the shortest round-trip text of a single-precision
// value: the fewest significant digits that read back as exactly this
// float, the nearest such when there is a choice, a tie going to the even
// one. At most 9 digits.

// The value digits * 10^scale. digits is below 10^9 and may end in zeros
// (the text stage drops them while it makes the digits' text).
struct SingleDecimal {
  uint32_t digits;
  int scale;
};

// For any positive finite non-zero float given by its bits (normal or
// subnormal).
SingleDecimal shortest_single_digits(uint32_t bits);

#endif  // WIREMESH_NUMBER_SHORTEST_SINGLE_H_
