#include "number/fixed_text.h"

#include <cstdio>

size_t fixed_text_slow(double value, int decimals, char* out) {
  char text[kFixedTextMax + 1];
  int length = snprintf(text, sizeof text, "%.*f", decimals, value);
  size_t kept = length < 0 ? 0 : static_cast<size_t>(length);
  memcpy(out, text, kept);
  return kept;
}
