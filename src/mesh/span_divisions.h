#ifndef WIREMESH_MESH_SPAN_DIVISIONS_H_
#define WIREMESH_MESH_SPAN_DIVISIONS_H_

#include <cstdint>

// Largest division count of a span: node numbers are 16-bit, and a larger
// count would wrap into segments longer than the maximum.
constexpr long kMaxDivisions = 32766;

// Divisions of the span from P to Q: the integer part of length / maximum,
// plus one, raised to min_divisions, then made even. Ends the run on an
// arithmetic fault, a negative maximum or too many divisions; wire and span
// only name the place in that message.
long span_divisions(float px, float py, float pz, float qx, float qy, float qz,
                    float maximum, int16_t min_divisions, int16_t wire, int span);

#endif  // WIREMESH_MESH_SPAN_DIVISIONS_H_
