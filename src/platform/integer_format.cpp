#include "platform/integer_format.h"

// "00" to "99": two digits per step halves the divisions.
static const char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

size_t format_int16(int16_t value, char* out) {
  char* p = out;
  int wide = value;  // -32768 negates safely in int
  if (wide < 0) *p++ = '-';
  unsigned magnitude = static_cast<unsigned>(wide < 0 ? -wide : wide);
  size_t digits = magnitude < 10 ? 1 : magnitude < 100 ? 2 : magnitude < 1000 ? 3 : magnitude < 10000 ? 4 : 5;
  // Fill from the last digit back, two at a time.
  char* q = p + digits;
  while (magnitude >= 100) {
    q -= 2;
    q[0] = kPairs[2 * (magnitude % 100)];
    q[1] = kPairs[2 * (magnitude % 100) + 1];
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    q[-2] = kPairs[2 * magnitude];
    q[-1] = kPairs[2 * magnitude + 1];
  } else {
    q[-1] = static_cast<char>('0' + magnitude);
  }
  return static_cast<size_t>(p - out) + digits;
}
