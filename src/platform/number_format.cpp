#include "platform/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/exact_int.h"

// %G with precision 6 picks the digits D (100000 <= D <= 999999) and the
// exponent X so that D * 10^(X-5) is the binary value rounded to six
// significant digits, ties to even.
//
// Fast path: for |X-5| <= 27 the scaled value s = v / 10^(X-5) is formed in
// extended precision with one correctly rounded operation (10^k is exact
// for k <= 27), so s is within 2^-64 relative of the exact quotient, below
// 1e-12 absolute since s < 1e7. Rounding s to an integer can then only go
// wrong when s lies within that error of a half-integer; those cases (and
// every other exponent) take the exact path, which divides big integers.

static const long double kPow10[28] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

enum ScaleResult { kScaleLow, kScaleHigh, kScaleDone, kScaleUnsure };

// Rounds v / 10^k to an integer when it lies in [1e5, 1e6).
static ScaleResult scale_fast(double v, int k, uint32_t* digits) {
  long double s = k >= 0 ? static_cast<long double>(v) / kPow10[k]
                         : static_cast<long double>(v) * kPow10[-k];
  long double whole = std::floor(s);
  if (whole < 1e5L) return kScaleLow;
  if (whole >= 1e6L) return kScaleHigh;
  long double fraction = s - whole;
  if (std::fabs(fraction - 0.5L) < 1e-9L) return kScaleUnsure;
  *digits = static_cast<uint32_t>(whole) + (fraction > 0.5L ? 1 : 0);
  return kScaleDone;
}

static ScaleResult scale_exact(double v, int k, uint32_t* digits) {
  int binary_exponent;
  double fraction = std::frexp(v, &binary_exponent);
  uint64_t significand = static_cast<uint64_t>(std::ldexp(fraction, 53));
  int e = binary_exponent - 53;  // v = significand * 2^e
  ExactInt numerator;
  ExactInt denominator;
  exact_set(&numerator, significand);
  exact_set(&denominator, 1);
  if (k >= 0) {
    exact_mul_pow10(&denominator, k);
  } else {
    exact_mul_pow10(&numerator, -k);
  }
  if (e >= 0) {
    exact_shift_left(&numerator, e);
  } else {
    exact_shift_left(&denominator, -e);
  }
  ExactInt low_bound = denominator;
  exact_mul_small(&low_bound, 100000);
  if (exact_compare(&numerator, &low_bound) < 0) return kScaleLow;
  exact_mul_small(&low_bound, 10);
  if (exact_compare(&numerator, &low_bound) >= 0) return kScaleHigh;
  uint32_t whole = static_cast<uint32_t>(exact_divide(&numerator, &denominator, 20));
  exact_shift_left(&numerator, 1);  // twice the remainder, against the divisor
  int half = exact_compare(&numerator, &denominator);
  if (half > 0 || (half == 0 && (whole & 1) != 0)) whole++;
  *digits = whole;
  return kScaleDone;
}

static void round_to_six(double v, uint32_t* digits, int* exponent) {
  int binary_exponent;
  std::frexp(v, &binary_exponent);
  // floor((e-1) * log10(2)), possibly one off either way; corrected below.
  int k = (((binary_exponent - 1) * 78913) >> 18) - 5;
  for (;;) {
    ScaleResult result = kScaleUnsure;
    if (k >= -27 && k <= 27) result = scale_fast(v, k, digits);
    if (result == kScaleUnsure) result = scale_exact(v, k, digits);
    if (result == kScaleLow) {
      k--;
    } else if (result == kScaleHigh) {
      k++;
    } else {
      break;
    }
  }
  *exponent = k + 5;
  if (*digits == 1000000) {  // rounding carried into the next decade
    *digits = 100000;
    ++*exponent;
  }
}

static size_t copy_text(const char* text, char* out) {
  size_t length = strlen(text);
  memcpy(out, text, length);
  return length;
}

size_t format_general(double value, char* out) {
  if (std::isnan(value)) return copy_text(std::signbit(value) ? "-NAN" : "+NAN", out);
  if (std::isinf(value)) return copy_text(value < 0 ? "-INF" : "+INF", out);
  if (value == 0) return copy_text("0", out);

  char* p = out;
  if (value < 0) {
    *p++ = '-';
    value = -value;
  }
  uint32_t digits;
  int exponent;
  round_to_six(value, &digits, &exponent);
  char text[6];
  for (int i = 5; i >= 0; i--) {
    text[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  int significant = 6;
  while (significant > 1 && text[significant - 1] == '0') significant--;

  if (exponent < -4 || exponent >= 6) {
    *p++ = text[0];
    if (significant > 1) {
      *p++ = '.';
      for (int i = 1; i < significant; i++) *p++ = text[i];
    }
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
  } else if (exponent >= 0) {
    for (int i = 0; i <= exponent; i++) *p++ = text[i];
    if (significant > exponent + 1) {
      *p++ = '.';
      for (int i = exponent + 1; i < significant; i++) *p++ = text[i];
    }
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < -exponent - 1; i++) *p++ = '0';
    for (int i = 0; i < significant; i++) *p++ = text[i];
  }
  return static_cast<size_t>(p - out);
}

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
