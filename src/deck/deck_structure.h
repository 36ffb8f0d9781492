#ifndef WIREMESH_DECK_DECK_STRUCTURE_H_
#define WIREMESH_DECK_DECK_STRUCTURE_H_

#include <cstdint>

// The structure a deck's geometry cards build, as the solver builds it:
// wires in the solver's segment order, each made of straight pieces. A
// piece is cut into equal segments between its two ends; a GW wire is one
// piece, an arc, a helix or a tapered wire one piece a segment. Coordinates
// and radii are in metres, in double precision, after every GM, GR, GX and
// GS of the deck.

enum DeckWireShape : uint8_t {
  kShapeLine,     // GW
  kShapeArc,      // GA
  kShapeHelix,    // GH
  kShapeTapered,  // GW followed by GC
};

// One wire as the solver numbers it.
struct DeckWire {
  int32_t tag;            // after every tag increment
  int32_t segments;       // how many segments it has
  uint64_t first_segment; // the solver's number of its first segment, from 1
  long card;              // index in the deck's card table of the card that made it
  uint32_t copy;          // 0 for the card's own wire, then each GM/GR/GX copy
  DeckWireShape shape;
};

// A straight piece of a wire: `segments` equal segments from a to b.
struct DeckPiece {
  double a[3];
  double b[3];
  double radius;
  int32_t segments;
};

// A surface patch (SP, SM, SC), counted and kept out of the wire rules.
struct DeckPatch {
  long card;
  double centre[3];
  double normal[3];  // unit
  double area;
  // Its corners where the card gives them (SP shapes 1 to 3, SM), in
  // order round the patch; 0 for an SP of shape 0, a point and its area.
  int32_t corners;
  double corner[4][3];
  // Its first unit tangent, t1 (the second is normal x t1): a patch a wire
  // ends on is split into four along them.
  double tangent[3];
  // 0 for a whole patch; k + 1 for quarter k of a patch a wire ends on,
  // which keeps the whole patch's centre and corners.
  int32_t quarter;
  int32_t whole_corners;
  double whole_centre[3];
};

#endif  // WIREMESH_DECK_DECK_STRUCTURE_H_
