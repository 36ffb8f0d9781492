#ifndef WIREMESH_CHECK_PAIR_RULES_H_
#define WIREMESH_CHECK_PAIR_RULES_H_

#include <cstdint>

#include "check/geometry_finding_list.h"
#include "check/geometry_store.h"

// The rules a model check judges two segments by, as the solver sees them:
// the joints of their nodes (joints.h), near misses, an end between the
// other's nodes, crossings, overlaps and surfaces closer than the radius;
// and the rules of one wire: its last node against its first, and a span
// that turns back towards the one before it.

struct PairRules {
  GeometryStore* store;
  GeometryFindingList* findings;
  double radius;
  // The store's joints are the solver's (a deck's): two nodes are joined
  // when they share one, whatever their distance says.
  bool solver_joints;
  // The junction step is judged: a segmentation rule, which a check
  // without the radius or the wavelength leaves out.
  bool steps;
};

// How two segments stand: of two wires, of one wire two spans or more
// apart, or of adjacent spans at a vertex that turns the wire back by more
// than a right angle (they can overlap, or an end can come back to the
// span before; they cross nowhere but at the vertex).
enum PairKind { kPairOfWires, kPairOwnApart, kPairOwnAdjacent };

// Whether segments s and t of one wire lie in spans two or more apart.
inline bool spans_apart(const GeometryStore& store, uint64_t s, uint64_t t) {
  int a = store.span[s + 1], b = store.span[t + 1];
  return a > b + 1 || b > a + 1;
}

// The same for a deck's wire, which is only ever compared with itself a
// piece a segment (kWireOwnPieces): two segments apart.
inline bool pieces_apart(uint64_t s, uint64_t t) { return s > t + 1 || t > s + 1; }

// Segment s (nodes s, s+1 of wire ws) against segment t of wire wt, wt
// later than ws (or t later than s in one wire): what is found is said at
// wt. ls, lt: their lengths.
void look_at_pair(PairRules& rules, uint64_t ws, uint64_t s, double ls, uint64_t wt, uint64_t t,
                  double lt, PairKind kind);

// Both ends of segment s joined to segment t's, in either order.
bool same_segment(const GeometryStore& store, uint64_t s, uint64_t t, double ls, double lt);

// Wire w's last node against its first: a loop meant to close that does
// not, or closes from one side only.
void look_at_own_ends(PairRules& rules, uint64_t w);

// Whether the span from node before_first to the vertex at vertex_node
// and the span from there to after_last turn back by more than a right
// angle.
bool turns_back(const GeometryStore& store, uint64_t before_first, uint64_t vertex_node,
                uint64_t after_last);

#endif  // WIREMESH_CHECK_PAIR_RULES_H_
