#ifndef WIREMESH_MESH_SPAN_MATH_H_
#define WIREMESH_MESH_SPAN_MATH_H_

#include <cassert>

#include "number/extended_precision.h"

// The extended-precision steps of meshing a span, inline so that they
// compile into their loops as before; here so that they can be tested on
// their hard cases.

// The integer part of 0 <= q < 2^63. A plain cast would switch the x87 to
// truncation and back for every span, which costs more than the rest of the
// span's arithmetic. Below 2^53, q rounded to a double lies between floor(q)
// and floor(q) + 1 (both are doubles), so truncating that double, an SSE
// conversion, is floor(q) or one more, which the exact compare settles.
inline long long truncate_quotient(long double q) {
  assert(q >= 0 && q < 0x1p63L);
  if (q >= 0x1p53L) return static_cast<long long>(q);
  long long whole = static_cast<long long>(static_cast<double>(q));
  if (static_cast<long double>(whole) > q) whole--;
  return whole;
}

// One coordinate of an interior point: p * (1 - j/d) + (q * j) / d, each
// step rounded to extended, in this order; the report depends on it. The
// caller passes rest = 1 - j/d (shared by the three axes), steps = j and
// divisions = d. A zero end adds only a zero to the other term (or is the
// whole sum), which is exact and can change nothing but the sign of a zero,
// and zeros print as "0" either way: the term is skipped, as planar wires
// are common.
inline double interpolate(float p, float q, long double rest, long double steps,
                          long double divisions) {
  if (q == 0) return static_cast<double>(static_cast<long double>(p) * rest);
  if (p == 0) return static_cast<double>(static_cast<long double>(q) * steps / divisions);
  return static_cast<double>(static_cast<long double>(p) * rest +
                             static_cast<long double>(q) * steps / divisions);
}

#endif  // WIREMESH_MESH_SPAN_MATH_H_
