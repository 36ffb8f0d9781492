// The model check's spatial index against an all-pairs search: on
// generated models (with the radius, the wavelength, both or neither)
// whose ends meet, nearly meet, cross, overlap, fold back and come back
// to their own wire, a check that compares every pair of
// segments must say exactly what the indexed check says, findings, "N more
// like it" counts and the summary's junctions, free ends and parts
// included. The all-pairs source hands out every pair once, with no
// distance test of its own, so a neighbour the index misses shows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "in_memory_run.h"

namespace {

struct AllPairs {
  std::vector<uint64_t> found;
};

bool segment_at(const GeometryStore& store, uint64_t k) {
  if (k + 1 >= store.nodes || store.span[k + 1] == 0) return false;
  double length = 0;
  for (int axis = 0; axis < 3; axis++) {
    double a = store.node[k][axis], b = store.node[k + 1][axis];
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    length += (a - b) * (a - b);
  }
  return length > 0;
}

const uint64_t* all_pairs(void* context, const GeometryStore& store, const NeighbourQuery& query,
                          size_t* count, bool* crowded) {
  AllPairs& pairs = *static_cast<AllPairs*>(context);
  pairs.found.clear();
  for (uint64_t t = query.segment + 1; t < store.nodes; t++) {
    if (t >= query.own_low && t <= query.own_high) continue;
    if (segment_at(store, t)) pairs.found.push_back(t);
  }
  *count = pairs.found.size();
  *crowded = false;
  return pairs.found.data();
}

// A model check's status and its findings, through the index or through
// pairs when given.
Outcome check(const std::string& description, double radius, double wavelength,
              AllPairs* pairs) {
  RunOptions options = default_run_options();
  options.check = true;
  options.radius = radius;
  options.wavelength = wavelength;
  NeighbourSource source{nullptr, nullptr};
  if (pairs != nullptr) source = NeighbourSource{all_pairs, pairs};
  return run_in_memory(description, 0, options, nullptr, source);
}

// A model of a few wires among the points of a small lattice, so that
// ends and nodes meet; some points moved off by a fraction of a segment
// that straddles the solver's tolerance and the near-miss reach; repeat
// records of offsets that lay copies on, beside or across each other.
std::string generate(std::mt19937_64& random, double* radius, double* wavelength) {
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const double kMax[] = {0.25, 0.4, 0.7, 1.0};
  double max_length = kMax[pick(4)];
  const double kRadius[] = {0, 1e-4, 0.01, 0.06};
  *radius = kRadius[pick(4)];
  *wavelength = pick(3) == 0 ? 10.0 : 0;
  const double kNudge[] = {0, 0, 0, 3e-4, 2e-3, 0.02, 0.3};
  char text[128];
  snprintf(text, sizeof text, "%g 1\n", max_length);
  std::string description = text;
  int records = 1 + pick(5);
  for (int r = 0; r < records; r++) {
    if (r > 0 && pick(4) == 0) {
      const double kOffset[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0.5, 0}, {0, 0, 1e-4},
                                   {0.3, 0, 0}, {0, 0.05, 0}};
      const double* offset = kOffset[pick(7)];
      snprintf(text, sizeof text, "-%d 0 %g %g %g\n", 1 + pick(3), offset[0], offset[1],
               offset[2]);
      description += text;
      continue;
    }
    int vertices = 2 + pick(4);
    snprintf(text, sizeof text, "%d %d", vertices, pick(3) == 0 ? 2 + pick(4) : 0);
    description += text;
    for (int v = 0; v < vertices; v++) {
      double p[3] = {static_cast<double>(pick(3)) * 0.5, static_cast<double>(pick(3)) * 0.5,
                     static_cast<double>(pick(2))};
      // Now and then the midpoint of a lattice edge: an end on a segment.
      if (pick(6) == 0) p[0] += 0.25;
      double nudge = kNudge[pick(7)] * max_length;
      p[pick(3)] += pick(2) == 0 ? nudge : -nudge;
      snprintf(text, sizeof text, " %.9g %.9g %.9g", p[0], p[1], p[2]);
      description += text;
    }
    description += "\n";
  }
  description += "0\n";
  return description;
}

// Runs count generated models through both sources; returns how many were
// compared (a model the index finds crowded is left out: there the two
// compare different neighbours by design).
int compare_models(uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  AllPairs pairs;
  int compared = 0;
  for (int i = 0; i < count; i++) {
    double radius, wavelength;
    std::string description = generate(random, &radius, &wavelength);
    Outcome indexed = check(description, radius, wavelength, nullptr);
    if (indexed.out.find("checked only in part") != std::string::npos) continue;
    Outcome oracle = check(description, radius, wavelength, &pairs);
    EXPECT_EQ(indexed.status, oracle.status) << description;
    EXPECT_EQ(indexed.err, oracle.err) << description;
    EXPECT_EQ(indexed.out, oracle.out) << "radius " << radius << ", wavelength " << wavelength
                                       << ", model " << i << ":\n"
                                       << description;
    if (indexed.out != oracle.out) break;  // one shown in full is enough
    compared++;
  }
  return compared;
}

TEST(GeometryOracle, IndexFindsWhatAllPairsFind) {
  int compared = compare_models(1, 400);
  EXPECT_GE(compared, 380);
}

// The generator's models do meet: the comparison is not of empty outputs.
TEST(GeometryOracle, ModelsHaveFindings) {
  std::mt19937_64 random(1);
  int with_findings = 0, with_junctions = 0;
  for (int i = 0; i < 100; i++) {
    double radius, wavelength;
    std::string description = generate(random, &radius, &wavelength);
    Outcome indexed = check(description, radius, wavelength, nullptr);
    if (indexed.out.find("(|dx|+|dy|+|dz|)") != std::string::npos ||
        indexed.out.find("crosses or touches") != std::string::npos ||
        indexed.out.find("overlaps") != std::string::npos) {
      with_findings++;
    }
    if (indexed.out.find(" 0 junctions,") == std::string::npos) with_junctions++;
  }
  EXPECT_GE(with_findings, 20);
  EXPECT_GE(with_junctions, 30);
}

TEST(GeometryOracle, LongRunIndexFindsWhatAllPairsFind) {
  if (getenv("WIREMESH_LONG_TESTS") == nullptr) GTEST_SKIP() << "set WIREMESH_LONG_TESTS=1";
  for (uint64_t seed = 2; seed < 42; seed++) {
    int compared = compare_models(seed, 500);
    EXPECT_GE(compared, 475) << "seed " << seed;
  }
}

}  // namespace
