#include "number/integer_format.h"

#include <cstring>

size_t format_integer(long long value, char* out) {
  char reversed[kIntegerMax];
  size_t length = 0;
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    reversed[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t used = 0;
  if (value < 0) out[used++] = '-';
  while (length > 0) out[used++] = reversed[--length];
  return used;
}

// Every 16-bit value's text, made once: two of these go into every node
// line and three into every segment line, and consecutive node numbers
// read consecutive entries. Each entry is the text padded to 7 bytes, then
// its length.
static char texts[65536][kInt16Store];
static bool texts_made;

// Out of line, so that the lookup stays a handful of instructions.
[[gnu::noinline, gnu::cold]] static void make_texts() {
  for (int value = -32768; value <= 32767; value++) {
    char* entry = texts[static_cast<uint16_t>(value)];
    size_t length = format_integer(value, entry);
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
