#include "number/integer_format.h"

#include <cstring>

#include "number/digit_pairs.h"

size_t format_unsigned(unsigned long long value, char* out) {
  char reversed[kIntegerMax];
  size_t length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (size_t i = 0; i < length; i++) out[i] = reversed[length - 1 - i];
  return length;
}

size_t format_integer(long long value, char* out) {
  if (value >= 0) return format_unsigned(static_cast<unsigned long long>(value), out);
  out[0] = '-';
  return 1 + format_unsigned(0ull - static_cast<unsigned long long>(value), out + 1);
}

// Every 16-bit value's text, made once: two of these go into every node
// line and three into every segment line, and consecutive node numbers
// read consecutive entries. Each entry is the text padded to 7 bytes, then
// its length. Measured against converting every number from the digit
// pairs (as the entries are made), whole-process CPU time, median of five,
// report to /dev/null: repeat_32768 (3 million node lines) 0.25 s against
// 0.38 s, short_wires 0.42 s against 0.45 s; on the same workloads the
// conversion runs 92% and 35% more instructions. Making the table costs
// about 3.5 million instructions (a millisecond) once per run.
static char texts[65536][kInt16Store];
static bool texts_made;

// value's text from its digit pairs, '-' first when negative.
static size_t int16_text(int value, char* out) {
  unsigned negative = value < 0;
  uint32_t magnitude = static_cast<uint32_t>(negative ? -value : value);
  uint32_t rest = magnitude % 10000;
  // The five digits, leading zeros included, first in the low byte.
  uint64_t five = static_cast<uint64_t>('0' + magnitude / 10000) | (pair_bits(rest / 100) << 8) |
                  (pair_bits(rest % 100) << 24);
  unsigned length = 1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000) +
                    (magnitude >= 10000);
  uint64_t text = five >> (8 * (5 - length));
  text = (text << (8 * negative)) | (negative * static_cast<uint64_t>('-'));
  memcpy(out, &text, kInt16Store);
  return length + negative;
}

// Out of line, so that the lookup stays a handful of instructions.
[[gnu::noinline, gnu::cold]] static void make_texts() {
  for (int value = -32768; value <= 32767; value++) {
    char* entry = texts[static_cast<uint16_t>(value)];
    size_t length = int16_text(value, entry);
    entry[kInt16Store - 1] = static_cast<char>(length);
  }
  texts_made = true;
}

size_t format_int16(int16_t value, char* out) {
  if (!texts_made) make_texts();
  const char* entry = texts[static_cast<uint16_t>(value)];
  memcpy(out, entry, kInt16Store);
  return static_cast<size_t>(entry[kInt16Store - 1]);
}

size_t int16_length(int16_t value) {
  if (!texts_made) make_texts();
  return static_cast<size_t>(texts[static_cast<uint16_t>(value)][kInt16Store - 1]);
}
