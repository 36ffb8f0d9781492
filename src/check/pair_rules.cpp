#include "check/pair_rules.h"

#include <algorithm>
#include <cmath>

#include "check/joints.h"
#include "check/segment_math.h"

static GeometryFinding finding(const PairRules& rules, GeometryKind kind, uint64_t wire,
                               uint64_t node, uint64_t other, int end, double value) {
  return GeometryFinding{rules.store->wire[wire].place, static_cast<uint32_t>(wire),
                         static_cast<uint32_t>(node),   static_cast<uint32_t>(other),
                         static_cast<uint8_t>(kind),    static_cast<uint8_t>(end),
                         1,                             value};
}

static void note(PairRules& rules, GeometryKind kind, uint64_t wire, uint64_t node,
                 uint64_t other, int end, double value) {
  finding_list_add(*rules.findings, finding(rules, kind, wire, node, other, end, value));
}

// A finding of segment t (of wire wt) against segment s: said at t's span,
// or for a repeat record's copies at the record; kept one a group.
static void note_pair(PairRules& rules, GeometryKind kind, uint64_t wt, uint64_t t, uint64_t s,
                      double value) {
  const GeometryStore& store = *rules.store;
  int span = (store.wire[wt].flags & kWireRepeat) ? 0 : store.span[t + 1];
  finding_list_add_grouped(*rules.findings, finding(rules, kind, wt, t, s, -1, value), span);
}

// Collinear within rounding: |a x b| against |a| |b|.
static bool collinear(const double* a, const double* b, double la, double lb) {
  double c[3];
  cross(a, b, c);
  return std::sqrt(dot(c, c)) <= 1e-9 * la * lb;
}

// Whether two segments, gap apart at their closest, are collinear and
// share more than a joint's width of their line.
static bool overlapping(const double* const* a, const double* const* b, double ls, double lt,
                        double gap) {
  double shorter = std::min(ls, lt);
  if (gap > kJoinFactor * shorter) return false;
  double d1[3], d2[3], from[2][3];
  for (int k = 0; k < 3; k++) {
    d1[k] = a[1][k] - a[0][k];
    d2[k] = b[1][k] - b[0][k];
    from[0][k] = b[0][k] - a[0][k];
    from[1][k] = b[1][k] - a[0][k];
  }
  if (!collinear(d1, d2, ls, lt)) return false;
  double t0 = dot(from[0], d1) / (ls * ls), t1 = dot(from[1], d1) / (ls * ls);
  double low = std::max(0.0, std::min(t0, t1)), high = std::min(1.0, std::max(t0, t1));
  return (high - low) * ls > kJoinFactor * shorter;
}

// A crossing at node s+1 of segment s, where s's wire goes on into
// segment s+1, is met through both segments: it is said once, through
// s+1, when that pair is sure to find it (node s+1 within its joint's
// reach of t, and s+1 a segment the search compares with t).
static bool crossing_said_beside(const GeometryStore& store, uint64_t s, double u, uint64_t t,
                                 double lt, bool own) {
  if (u < 0.5 || end_of(store, s + 1) >= 0) return false;
  const double* n = store.node[s + 1];
  double next = distance(n, store.node[s + 2]);
  if (!(next > 0) || !std::isfinite(next)) return false;
  if (own && !(store.deck != nullptr ? pieces_apart(s + 1, t) : spans_apart(store, s + 1, t))) {
    return false;
  }
  double uu, vv;
  double gap = segment_gap(store.node[t], store.node[t + 1], n, n, &uu, &vv);
  return gap <= kJoinFactor * std::min(next, lt);
}

// Segments s and t (s before t) of a deck's wire, gap apart: whether the
// wire between them is longer than the gap, so that it comes back towards
// itself (a helix's turns, an arc past a full circle). Along a straight
// taper the segments between are the gap, however short they are against
// the radius, and no surface meets another.
static bool comes_back(const GeometryStore& store, uint64_t s, uint64_t t, double gap) {
  double along = 0;
  for (uint64_t k = s + 1; k < t; k++) {
    along += distance(store.node[k], store.node[k + 1]);
    if (along > (1 + 1e-6) * gap) return true;
  }
  return false;
}

void look_at_pair(PairRules& rules, uint64_t ws, uint64_t s, double ls, uint64_t wt, uint64_t t,
                  double lt, PairKind kind) {
  GeometryStore& store = *rules.store;
  const double* a[2] = {store.node[s], store.node[s + 1]};
  const double* b[2] = {store.node[t], store.node[t + 1]};
  double shorter = ls < lt ? ls : lt;
  double longer = ls < lt ? lt : ls;
  int ends_s[2] = {end_of(store, s), end_of(store, s + 1)};
  int ends_t[2] = {end_of(store, t), end_of(store, t + 1)};
  bool joined = false;
  bool close_nodes = false;
  for (int i = 0; i < 2; i++) {
    for (int j = 0; j < 2; j++) {
      double node_gap = taxicab(a[i], b[j]);
      int end_s = ends_s[i];
      int end_t = ends_t[j];
      // Two nodes of one wire: the solver joins them where one is a wire
      // end, as between wires; its two ends are the loop's
      // (look_at_own_ends), and two inner nodes close together are left
      // to it.
      if (kind != kPairOfWires && (end_s >= 0) == (end_t >= 0)) {
        // The solver's own joints say whether a deck's inner nodes are
        // joined; apart, they leave the surfaces to be judged (a helix's
        // turns).
        if (rules.solver_joints && end_s < 0) {
          if (joint_root(store, s + i) == joint_root(store, t + j)) joined = true;
        } else if (node_gap <= kNearFactor * shorter) {
          close_nodes = true;
        }
        continue;
      }
      if (rules.solver_joints) {
        if (joint_root(store, s + i) == joint_root(store, t + j)) {
          joined = true;
          if (rules.steps && longer > 5 * shorter) note(rules, kJunctionStep, wt, t, s, -1, lt);
          // Joined from the longer segment's side alone (nodes of one
          // junction farther apart are joined through its other ends).
          if (node_gap > kJoinFactor * shorter && node_gap <= kJoinFactor * longer) {
            note(rules, kOneSided, wt, t + j, s + i, -1, node_gap);
          }
          continue;
        }
        if (node_gap <= kJoinFactor * longer) {
          // Close enough for the solver, which joined them elsewhere.
          close_nodes = true;
          continue;
        }
      }
      if (node_gap <= kJoinFactor * shorter) {
        joined = true;
        join_nodes(store, s + i, ws, end_s, t + j, wt, end_t);
        if (rules.steps && longer > 5 * shorter) note(rules, kJunctionStep, wt, t, s, -1, lt);
      } else if (node_gap <= kJoinFactor * longer) {
        close_nodes = true;
        note(rules, kOneSided, wt, t + j, s + i, -1, node_gap);
      } else if (node_gap <= kNearFactor * shorter && (end_s >= 0 || end_t >= 0)) {
        close_nodes = true;
        if (end_t >= 0) {
          note(rules, kNearMiss, wt, t + j, s + i, end_t, node_gap);
        } else {
          note(rules, kNearMiss, ws, s + i, t + j, end_s, node_gap);
        }
      }
    }
  }
  // Collinear and overlapping over more than a joint's width, joined or
  // not: the two carry one current twice.
  double u, v;
  double gap = segment_gap(a[0], a[1], b[0], b[1], &u, &v);
  if (overlapping(a, b, ls, lt, gap)) {
    note_pair(rules, kOverlap, wt, t, s, 0);
    return;
  }
  if (joined || close_nodes) return;
  // A wire end on the other segment, between its nodes.
  for (int i = 0; i < 2; i++) {
    int end_t = ends_t[i];
    double uu, vv;
    if (end_t >= 0) {
      double end_gap = segment_gap(a[0], a[1], b[i], b[i], &uu, &vv);
      if (end_gap <= kNearFactor * shorter && uu > 0 && uu < 1) {
        note(rules, kOnSegment, wt, t + i, s, end_t, end_gap);
        return;
      }
    }
    int end_s = ends_s[i];
    if (end_s >= 0) {
      double end_gap = segment_gap(b[0], b[1], a[i], a[i], &uu, &vv);
      if (end_gap <= kNearFactor * shorter && uu > 0 && uu < 1) {
        note(rules, kOnSegment, ws, s + i, t, end_s, end_gap);
        return;
      }
    }
  }
  // Spans that meet at a vertex touch nowhere else unless they overlap.
  if (kind == kPairOwnAdjacent) return;
  if (gap <= kJoinFactor * shorter) {
    bool own = kind == kPairOwnApart;
    if (!crossing_said_beside(store, s, u, t, lt, own) &&
        !crossing_said_beside(store, t, v, s, ls, own)) {
      note_pair(rules, kCrossing, wt, t, s, gap);
    }
    return;
  }
  // A deck's segments each have their own radius.
  double radii = store.radius != nullptr ? store.radius[s] + store.radius[t] : 2 * rules.radius;
  if (radii > 0 && gap < radii) {
    if (kind == kPairOwnApart && store.deck != nullptr && !comes_back(store, s, t, gap)) return;
    note_pair(rules, kSurface, wt, t, s, gap);
  }
}

bool same_segment(const GeometryStore& store, uint64_t s, uint64_t t, double ls, double lt) {
  const double* a0 = store.node[s];
  const double* a1 = store.node[s + 1];
  const double* b0 = store.node[t];
  const double* b1 = store.node[t + 1];
  double tolerance = kJoinFactor * std::min(ls, lt);
  return (taxicab(a0, b0) <= tolerance && taxicab(a1, b1) <= tolerance) ||
         (taxicab(a0, b1) <= tolerance && taxicab(a1, b0) <= tolerance);
}

void look_at_own_ends(PairRules& rules, uint64_t w) {
  GeometryStore& store = *rules.store;
  uint64_t first = store.wire[w].first_node;
  uint64_t last = wire_end_node(store, w);
  if (last - first < 3) return;  // first and last segments meet at a node
  double l0 = distance(store.node[first], store.node[first + 1]);
  double l1 = distance(store.node[last - 1], store.node[last]);
  double shorter = std::min(l0, l1), longer = std::max(l0, l1);
  double gap = taxicab(store.node[first], store.node[last]);
  if (gap <= kJoinFactor * shorter) return;  // a closed loop
  if (gap <= kJoinFactor * longer) {
    note(rules, kOneSided, w, last, first, -1, gap);
  } else if (gap <= kNearFactor * shorter &&
             !(rules.solver_joints && joint_root(*rules.store, first) ==
                                          joint_root(*rules.store, last))) {
    note(rules, kNearMiss, w, last, first, 1, gap);
  }
}

bool turns_back(const GeometryStore& store, uint64_t before_first, uint64_t vertex_node,
                uint64_t after_last) {
  const double* p = store.node[before_first];
  const double* q = store.node[vertex_node];
  const double* r = store.node[after_last];
  double d1[3], d2[3];
  for (int k = 0; k < 3; k++) {
    d1[k] = q[k] - p[k];
    d2[k] = r[k] - q[k];
  }
  double l1 = distance(p, q), l2 = distance(q, r);
  if (!(l1 > 0) || !(l2 > 0) || !std::isfinite(l1 * l2)) return false;
  return dot(d1, d2) < 0;
}
