#ifndef WIREMESH_NUMBER_SHORTEST_SINGLE_H_
#define WIREMESH_NUMBER_SHORTEST_SINGLE_H_

#include <cstdint>

// The first stage of the shortest round-trip text of a single-precision
// value: the fewest significant digits that read back as exactly this
// float, the nearest such when there is a choice, a tie going to the even
// one. At most 9 digits.

// The value (10 head + tail) 10^scale: head below 10^8, tail a digit.
// The digits may end in zeros (the text stage drops them while it makes
// the digits' text). They come in two parts so that the text of head,
// known before the last digit is settled, can be made meanwhile.
struct SingleDecimal {
  uint32_t head;
  uint32_t tail;
  int scale;
};

// For any positive finite non-zero float given by its bits (normal or
// subnormal).
SingleDecimal shortest_single_digits(uint32_t bits);

#endif  // WIREMESH_NUMBER_SHORTEST_SINGLE_H_
