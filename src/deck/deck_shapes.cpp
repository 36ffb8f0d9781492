#include "deck/deck_shapes.h"

#include <cmath>

#include "deck/deck_transform.h"

namespace {

// GA's degrees are the solver's true ones (a large arc shows it); its
// helix turns by the ten-digit pi of deck_transform.h.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

void set3(double* out, double x, double y, double z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// GA ITG NS RADA ANG1 ANG2 RAD: a polygon inscribed in the arc of radius
// RADA in the x-z plane about the origin, angles from the x axis towards z.
void arc_point(const DeckCard& card, int32_t k, double* out) {
  double step = (card.f[2] - card.f[1]) / card.i[1];
  double angle = (card.f[1] + step * k) * kDegree;
  set3(out, card.f[0] * std::cos(angle), 0.0, card.f[0] * std::sin(angle));
}

// GH ITG NS S HL A1 B1 A2 B2 RAD: z rises evenly to |HL| while the angle
// makes |HL| / S turns and the semi-axes go linearly from (A1, B1) to
// (A2, B2). A negative HL turns the other way: x and y trade places.
constexpr double kSolverTurn = 2.0 * kSolverPi;

void helix_point(const DeckCard& card, int32_t k, double* out) {
  double fraction = static_cast<double>(k) / card.i[1];
  double length = std::fabs(card.f[1]);
  double angle = kSolverTurn * (length / card.f[0]) * fraction;
  double a = card.f[2] + (card.f[4] - card.f[2]) * fraction;
  double b = card.f[3] + (card.f[5] - card.f[3]) * fraction;
  double z = length * fraction;
  if (card.f[1] < 0) {
    set3(out, b * std::sin(angle), a * std::cos(angle), z);
  } else {
    set3(out, a * std::cos(angle), b * std::sin(angle), z);
  }
}

// A tapered GW: segment lengths in the ratio RDEL from end 1, so the k-th
// segment starts at S1 (1 - RDEL^k) / (1 - RDEL) along the wire.
double taper_fraction(double ratio, int32_t segments, int32_t k) {
  if (k == 0) return 0.0;
  if (k == segments) return 1.0;
  if (ratio == 1.0) return static_cast<double>(k) / segments;
  return (1.0 - std::pow(ratio, k)) / (1.0 - std::pow(ratio, segments));
}

void along(const DeckCard& card, double fraction, double* out) {
  for (int c = 0; c < 3; ++c) out[c] = card.f[c] + (card.f[3 + c] - card.f[c]) * fraction;
}

}  // namespace

int32_t deck_shape_pieces(DeckWireShape shape, int32_t segments) {
  return shape == kShapeLine ? 1 : segments;
}

void deck_shape_piece(DeckWireShape shape, const DeckCard& card, const DeckCard* taper,
                      int32_t k, DeckPiece* piece) {
  piece->segments = 1;
  switch (shape) {
    case kShapeLine:
      set3(piece->a, card.f[0], card.f[1], card.f[2]);
      set3(piece->b, card.f[3], card.f[4], card.f[5]);
      piece->radius = card.f[6];
      piece->segments = card.i[1];
      return;
    case kShapeArc:
      arc_point(card, k, piece->a);
      arc_point(card, k + 1, piece->b);
      piece->radius = card.f[3];
      return;
    case kShapeHelix:
      helix_point(card, k, piece->a);
      helix_point(card, k + 1, piece->b);
      piece->radius = card.f[6];
      return;
    case kShapeTapered: {
      int32_t n = card.i[1];
      along(card, taper_fraction(taper->f[0], n, k), piece->a);
      along(card, taper_fraction(taper->f[0], n, k + 1), piece->b);
      double first = taper->f[1];
      piece->radius =
          n == 1 ? first : first * std::pow(taper->f[2] / first, static_cast<double>(k) / (n - 1));
      return;
    }
  }
}
