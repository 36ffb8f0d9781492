#ifndef WIREMESH_NUMBER_FIELD_READER_H_
#define WIREMESH_NUMBER_FIELD_READER_H_

#include <cstdint>

// Formatted fields of the description. Each reader skips white space, then
// reads one field from the text input. On success it stores the value and
// returns true. On failure (end of input, or a character that cannot start
// or continue the field) it returns false and leaves *value as it was; what
// it consumed stays consumed, and the offending character stays in the input.
// A read of several fields stops at its first failed field, so callers chain
// them with &&.

// %d: optional sign, decimal digits, accumulated in 32 bits unsigned and
// negated for '-'; the low 16 bits are the value.
bool read_int_field(int16_t* value);

// %f: optional sign, a mantissa with at least one digit and at most one
// point, an optional exponent ('e' without digits is ignored), or after an
// explicit sign the words INF and NAN. Converted to single precision by
// decimal_to_single().
bool read_real_field(float* value);

// What the reading rules did to the last field, for a check run. The
// integer is the value of its digits and sign before the 16-bit wrap,
// saturated at +-kIntFieldCap. The dropped-digit note is set only when a
// real drops a non-zero digit past the 18th, so a caller clears it first.
constexpr int64_t kIntFieldCap = int64_t{1} << 32;
extern int64_t int_field_unwrapped;
extern bool real_field_dropped_digits;

#endif  // WIREMESH_NUMBER_FIELD_READER_H_
