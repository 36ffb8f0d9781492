#ifndef WIREMESH_BENCH_WORKLOADS_H_
#define WIREMESH_BENCH_WORKLOADS_H_

// The generated descriptions, each with the exact mesh it must give. The
// generators write the records only; the caller writes the header ("1 1":
// maximum segment length 1, first node 1, which the expected counts assume)
// and the terminator.

#include "description_writer.h"

// What a description must mesh to.
struct Expect {
  long long nodes = 0;
  long long wires = 0;
};

struct Workload {
  const char* name;
  const char* about;
  void (*generate)(DescriptionWriter& out, long long target_nodes, Expect& expect);
  bool tiny;  // sized by description bytes, not by node count
};

// Short wires: 2-5 vertices, 2-6 divisions a span.
void generate_short_wires(DescriptionWriter& out, long long target_nodes, Expect& expect);
// 100-vertex wires, 21-60 divisions a span.
void generate_long_wires(DescriptionWriter& out, long long target_nodes, Expect& expect);
// One 2-vertex wire of 31 nodes, then records of -32768 copies.
void generate_repeats(DescriptionWriter& out, long long target_nodes, Expect& expect);
// One-vertex wires whose coordinates are 6-9 digit reals with exponents.
void generate_parse_heavy(DescriptionWriter& out, long long target_nodes, Expect& expect);
// About 1 KB of short wires, whatever the target.
void generate_tiny(DescriptionWriter& out, long long target_nodes, Expect& expect);

// The throughput workloads, in the order they are measured.
extern const Workload kWorkloads[];
extern const int kWorkloadCount;

#endif  // WIREMESH_BENCH_WORKLOADS_H_
