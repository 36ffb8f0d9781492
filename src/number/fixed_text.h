#ifndef WIREMESH_NUMBER_FIXED_TEXT_H_
#define WIREMESH_NUMBER_FIXED_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "number/digit_pairs.h"
#include "number/integer_format.h"

// Fixed-point text of a double with 0 to 3 digits after the point: the
// exact binary value rounded to that many decimals, to nearest and ties to
// even, with a '-' for every negative value and zero ("-0.00"), as the
// svg's coordinates are written. Values of 2^64 or more, infinities and
// NaN go to the slow path below, which the picture never reaches.

// Longest text: a sign, the 309 integer digits of the largest double, the
// point and 3 decimals (the fast path's are at most 25).
constexpr size_t kFixedTextMax = 320;

// The cold path: the C library's text for what the fast path does not take.
size_t fixed_text_slow(double value, int decimals, char* out);

// The integer part below 10000 (a picture's coordinates), without the
// general formatter's call.
inline size_t fixed_small_whole(uint64_t whole, char* out) {
  if (whole < 10) {
    out[0] = static_cast<char>('0' + whole);
    return 1;
  }
  if (whole < 100) {
    memcpy(out, kDigitPairs.text + 2 * whole, 2);
    return 2;
  }
  if (whole < 1000) {
    out[0] = static_cast<char>('0' + whole / 100);
    memcpy(out + 1, kDigitPairs.text + 2 * (whole % 100), 2);
    return 3;
  }
  memcpy(out, kDigitPairs.text + 2 * (whole / 100), 2);
  memcpy(out + 2, kDigitPairs.text + 2 * (whole % 100), 2);
  return 4;
}

// Writes the text of value (no terminating null) and returns its length.
inline size_t fixed_text(double value, int decimals, char* out) {
  static constexpr uint64_t kScale[4] = {1, 10, 100, 1000};
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  unsigned biased = static_cast<unsigned>(bits >> 52) & 0x7ff;
  uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    significand |= uint64_t{1} << 52;
    exponent = static_cast<int>(biased) - 1075;
  }
  // Past 11 the value is 2^64 or more (or not finite).
  if (exponent > 11) return fixed_text_slow(value, decimals, out);
  size_t length = 0;
  if (bits >> 63) out[length++] = '-';
  uint64_t whole;
  uint64_t part;  // the decimals, as an integer below kScale[decimals]
  uint64_t scale = kScale[decimals];
  if (exponent >= 0) {
    whole = significand << exponent;
    part = 0;
  } else {
    // significand * scale is below 2^63, so exact; the quotient by 2^-exponent
    // is the scaled value cut toward zero, the remainder says how to round.
    uint64_t scaled = significand * scale;
    int shift = -exponent;
    uint64_t units = 0;
    if (shift < 64) {
      units = scaled >> shift;
      uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
      uint64_t half = uint64_t{1} << (shift - 1);
      units += rest > half || (rest == half && (units & 1) != 0);
    }
    // A shift of 64 or more leaves scaled below half a unit: 0.
    whole = units / scale;
    part = units % scale;
  }
  length += whole < 10000 ? fixed_small_whole(whole, out + length)
                          : format_unsigned(whole, out + length);
  if (decimals == 0) return length;
  out[length++] = '.';
  if (decimals == 2) {
    memcpy(out + length, kDigitPairs.text + 2 * part, 2);
    return length + 2;
  }
  for (int i = decimals - 1; i >= 0; i--) {
    out[length + static_cast<size_t>(i)] = static_cast<char>('0' + part % 10);
    part /= 10;
  }
  return length + static_cast<size_t>(decimals);
}

#endif  // WIREMESH_NUMBER_FIXED_TEXT_H_
