#include "number/integer_format.h"

#include <cstdint>
#include <cstring>

#include "number/digit_pairs.h"
#include "number/pow10_table.h"

// The digits are counted first (the bit length times 1233 / 2^12, a
// little over log10(2), is the count or one less), then written from the
// last, two at a time.
size_t format_unsigned(unsigned long long value, char* out) {
  unsigned long long odd = value | 1;  // the same count, and 1 for 0
  int estimate = ((64 - __builtin_clzll(odd)) * 1233) >> 12;
  size_t length = static_cast<size_t>(estimate) + (odd >= kPow10Integer[estimate]);
  char* p = out + length;
  while (value >= 100) {
    p -= 2;
    memcpy(p, kDigitPairs.text + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    memcpy(p - 2, kDigitPairs.text + 2 * value, 2);
  } else {
    p[-1] = static_cast<char>('0' + value);
  }
  return length;
}

size_t format_integer(long long value, char* out) {
  if (value >= 0) return format_unsigned(static_cast<unsigned long long>(value), out);
  out[0] = '-';
  return 1 + format_unsigned(0ull - static_cast<unsigned long long>(value), out + 1);
}

// Every 16-bit value's text, in a table built at compile time: two of
// these go into every node line and three into every segment line, and
// consecutive node numbers read consecutive entries, so a lookup (one load)
// beats converting each number from the digit pairs. Each entry is the
// text, first byte lowest, padded to 7 bytes, with its length in the top
// byte; the table is read-only data, so a run pays nothing to make it and
// touches only the pages its numbers use.
struct Int16Texts {
  uint64_t entry[65536];  // at the value's 16 bits
};

// The text and length of value, in the entry's layout. Kept to plain
// arithmetic so that it runs at compile time.
constexpr uint64_t int16_entry(int value) {
  unsigned negative = value < 0 ? 1 : 0;
  uint32_t magnitude = static_cast<uint32_t>(negative != 0 ? -value : value);
  unsigned length = 1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000) +
                    (magnitude >= 10000);
  uint64_t text = 0;
  for (unsigned i = 0; i < length; i++) {  // the last digit goes highest
    text |= static_cast<uint64_t>('0' + magnitude % 10) << (8 * (length - 1 - i));
    magnitude /= 10;
  }
  text = (text << (8 * negative)) | (negative * static_cast<uint64_t>('-'));
  return text | (static_cast<uint64_t>(length + negative) << (8 * (kInt16Store - 1)));
}

constexpr Int16Texts make_int16_texts() {
  Int16Texts texts{};
  for (int value = -32768; value <= 32767; value++) {
    texts.entry[static_cast<uint16_t>(value)] = int16_entry(value);
  }
  return texts;
}

static constexpr Int16Texts kInt16Texts = make_int16_texts();

static_assert(kInt16Store == sizeof(uint64_t), "an entry is one word");
static_assert(int16_entry(0) == (0x30ull | 1ull << 56), "0");
static_assert(int16_entry(-32768) == (0x3836373233ull << 8 | '-' | 6ull << 56), "-32768");

size_t format_int16(int16_t value, char* out) {
  uint64_t entry = kInt16Texts.entry[static_cast<uint16_t>(value)];
  memcpy(out, &entry, kInt16Store);
  return static_cast<size_t>(entry >> (8 * (kInt16Store - 1)));
}

size_t int16_length(int16_t value) {
  // The length byte alone.
  unsigned char length;
  memcpy(&length, reinterpret_cast<const char*>(&kInt16Texts.entry[static_cast<uint16_t>(value)]) + kInt16Store - 1,
         1);
  return length;
}
