#include "number/shortest_format.h"

#include <charconv>

size_t format_shortest(double value, char* out) {
  std::to_chars_result result = std::to_chars(out, out + kShortestMax, value);
  return static_cast<size_t>(result.ptr - out);
}
