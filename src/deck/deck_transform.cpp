#include "deck/deck_transform.h"

#include <cmath>

namespace {

constexpr double kDegree = kSolverDegree;

// a = b c, 3 by 3, row by row.
void multiply(const double* b, const double* c, double* a) {
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) {
      a[3 * r + k] = b[3 * r] * c[k] + b[3 * r + 1] * c[3 + k] + b[3 * r + 2] * c[6 + k];
    }
  }
}

}  // namespace

DeckMap deck_map_move(double rox, double roy, double roz, double xs, double ys, double zs) {
  double cx = std::cos(rox * kDegree), sx = std::sin(rox * kDegree);
  double cy = std::cos(roy * kDegree), sy = std::sin(roy * kDegree);
  double cz = std::cos(roz * kDegree), sz = std::sin(roz * kDegree);
  const double about_x[9] = {1, 0, 0, 0, cx, -sx, 0, sx, cx};
  const double about_y[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
  const double about_z[9] = {cz, -sz, 0, sz, cz, 0, 0, 0, 1};
  double yx[9];
  multiply(about_y, about_x, yx);
  DeckMap map;
  multiply(about_z, yx, map.m);
  map.t[0] = xs;
  map.t[1] = ys;
  map.t[2] = zs;
  return map;
}

DeckMap deck_map_reflect(int axis) {
  DeckMap map = deck_map_identity();
  map.m[4 * axis] = -1.0;
  return map;
}
