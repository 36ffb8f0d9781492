#include "deck/deck_patches.h"

#include <cmath>

namespace {

constexpr double kDegree = kSolverDegree;

void cross(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double norm(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void difference(const double* a, const double* b, double* out) {
  for (int c = 0; c < 3; ++c) out[c] = a[c] - b[c];
}

}  // namespace

void deck_point_tangent(const double* normal, double* tangent) {
  // t1 is horizontal, normal to the normal's azimuth; for a normal along
  // z, the x axis.
  double horizontal = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1]);
  if (std::fabs(normal[2]) > 0.9999 || horizontal == 0.0) {
    tangent[0] = 1.0;
    tangent[1] = 0.0;
  } else {
    tangent[0] = -normal[1] / horizontal;
    tangent[1] = normal[0] / horizontal;
  }
  tangent[2] = 0.0;
}

void deck_patch_point(const DeckCard& sp, DeckPatch* patch) {
  double elevation = sp.f[3] * kDegree;
  double azimuth = sp.f[4] * kDegree;
  for (int c = 0; c < 3; ++c) patch->centre[c] = sp.f[c];
  patch->normal[0] = std::cos(elevation) * std::cos(azimuth);
  patch->normal[1] = std::cos(elevation) * std::sin(azimuth);
  patch->normal[2] = std::sin(elevation);
  patch->area = sp.f[5];
  patch->corners = 0;
  patch->quarter = 0;
  deck_point_tangent(patch->normal, patch->tangent);
}

void deck_patch_corners(const double (*corner)[3], int corners, bool rectangle,
                        DeckPatch* patch) {
  double c[4][3];
  for (int k = 0; k < corners; ++k) {
    for (int a = 0; a < 3; ++a) c[k][a] = corner[k][a];
  }
  if (rectangle) {
    for (int a = 0; a < 3; ++a) c[3][a] = c[0][a] + c[2][a] - c[1][a];
    corners = 4;
  }
  // The polygon as triangles fanned from corner 1: the area and centroid
  // are their sums, weighted by area.
  double area = 0.0;
  double centre[3] = {0, 0, 0};
  for (int k = 1; k + 1 < corners; ++k) {
    double u[3], v[3], n[3];
    difference(c[k], c[0], u);
    difference(c[k + 1], c[0], v);
    cross(u, v, n);
    double part = 0.5 * norm(n);
    area += part;
    for (int a = 0; a < 3; ++a) centre[a] += part * (c[0][a] + c[k][a] + c[k + 1][a]) / 3.0;
  }
  double u[3], v[3], n[3];
  difference(c[1], c[0], u);
  difference(c[2], c[1], v);
  cross(u, v, n);
  double length = norm(n);
  for (int a = 0; a < 3; ++a) {
    patch->centre[a] = area > 0 ? centre[a] / area : c[0][a];
    patch->normal[a] = length > 0 ? n[a] / length : 0.0;
  }
  patch->area = area;
  patch->corners = corners;
  patch->quarter = 0;
  double side = norm(u);
  for (int a = 0; a < 3; ++a) patch->tangent[a] = side > 0 ? u[a] / side : 0.0;
  for (int k = 0; k < corners; ++k) {
    for (int a = 0; a < 3; ++a) patch->corner[k][a] = c[k][a];
  }
}

void deck_patch_cell(const double* c1, const double* c2, const double* c3, int nx, int ny,
                     int ix, int iy, DeckPatch* patch) {
  double corner[3][3];
  for (int a = 0; a < 3; ++a) {
    double sx = (c2[a] - c1[a]) / nx;
    double sy = (c3[a] - c2[a]) / ny;
    corner[0][a] = c1[a] + sx * ix + sy * iy;
    corner[1][a] = corner[0][a] + sx;
    corner[2][a] = corner[1][a] + sy;
  }
  deck_patch_corners(corner, 3, true, patch);
}

void deck_patch_map(const DeckMap& map, double scale, DeckPatch* patch) {
  double p[3];
  deck_map_point(map.m, map.t, patch->centre, p);
  for (int a = 0; a < 3; ++a) patch->centre[a] = p[a];
  const double zero[3] = {0, 0, 0};
  deck_map_point(map.m, zero, patch->normal, p);
  double length = norm(p);
  for (int a = 0; a < 3; ++a) patch->normal[a] = length > 0 ? p[a] / length : 0.0;
  deck_map_point(map.m, zero, patch->tangent, p);
  length = norm(p);
  for (int a = 0; a < 3; ++a) patch->tangent[a] = length > 0 ? p[a] / length : 0.0;
  for (int k = 0; k < patch->corners; ++k) {
    deck_map_point(map.m, map.t, patch->corner[k], p);
    for (int a = 0; a < 3; ++a) patch->corner[k][a] = p[a];
  }
  patch->area *= scale * scale;
}

void deck_patch_quarter(const DeckPatch& patch, int k, DeckPatch* quarter) {
  double t2[3];
  cross(patch.normal, patch.tangent, t2);
  // In the solver's order: +t1 +t2, -t1 +t2, -t1 -t2, +t1 -t2, each a
  // quarter of the side sqrt(area) from the centre.
  const double s1[4] = {1, -1, -1, 1};
  const double s2[4] = {1, 1, -1, -1};
  double step = 0.25 * std::sqrt(patch.area);
  *quarter = patch;
  for (int a = 0; a < 3; ++a) {
    quarter->centre[a] = patch.centre[a] + step * (s1[k] * patch.tangent[a] + s2[k] * t2[a]);
  }
  quarter->area = 0.25 * patch.area;
  quarter->corners = 0;
  quarter->quarter = k + 1;
  quarter->whole_corners = patch.corners;
  for (int a = 0; a < 3; ++a) quarter->whole_centre[a] = patch.centre[a];
}
