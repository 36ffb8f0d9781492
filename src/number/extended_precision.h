#ifndef WIREMESH_NUMBER_EXTENDED_PRECISION_H_
#define WIREMESH_NUMBER_EXTENDED_PRECISION_H_

#include <cfloat>

// The report's digits depend on every intermediate being the x87 80-bit
// extended format: a 64-bit significand and its exponent range. Elsewhere
// long double is double or quad precision and the same description would
// give a different report, so such a build stops here instead.
static_assert(LDBL_MANT_DIG == 64, "wiremesh needs long double with a 64-bit significand (x87 extended)");
static_assert(LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381,
              "wiremesh needs the x87 extended exponent range for long double");
static_assert(FLT_MANT_DIG == 24 && DBL_MANT_DIG == 53, "wiremesh needs IEEE single and double");

#endif  // WIREMESH_NUMBER_EXTENDED_PRECISION_H_
