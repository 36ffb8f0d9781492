#ifndef WIREMESH_BENCH_DECK_PAIR_H_
#define WIREMESH_BENCH_DECK_PAIR_H_

#include <string>

#include "bench_options.h"
#include "spawner.h"

// A deck and a description of the same geometry, each read and written as
// a report and as NEC-2 cards: `levels` tiers (100 at scale 1) of 100
// radial wires of 100 segments each, 10^6 segments in all. The deck is
// five cards: one GW, a GR of 100 copies about z and a GM of levels - 1
// copies up z, each with its tag increment; the description lists every
// radial once and repeats it up z. Prints the four rows and the ratio of
// each deck row to its description row; returns the runs that failed.
int run_deck_pair(const Options& options, Spawner& spawner, const std::string& dir, bool keep);

#endif  // WIREMESH_BENCH_DECK_PAIR_H_
