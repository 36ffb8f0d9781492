#ifndef WIREMESH_MESH_SPAN_MATH_H_
#define WIREMESH_MESH_SPAN_MATH_H_

#include <cassert>

#include "number/extended.h"

// The extended-precision steps of meshing a span, inline so that they
// compile into their loops as before; here so that they can be tested on
// their hard cases.

// The integer part of 0 <= q < 2^63. A plain cast would switch the x87 to
// truncation and back for every span, which costs more than the rest of the
// span's arithmetic. Below 2^53, q rounded to a double lies between floor(q)
// and floor(q) + 1 (both are doubles), so truncating that double, an SSE
// conversion, is floor(q) or one more, which the exact compare settles.
inline long long truncate_quotient(Extended q) {
  assert(ext_less_equal(ext_exact(0, 0), q) && ext_less(q, ext_pow2(63)));
  if (ext_less_equal(ext_pow2(53), q)) return ext_to_int64(q);
  long long whole = static_cast<long long>(ext_to_double(q));
  if (ext_less(q, ext_from_int64(whole))) whole--;
  return whole;
}

// One coordinate of an interior point: p * (1 - j/d) + (q * j) / d, each
// step rounded to extended, in this order; the report depends on it. The
// caller passes rest = 1 - j/d (shared by the three axes), steps = j and
// divisions = d, prepared once for the span's points. A zero end adds only a zero to the other term (or is the
// whole sum), which is exact and can change nothing but the sign of a zero,
// and zeros print as "0" either way: the term is skipped, as planar wires
// are common.
EXT_INLINE double interpolate(float p, float q, Extended rest, Extended steps,
                          ExtendedDivisor divisions) {
  if (q == 0) return ext_to_double(ext_mul(ext_from_float(p), rest));
  if (p == 0) return ext_to_double(ext_div_by(ext_mul(ext_from_float(q), steps), divisions));
  return ext_to_double(ext_add(ext_mul(ext_from_float(p), rest),
                               ext_div_by(ext_mul(ext_from_float(q), steps), divisions)));
}

#endif  // WIREMESH_MESH_SPAN_MATH_H_
