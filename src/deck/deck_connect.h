#ifndef WIREMESH_DECK_DECK_CONNECT_H_
#define WIREMESH_DECK_DECK_CONNECT_H_

#include <cstdint>

#include "deck/deck_geometry.h"
#include "deck/deck_problem.h"
#include "os/scratch_region.h"

// The connections the solver finds between segment ends when geometry
// input ends, as its segmentation data prints them.
//
// The rule: the end of segment i meets an end of segment j when the two
// are apart, in |dx| + |dy| + |dz|, by no more than a thousandth of i's
// length; so a near miss may join one way and not the other. Of the
// segments an end meets, the first after i in cyclic order (i + 1, ...,
// the last, 1, ..., i - 1) is its connection, end 1 of that segment
// before end 2; at a junction of several segments each end thus names the
// next segment of the junction. I- (for end 1) is j when it meets end 2
// of j and -j for end 1; I+ (end 2) is j for end 1 of j and -j for end 2;
// 0 is a free end. Under GE 1 an end within that tolerance of z = 0 is
// connected to the ground instead: it names its own segment and is put on
// z = 0. An end on a patch's centre (deck_build splits the patch) names
// 100000 plus the patch's first quarter.
//
// Near ends are then moved together, in the solver's order: from each end
// whose connection is to a later segment the chain of connections is
// followed until it closes on that end or reaches a free end, and the
// ends on it go to their centroid (so a segment's centre and length move
// by up to the tolerance). A connection to an earlier segment starts no
// chain, and a chain that runs into a cycle not through its start moves
// nothing.
//
// One array entry a segment (its adjusted ends and its two connections),
// and a spatial hash on the ends so that the search is not quadratic.

struct DeckConnections {
  const DeckStructure* structure;  // the one connected
  uint64_t segments;
  double (*end)[2][3];  // each segment's ends, after the solver's adjustments
  int64_t (*link)[2];   // I- and I+ as printed
  // Junctions: the ends whose connections go round a cycle of three or
  // more (each naming the next), as the solver lists them. Junction k's
  // ends are junction_end[junction_first[k]] up to junction_first[k + 1],
  // each as 2 (segment - 1) + (0 for end 1, 1 for end 2), ascending;
  // junctions in the order of their first ends.
  uint64_t junctions;
  uint64_t* junction_first;
  uint64_t* junction_end;
  ScratchRegion end_region;
  ScratchRegion link_region;
  ScratchRegion head_region;
  ScratchRegion next_region;
  ScratchRegion junction_region;
  ScratchRegion first_region;
};

void deck_connections_open(DeckConnections& connections, RunEnd& end);
void deck_connections_close(DeckConnections& connections);

// Finds every segment's connections. False, with a kDeckTooLarge problem
// at the GE card (or the first card), when the tables cannot grow.
bool deck_connect(DeckConnections& connections, const DeckStructure& structure,
                  DeckProblem* problem);

#endif  // WIREMESH_DECK_DECK_CONNECT_H_
