#ifndef WIREMESH_NUMBER_EXTENDED_PRECISION_H_
#define WIREMESH_NUMBER_EXTENDED_PRECISION_H_

#include <cfloat>

// The report's digits depend on every intermediate being the x87 80-bit
// extended format: a 64-bit significand and its exponent range, rounded to
// nearest. Where long double is that format on the x87 itself, it is used
// directly; anywhere else (double or quad precision long double, or a build
// configured with WIREMESH_SOFT_EXTENDED) the numeric code uses the software
// implementation of the same format, which gives the same bits.
#if defined(WIREMESH_SOFT_EXTENDED) && WIREMESH_SOFT_EXTENDED
#define WIREMESH_HARDWARE_EXTENDED 0
#elif (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && \
    LDBL_MIN_EXP == -16381
#define WIREMESH_HARDWARE_EXTENDED 1
#else
#define WIREMESH_HARDWARE_EXTENDED 0
#endif

static_assert(FLT_MANT_DIG == 24 && DBL_MANT_DIG == 53, "wiremesh needs IEEE single and double");

#endif  // WIREMESH_NUMBER_EXTENDED_PRECISION_H_
