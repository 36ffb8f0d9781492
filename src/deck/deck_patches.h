#ifndef WIREMESH_DECK_DECK_PATCHES_H_
#define WIREMESH_DECK_DECK_PATCHES_H_

#include "deck/deck_card.h"
#include "deck/deck_structure.h"
#include "deck/deck_transform.h"

// Surface patches as the solver takes them from SP, SM and SC cards: a
// centre, a unit normal and an area (all the solution uses), with the
// corners kept where the card gives them.

// An SP of shape 0: centre, the normal's elevation and azimuth in degrees,
// the area.
void deck_patch_point(const DeckCard& sp, DeckPatch* patch);

// The first tangent the solver gives a patch of shape 0 from its unit
// normal alone.
void deck_point_tangent(const double* normal, double* tangent);

// A patch of corners c1, c2, c3 (and c4 for a quadrilateral; a rectangle's
// fourth is c1 + c3 - c2): the centroid and area of the polygon, the
// normal by the right-hand rule from c1, c2, c3.
void deck_patch_corners(const double (*corner)[3], int corners, bool rectangle,
                        DeckPatch* patch);

// Patch (ix, iy) of an SM surface of nx by ny patches over the
// parallelogram c1 c2 c3.
void deck_patch_cell(const double* c1, const double* c2, const double* c3, int nx, int ny,
                     int ix, int iy, DeckPatch* patch);

// Quarter k (0 to 3) of a patch a wire ends on, as the solver splits it.
void deck_patch_quarter(const DeckPatch& patch, int k, DeckPatch* quarter);

// The patch moved by map, its area times scale squared.
void deck_patch_map(const DeckMap& map, double scale, DeckPatch* patch);

#endif  // WIREMESH_DECK_DECK_PATCHES_H_
