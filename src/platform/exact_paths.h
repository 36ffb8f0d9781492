#ifndef WIREMESH_PLATFORM_EXACT_PATHS_H_
#define WIREMESH_PLATFORM_EXACT_PATHS_H_

#include <cstddef>
#include <cstdint>

// The slow, exact paths of the number conversions, which the fast paths
// fall back to. Declared here only so that the tests can hold the fast paths
// against them; the program calls format_general() and decimal_to_extended().

// format_general() for a finite, non-zero value, computed with big integers
// throughout.
size_t format_general_exact(double value, char* out);

// decimal_to_extended() with big integers for every power of ten that is not
// exact in extended precision (|exp10| > 27); same contract otherwise.
long double decimal_to_extended_exact(uint64_t digits, int64_t exp10);

#endif  // WIREMESH_PLATFORM_EXACT_PATHS_H_
