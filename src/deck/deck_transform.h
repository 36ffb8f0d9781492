#ifndef WIREMESH_DECK_DECK_TRANSFORM_H_
#define WIREMESH_DECK_DECK_TRANSFORM_H_

// The affine maps of GM, GR, GX and GS (x' = m x + t, m row by row), and
// their use on a point. Kept in double precision throughout: the solver
// works its segment ends in double.

// The solver's pi, written to ten digits: GM's and GR's degrees and GH's
// turns are converted with it, and on a large or many-turned structure the
// difference from pi shows in its printed digits, so the geometry uses it
// there too.
constexpr double kSolverPi = 3.141592654;
constexpr double kSolverDegree = kSolverPi / 180.0;

struct DeckMap {
  double m[9];
  double t[3];
};

inline DeckMap deck_map_identity() {
  return DeckMap{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
}

inline void deck_map_point(const double* m, const double* t, const double* p, double* out) {
  for (int r = 0; r < 3; ++r) {
    out[r] = m[3 * r] * p[0] + m[3 * r + 1] * p[1] + m[3 * r + 2] * p[2] + t[r];
  }
}

// `after` applied to the result of (m, t): m = after.m m, t = after.m t + after.t.
inline void deck_map_compose(const DeckMap& after, double* m, double* t) {
  double mm[9];
  double tt[3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      mm[3 * r + c] = after.m[3 * r] * m[c] + after.m[3 * r + 1] * m[3 + c] +
                      after.m[3 * r + 2] * m[6 + c];
    }
    tt[r] = after.m[3 * r] * t[0] + after.m[3 * r + 1] * t[1] + after.m[3 * r + 2] * t[2] +
            after.t[r];
  }
  for (int k = 0; k < 9; ++k) m[k] = mm[k];
  for (int k = 0; k < 3; ++k) t[k] = tt[k];
}

// GM's map: right-hand rotations about x, then y, then z (degrees), then
// the translation.
DeckMap deck_map_move(double rox, double roy, double roz, double xs, double ys, double zs);

// A reflection in one coordinate plane: axis 0 negates x, 1 y, 2 z.
DeckMap deck_map_reflect(int axis);

#endif  // WIREMESH_DECK_DECK_TRANSFORM_H_
