#ifndef WIREMESH_CHECK_SEGMENT_MATH_H_
#define WIREMESH_CHECK_SEGMENT_MATH_H_

#include <algorithm>
#include <cmath>

// Distances between a model's nodes and segments, and the solver's
// factors that the geometric findings measure them by.

constexpr double kJoinFactor = 1e-3;  // the solver's: of a segment's length
constexpr double kNearFactor = 0.1;   // a near miss: of the shorter segment's length

inline double distance(const double* a, const double* b) {
  double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The solver's distance between two segment ends.
inline double taxicab(const double* a, const double* b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

inline double dot(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void cross(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Closest points of segments PQ and RS: parameters u on PQ and v on RS
// (RS may be a single point), and their distance.
inline double segment_gap(const double* p, const double* q, const double* r, const double* s,
                          double* u_out, double* v_out) {
  double d1[3], d2[3], w[3];
  for (int a = 0; a < 3; a++) {
    d1[a] = q[a] - p[a];
    d2[a] = s[a] - r[a];
    w[a] = p[a] - r[a];
  }
  double a = dot(d1, d1), b = dot(d1, d2), c = dot(d2, d2), d = dot(d1, w), e = dot(d2, w);
  double denominator = a * c - b * b;
  double u = denominator > 1e-12 * a * c ? (b * e - c * d) / denominator : -d / a;
  u = std::clamp(u, 0.0, 1.0);
  double v = c > 0 ? (b * u + e) / c : 0;
  if (v < 0 || v > 1) {
    v = std::clamp(v, 0.0, 1.0);
    u = std::clamp((b * v - d) / a, 0.0, 1.0);
  }
  double point_a[3], point_b[3];
  for (int k = 0; k < 3; k++) {
    point_a[k] = p[k] + u * d1[k];
    point_b[k] = r[k] + v * d2[k];
  }
  *u_out = u;
  *v_out = v;
  return distance(point_a, point_b);
}

#endif  // WIREMESH_CHECK_SEGMENT_MATH_H_
