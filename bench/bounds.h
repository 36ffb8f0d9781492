#ifndef WIREMESH_BENCH_BOUNDS_H_
#define WIREMESH_BENCH_BOUNDS_H_

// --bounds: resource bounds instead of throughput. Peak memory stays flat
// whatever the size or shape of the description, and a description that
// is one huge token (or none at all) costs time linear in its size.

#include <string>

#include "bench_options.h"
#include "spawner.h"

// Prints a verdict for each bound; returns the number of failed checks.
int run_bounds(const Options& options, Spawner& spawner, const std::string& dir, bool keep);

#endif  // WIREMESH_BENCH_BOUNDS_H_
