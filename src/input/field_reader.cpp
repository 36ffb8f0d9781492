#include "input/field_reader.h"

#include <cmath>
#include <cstring>

#include "number/pow10_table.h"
#include "number/real_convert.h"
#include "number/wrap16.h"

// Significant digits kept; later ones only move the decimal point.
constexpr int kKeptDigits = 18;
// Exponent digits beyond this magnitude cannot change the result.
constexpr int64_t kExponentLimit = 1000000000;

static bool is_digit(int c) { return c >= '0' && c <= '9'; }

static int64_t unwrapped(bool negative, uint64_t magnitude) {
  int64_t value = static_cast<int64_t>(magnitude);
  return negative ? -value : value;
}

// Consumes the sign when there is one; true for '-'.
static bool read_sign(TextInput& in, bool* explicit_sign) {
  int c = input_peek(in);
  *explicit_sign = c == '+' || c == '-';
  if (*explicit_sign) input_advance(in);
  return c == '-';
}


// The scanner: a field that lies wholly in the current block, ended there by
// a character other than a carriage return or Ctrl-Z, is scanned straight
// from the block. Anything else (a field cut by the block end or ending the
// input, a carriage return inside it, more than 18 mantissa digits, INF,
// NAN, an exponent without digits or with eight or more, a failed field)
// returns false having consumed nothing, and the character-by-character
// reader takes it from the start.

static bool ends_field_in_block(const unsigned char* p, const unsigned char* end) {
  return p < end && *p != '\r' && *p != 0x1a;
}

// Digits are taken eight at a time from a word loaded at p (the block is
// padded for it), by the eight-digit SWAR scan (SIMD within a register):
// one test finds where the run of digits ends, three multiplies combine
// their values. Returns how many of the bytes from p, at most eight and
// never past end, are digits, and stores their value.
[[gnu::always_inline]] static inline int digit_run(const unsigned char* p, const unsigned char* end,
                                                  uint64_t* value) {
  uint64_t word;
  memcpy(&word, p, sizeof word);
  // A byte is zero here exactly when it is a digit, up to the first byte
  // that is not: '0' to '9' are 0x30 to 0x39, and adding 6 keeps exactly
  // those below 0x40 (the carry of the addition runs only towards later
  // bytes).
  uint64_t other = ((word & 0xF0F0F0F0F0F0F0F0ull) |
                    (((word + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) ^
                   0x3333333333333333ull;
  int count = other == 0 ? 8 : __builtin_ctzll(other) >> 3;
  if (end - p < count) count = static_cast<int>(end - p);
  if (count == 0) {
    *value = 0;
    return 0;
  }
  // The digits' values, most significant in the low byte, moved up so that
  // the bytes below them are leading zeros; then pairs (v * 10 + (v >> 8)),
  // fours and eights (two products with 100 and 10^6, 1 and 10^4, in the
  // two 32-bit halves) are combined with multiplies.
  uint64_t v = (word - 0x3030303030303030ull) << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FFull) * 0x000F424000000064ull +
       ((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull) >> 32;
  *value = v;
  return count;
}

// Signs are a coin toss in real data: stepped over without a branch.
[[gnu::always_inline]] static inline bool scan_sign(const unsigned char** p,
                                                   const unsigned char* end) {
  unsigned char c = *p < end ? **p : 0;
  *p += (c == '-') | (c == '+');
  return c == '-';
}

template <bool kNoted>
[[gnu::always_inline]] static inline bool scan_int(TextInput& in, int16_t* value,
                                                  FieldNote* note) {
  const unsigned char* p = input_span_begin(in);
  const unsigned char* end = input_span_end(in);
  bool negative = scan_sign(&p, end);
  uint64_t run;
  int count = digit_run(p, end, &run);
  if (count == 0) return false;
  // Only the low 16 bits count, so 32-bit wrapping is harmless.
  uint32_t accumulated = static_cast<uint32_t>(run);
  uint64_t magnitude = run;
  for (p += count; count == 8; p += count) {
    count = digit_run(p, end, &run);
    accumulated = accumulated * static_cast<uint32_t>(kPow10Integer[count]) + static_cast<uint32_t>(run);
    magnitude = magnitude * kPow10Integer[count] + run;
    if (magnitude > kIntFieldCap) magnitude = kIntFieldCap;
  }
  if (!ends_field_in_block(p, end)) return false;
  if (negative) accumulated = 0u - accumulated;
  *value = wrap16(static_cast<long>(accumulated));
  if (kNoted) note->unwrapped = unwrapped(negative, magnitude);
  input_take_span(in, p);
  return true;
}

// Appends the run of digits at *p to digits, counting them in count; false
// when the mantissa passes kKeptDigits digits.
[[gnu::always_inline]] static inline bool scan_mantissa_digits(const unsigned char** p,
                                                               const unsigned char* end,
                                                               uint64_t* digits, int* count) {
  int length;
  do {
    uint64_t run;
    length = digit_run(*p, end, &run);
    *count += length;
    if (*count > kKeptDigits) return false;
    *digits = *digits * kPow10Integer[length] + run;
    *p += length;
  } while (length == 8);
  return true;
}

template <bool kNoted>
[[gnu::always_inline]] static inline bool scan_real(TextInput& in, float* value,
                                                   FieldNote* note) {
  const unsigned char* p = input_span_begin(in);
  const unsigned char* end = input_span_end(in);
  bool negative = scan_sign(&p, end);
  // With at most 18 mantissa digits every one is kept, leading zeros
  // included (they add nothing), so the value is digits * 10^-fraction.
  uint64_t digits = 0;
  int count = 0;
  int fraction = 0;
  if (!scan_mantissa_digits(&p, end, &digits, &count)) return false;
  if (p < end && *p == '.') {
    p++;
    int before = count;
    if (!scan_mantissa_digits(&p, end, &digits, &count)) return false;
    fraction = count - before;
  }
  if (count == 0) return false;
  uint64_t run;
  int length;
  int64_t exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    p++;
    int64_t exponent_negative = scan_sign(&p, end);
    // Up to seven exponent digits here; longer ones go the long way.
    length = digit_run(p, end, &run);
    if (length == 0 || length == 8) return false;
    p += length;
    exponent = (static_cast<int64_t>(run) ^ -exponent_negative) + exponent_negative;
  }
  if (!ends_field_in_block(p, end)) return false;
  *value = decimal_to_single(negative, digits, exponent - fraction);
  if (kNoted) {
    note->digits = digits;
    note->exponent = exponent - fraction;
    note->negative = negative;
  }
  input_take_span(in, p);
  return true;
}

// Each reader is written once and compiled twice: with the note for a
// check, and without it for a report run, which never reads one.
template <bool kNoted>
static bool read_int(TextInput& in, int16_t* value, FieldNote* note) {
  input_skip_space(in);
  if (scan_int<kNoted>(in, value, note)) return true;
  bool explicit_sign;
  bool negative = read_sign(in, &explicit_sign);
  if (!is_digit(input_peek(in))) return false;
  uint32_t accumulated = 0;
  uint64_t magnitude = 0;
  for (int c = input_peek(in); is_digit(c); c = input_peek(in)) {
    accumulated = accumulated * 10u + static_cast<uint32_t>(c - '0');
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    if (magnitude > kIntFieldCap) magnitude = kIntFieldCap;
    input_advance(in);
  }
  if (negative) accumulated = 0u - accumulated;
  *value = wrap16(static_cast<long>(accumulated));
  if (kNoted) note->unwrapped = unwrapped(negative, magnitude);
  return true;
}

bool read_int_field(TextInput& in, int16_t* value, FieldNote* note) {
  return read_int<true>(in, value, note);
}
bool read_int_field(TextInput& in, int16_t* value) { return read_int<false>(in, value, nullptr); }

// Matches the rest of "INF" or "NAN" after its first letter was seen.
static bool read_word(TextInput& in, const char* word) {
  for (const char* p = word; *p != '\0'; p++) {
    if (input_peek(in) != *p) return false;
    input_advance(in);
  }
  return true;
}

template <bool kNoted>
static bool read_real(TextInput& in, float* value, FieldNote* note) {
  input_skip_space(in);
  if (scan_real<kNoted>(in, value, note)) return true;
  bool explicit_sign;
  bool negative = read_sign(in, &explicit_sign);
  int c = input_peek(in);
  if (explicit_sign && (c == 'I' || c == 'N')) {
    if (c == 'I' ? !read_word(in, "INF") : !read_word(in, "NAN")) return false;
    float special = c == 'I' ? HUGE_VALF : std::nanf("");
    if (kNoted) note->digits = 0, note->exponent = 0;
    *value = negative ? -special : special;
    return true;
  }

  uint64_t digits = 0;
  int kept = 0;
  int64_t exponent = 0;  // power of ten applied to digits
  bool any_digit = false;
  bool seen_point = false;
  for (;; c = input_peek(in)) {
    if (c == '.' && !seen_point) {
      seen_point = true;
    } else if (is_digit(c)) {
      any_digit = true;
      if (digits == 0 && c == '0') {
        if (seen_point) exponent--;  // leading zero: only places the point
      } else if (kept < kKeptDigits) {
        digits = digits * 10 + static_cast<uint64_t>(c - '0');
        kept++;
        if (seen_point) exponent--;
      } else {
        if (kNoted && c != '0') note->dropped_digits = true;
        if (!seen_point) exponent++;  // dropped digit before the point
      }
    } else {
      break;
    }
    input_advance(in);
  }
  if (!any_digit) return false;

  if (c == 'e' || c == 'E') {
    input_advance(in);
    bool exponent_sign;
    bool exponent_negative = read_sign(in, &exponent_sign);
    int64_t written = 0;
    for (c = input_peek(in); is_digit(c); c = input_peek(in)) {
      if (written < kExponentLimit) written = written * 10 + (c - '0');
      input_advance(in);
    }
    // An 'e' with no digits is consumed and ignored.
    exponent += exponent_negative ? -written : written;
  }
  *value = decimal_to_single(negative, digits, exponent);
  if (kNoted) {
    note->digits = digits;
    note->exponent = exponent;
    note->negative = negative;
  }
  return true;
}

bool read_real_field(TextInput& in, float* value, FieldNote* note) {
  return read_real<true>(in, value, note);
}
bool read_real_field(TextInput& in, float* value) { return read_real<false>(in, value, nullptr); }
