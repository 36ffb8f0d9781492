#include "number/shortest_format.h"

#include <charconv>
#include <cstring>

// The plain std::to_chars overload picks the shorter of the fixed and the
// exponent form of the shortest digits, the fixed one on a tie; it costs
// nearly twice what the exponent form alone does. So the digits come from
// the exponent form, and the choice and the fixed form are made here, with
// the same rule.
size_t format_shortest(double value, char* out) {
  char text[kShortestMax];
  std::to_chars_result result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  size_t length = static_cast<size_t>(result.ptr - text);
  // "-d.ddde+XX": sign, digits (with the point after the first when there
  // are more), exponent.
  size_t sign = text[0] == '-' ? 1 : 0;
  // The exponent has two or three digits.
  const char* e = text[length - 4] == 'e' ? text + length - 4 : text + length - 5;
  size_t mantissa_end = static_cast<size_t>(e - text);
  int digits = static_cast<int>(mantissa_end - sign) - (mantissa_end - sign > 1 ? 1 : 0);
  int exponent = 0;
  for (const char* p = e + 2; p < text + length; p++) exponent = exponent * 10 + (*p - '0');
  if (e[1] == '-') exponent = -exponent;
  int exponent_form = static_cast<int>(length - sign);
  int fixed_form = exponent >= 0 ? (digits - 1 <= exponent ? exponent + 1 : digits + 1)
                                 : digits + 1 - exponent;
  if (fixed_form > exponent_form) {
    memcpy(out, text, length);
    return length;
  }
  // From 2^53 up the fixed form's integer digits are the value's exact
  // ones, not the shortest digits padded with zeros.
  if (exponent >= 15 && exponent >= digits) {
    result = std::to_chars(out, out + kShortestMax, value);
    return static_cast<size_t>(result.ptr - out);
  }
  char* p = out;
  if (sign) *p++ = '-';
  char first = text[sign];
  const char* rest = text + sign + 2;  // the digits after the point
  int rest_count = digits - 1;
  if (exponent < 0) {
    *p++ = '0';
    *p++ = '.';
    for (int i = 1; i < -exponent; i++) *p++ = '0';
    *p++ = first;
    memcpy(p, rest, static_cast<size_t>(rest_count));
    p += rest_count;
  } else {
    *p++ = first;
    int before_point = exponent < rest_count ? exponent : rest_count;
    memcpy(p, rest, static_cast<size_t>(before_point));
    p += before_point;
    if (exponent < rest_count) {
      *p++ = '.';
      memcpy(p, rest + before_point, static_cast<size_t>(rest_count - before_point));
      p += rest_count - before_point;
    } else {
      for (int i = rest_count; i < exponent; i++) *p++ = '0';
    }
  }
  return static_cast<size_t>(p - out);
}
