#include "platform/integer_format.h"

#include <cstring>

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
    int wide = value;  // -32768 negates safely in int
    unsigned magnitude = static_cast<unsigned>(wide < 0 ? -wide : wide);
    char digits[kInt16Max];
    size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    size_t length = 0;
    if (wide < 0) entry[length++] = '-';
    while (count > 0) entry[length++] = digits[--count];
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
