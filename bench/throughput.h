#ifndef WIREMESH_BENCH_THROUGHPUT_H_
#define WIREMESH_BENCH_THROUGHPUT_H_

// The default mode: times the binary on each workload and prints the table
// of counts, sizes, times and rates, with /bin/cat copying the same output
// as the floor.

#include <string>

#include "bench_options.h"
#include "spawner.h"

// Returns the number of failed workloads.
int run_throughput(const Options& options, Spawner& spawner, const std::string& dir, bool keep);

#endif  // WIREMESH_BENCH_THROUGHPUT_H_
