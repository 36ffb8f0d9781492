#ifndef WIREMESH_NUMBER_INTEGER_FORMAT_H_
#define WIREMESH_NUMBER_INTEGER_FORMAT_H_

#include <cstddef>
#include <cstdint>

// Longest text format_integer() writes ("-9223372036854775808" is 20).
constexpr size_t kIntegerMax = 24;

// Plain decimal with a leading '-' when negative. Writes no terminating
// NUL; returns the length.
size_t format_integer(long long value, char* out);
// The same for an unsigned value (up to 20 digits).
size_t format_unsigned(unsigned long long value, char* out);

// Longest text format_int16() writes ("-32768").
constexpr size_t kInt16Max = 6;
// Room the output needs: the text goes out as one 8-byte store.
constexpr size_t kInt16Store = 8;

// The report's node and wire numbers in plain decimal, '-' when negative.
// Writes kInt16Store bytes, of which the returned length are the text.
size_t format_int16(int16_t value, char* out);

// The length format_int16() returns, for a check run that counts lines.
size_t int16_length(int16_t value);

#endif  // WIREMESH_NUMBER_INTEGER_FORMAT_H_
