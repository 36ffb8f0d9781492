#ifndef WIREMESH_INPUT_FIELD_READER_H_
#define WIREMESH_INPUT_FIELD_READER_H_

#include <cstdint>

#include "input/text_input.h"

// Formatted fields of the description. Each reader skips white space, then
// reads one field from the text input. On success it stores the value and
// returns true. On failure (end of input, or a character that cannot start
// or continue the field) it returns false and leaves *value as it was; what
// it consumed stays consumed, and the offending character stays in the input.
// A read of several fields stops at its first failed field, so callers chain
// them with &&.

// The fields of a description, for what is said about them.
enum FieldKind { kMaximum, kFirstNode, kCount, kMinimum, kVertex, kOffset };

struct Field {
  FieldKind kind;
  int axis;      // kVertex, kOffset: 0 x, 1 y, 2 z
  int index;     // kVertex: from 0
  int16_t wire;  // kVertex: the wire's number
};

// What the reading rules made of a field, for a check run. A report run
// keeps none (NoFieldNote below).
struct FieldNote {
  // An integer's value before the 16-bit wrap, saturated at +-kIntFieldCap.
  int64_t unwrapped;
  // A real's kept digits as an integer (0 for the words INF and NAN).
  uint64_t digits;
  // And the power of ten they are scaled by, and the sign: the value as
  // typed, before single precision rounds it.
  int64_t exponent;
  bool negative;
  // Set, never cleared, when a real drops a non-zero digit past the 18th: a
  // caller that wants to know clears it before the field.
  bool dropped_digits;
};
constexpr int64_t kIntFieldCap = int64_t{1} << 32;

// %d: optional sign, decimal digits, accumulated in 32 bits unsigned and
// negated for '-'; the low 16 bits are the value.
bool read_int_field(TextInput& in, int16_t* value, FieldNote* note);

// %f: optional sign, a mantissa with at least one digit and at most one
// point, an optional exponent ('e' without digits is ignored), or after an
// explicit sign the words INF and NAN. Converted to single precision by
// decimal_to_single().
bool read_real_field(TextInput& in, float* value, FieldNote* note);

// The same, for a caller that wants no note: compiled apart, so that a
// report run does no work for one.
bool read_int_field(TextInput& in, int16_t* value);
bool read_real_field(TextInput& in, float* value);

// What an observer that keeps no note passes for one.
struct NoFieldNote {};
inline bool read_int_field(TextInput& in, int16_t* value, NoFieldNote) {
  return read_int_field(in, value);
}
inline bool read_real_field(TextInput& in, float* value, NoFieldNote) {
  return read_real_field(in, value);
}

// Whether a real just read had non-zero digits that the conversion made a
// zero or an infinity: out of the single-precision range.
inline bool single_range_lost(const FieldNote& note, float value) {
  return note.digits != 0 && (value == 0 || __builtin_isinf(value));
}

#endif  // WIREMESH_INPUT_FIELD_READER_H_
