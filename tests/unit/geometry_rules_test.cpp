// The model check's geometric rules on small models worked out by hand:
// with a maximum of 0.5 a span of length 1 has 4 segments of 0.25 and a
// span of length 2 has 6 of 1/3, so the solver's tolerance is 0.001 of
// those; each case names the summary it must end in and the findings it
// must (and must not) say.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_memory_run.h"

namespace {

std::string model_check(const std::string& description, double radius) {
  RunOptions options = default_run_options();
  options.check = true;
  options.radius = radius;
  return run_in_memory(description, 0, options).out;
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

struct RuleCase {
  const char* name;
  const char* description;
  const char* summary;
  std::vector<const char*> said_once;  // each said exactly once
  std::vector<const char*> not_said;
};

const RuleCase kCases[] = {
    {"closed square loop", "0.5 1\n5 0 0 0 0 1 0 0 1 1 0 0 1 0 0 0 0\n0\n",
     "summary: model: 0 junctions, 0 free ends, 1 connected part\n",
     {},
     {"warning: wire", "warning: span"}},
    // The last segment is 0.25 long, the first 1/3: a gap of 3e-4 is within
    // the first's tolerance only, so the solver joins the loop from one
    // side and both ends count as free.
    {"loop closed from one side only", "0.5 1\n5 0 0 0 0 2 0 0 2 1 0 0 1 0 0 0 0.0003\n0\n",
     "summary: model: 0 junctions, 2 free ends, 1 connected part\n",
     {"so the solver joins them from one side only"},
     {}},
    // Its last node, (1, 0, 0), is the fourth node of its first span.
    {"end on a node of its own wire", "0.5 1\n5 0 0 0 0 2 0 0 2 1 0 1 1 0 1 0 0\n0\n",
     "summary: model: 1 junction, 1 free end, 1 connected part\n",
     {},
     {"expected a joint", "between its nodes"}},
    // Wire 2 passes through the middle node of wire 1, between its own
    // nodes (at y = -0.233 and 0.1): one crossing, met through two segments.
    {"crossing through an inner node", "0.5 1\n2 0 0 0 0 1 0 0\n2 0 0.5 -0.9 0 0.5 1.1 0\n0\n",
     "summary: model: 0 junctions, 4 free ends, 2 connected parts\n",
     {"span 1 of wire 2 crosses or touches span 1 of wire 1"},
     {"more like it"}},
    {"span folded back onto the one before", "0.5 1\n3 0 0 0 0 2 0 0 0.9 0 0\n0\n",
     "summary: model: 0 junctions, 2 free ends, 1 connected part\n",
     {"span 2 of wire 1 overlaps span 1 of wire 1 along one line"},
     {}},
    {"near miss between wires", "0.5 1\n2 0 0 0 0 1 0 0\n2 0 1.01 0 0 2 0 0\n0\n",
     "summary: model: 0 junctions, 4 free ends, 2 connected parts\n",
     {"wire 2 starts at (1.01, 0, 0)"},
     {"checked only in part"}},
    // Wire 1's start, alone, misses the junction of wires 2 and 3, which
    // both meet it within reach: one near miss, at the lone end. The gap
    // is 1.01 in single precision less 1.
    {"lone end beside a junction", "0.5 1\n2 0 1.01 0 0 2 0 0\n2 0 0 0 0 1 0 0\n2 0 1 0 0 1 1 0\n0\n",
     "summary: model: 1 junction, 4 free ends, 2 connected parts\n",
     {"wire 1 starts at (1.01, 0, 0), 0.00999999 (|dx|+|dy|+|dz|) from the node at (1, 0, 0) of wire 2"},
     {"wire 2 ends at", "wire 3 starts at", "more like it"}},
    // Two junctions of two ends each, 0.01 apart: four pairs of nodes, one
    // near miss, at the later junction's first end, naming the first of
    // the nodes as near.
    {"junction beside a junction",
     "0.5 1\n2 0 0 0 0 1 0 0\n2 0 1 0 0 1 1 0\n2 0 1.01 0 0 2 0 0\n2 0 1.01 0 0 1.01 -1 0\n0\n",
     "summary: model: 2 junctions, 4 free ends, 2 connected parts\n",
     {"wire 3 starts at (1.01, 0, 0), 0.00999999 (|dx|+|dy|+|dz|) from the node at (1, 0, 0) of wire 1"},
     {"wire 4 starts at", "more like it"}},
    // Wire 2 ends at x = 0.7 on wire 1's segment from its third node
    // (0.5) to its fourth (0.75), numbered 32766 + 3 by the report's
    // 16-bit wrap.
    {"end between nodes, the nearer the second",
     "0.5 32766\n2 0 0 0 0 1 0 0\n2 0 0.7 0.5 0 0.7 0 0\n0\n",
     "summary: model: 0 junctions, 4 free ends, 2 connected parts\n",
     {"between its nodes (the nearest is node -32767 at (0.75, 0, 0))"},
     {"expected a joint"}},
    {"wire repeated in place", "0.5 1\n2 0 0 0 0 1 0 0\n-1 0 0 0 0\n0\n",
     "summary: model: 2 junctions, 0 free ends, 1 connected part\n",
     {"wire 2 (copy 1 of its repeat record) lies on wire 1 all along"},
     {}},
    // Wire 3's first span lies on wires 1 and 2, its second on nothing.
    {"wire half on two others", "0.5 1\n2 0 0 0 0 1 0 0\n-1 0 0 0 0\n3 0 0 0 0 1 0 0 2 0 0\n0\n",
     "summary: model: 2 junctions, 1 free end, 1 connected part\n",
     {"wire 2 (copy 1 of its repeat record) lies on wire 1 all along",
      "span 1 of wire 3 overlaps span 1 of wire 1 along one line"},
     {"wire 3 lies on"}},
    // Four wires 4 apart, 40000 segments of 0.001: their cells are more
    // than 2048 apart, and a short wire ends on a node of the first.
    {"cells far apart", "1000 1\n2 10000 0 0 0 10 0 0\n-3 0 0 4 0\n2 1000 5 1 0 5 0 0\n0\n",
     "summary: model: 1 junction, 9 free ends, 4 connected parts\n",
     {},
     {"checked only in part"}},
};

// With a radius far below the gaps and with none (a plain check) alike:
// the geometry needs no radius.
TEST(GeometryRules, HandWorkedModels) {
  for (double radius : {1e-5, 0.0}) {
    for (const RuleCase& c : kCases) {
      std::string out = model_check(c.description, radius);
      EXPECT_NE(out.find(c.summary), std::string::npos) << c.name << ":\n" << out;
      for (const char* part : c.said_once) {
        EXPECT_EQ(occurrences(out, part), 1u) << c.name << ": " << part << "\n" << out;
      }
      for (const char* part : c.not_said) {
        EXPECT_EQ(occurrences(out, part), 0u) << c.name << ": " << part << "\n" << out;
      }
    }
  }
}

// Every finding is kept: 3000 separate near misses are 3000 lines.
TEST(GeometryRules, NoFindingDropped) {
  std::string description = "0.6 1\n";
  for (int i = 0; i < 3000; i++) {
    description += "2 0 0 " + std::to_string(2 * i) + " 0 1 " + std::to_string(2 * i) + " 0\n";
    description += "2 0 1.01 " + std::to_string(2 * i) + " 0 2 " + std::to_string(2 * i) +
                   " 0\n";
  }
  description += "0\n";
  std::string out = model_check(description, 1e-4);
  EXPECT_EQ(occurrences(out, "expected a joint or a clear gap"), 3000u);
  EXPECT_EQ(occurrences(out, "checked only in part"), 0u);
}

}  // namespace
