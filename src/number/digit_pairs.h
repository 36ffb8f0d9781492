#ifndef WIREMESH_NUMBER_DIGIT_PAIRS_H_
#define WIREMESH_NUMBER_DIGIT_PAIRS_H_

#include <cstdint>
#include <cstring>

// The text of 00 to 99, two bytes each: the formatters turn numbers into
// text two digits at a time.
struct DigitPairs {
  char text[200];
};

constexpr DigitPairs make_digit_pairs() {
  DigitPairs pairs{};
  for (int i = 0; i < 100; i++) {
    pairs.text[2 * i] = static_cast<char>('0' + i / 10);
    pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}

inline constexpr DigitPairs kDigitPairs = make_digit_pairs();

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "text is assembled little-endian");

// The two digits of value (below 100) as the low 16 bits, first digit in the
// low byte. Text is assembled in registers this way and stored once:
// building it with byte stores and reading it back stalls on the store
// buffer.
inline uint64_t pair_bits(uint32_t value) {
  uint16_t pair;
  memcpy(&pair, kDigitPairs.text + 2 * value, 2);
  return pair;
}

#endif  // WIREMESH_NUMBER_DIGIT_PAIRS_H_
