#ifndef WIREMESH_PLATFORM_INTEGER_FORMAT_H_
#define WIREMESH_PLATFORM_INTEGER_FORMAT_H_

#include <cstddef>
#include <cstdint>

// Longest text format_int16() writes ("-32768").
constexpr size_t kInt16Max = 6;

// The report's node and wire numbers in plain decimal, '-' when negative.
// Writes no terminating NUL; returns the length.
size_t format_int16(int16_t value, char* out);

#endif  // WIREMESH_PLATFORM_INTEGER_FORMAT_H_
