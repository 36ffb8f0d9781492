// The mesher alone, through a sink that records what it is handed: node
// coordinates, numbers and the order of the calls. Every expected value is
// worked out by hand from the division rule.

#include "mesh/mesh_wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Node {
  double x, y, z;
  int16_t number;
};

// Records every call.
struct RecordingSink {
  std::vector<Node> nodes;
  std::vector<WireCopy> starts;
  std::vector<WireCopy> ends;
};

void sink_wire_start(RecordingSink& sink, const WireCopy& copy) { sink.starts.push_back(copy); }
void sink_node(RecordingSink& sink, const WireCopy&, double x, double y, double z,
               int16_t number) {
  sink.nodes.push_back(Node{x, y, z, number});
}
void sink_wire_end(RecordingSink& sink, const WireCopy& copy) { sink.ends.push_back(copy); }

// The limits of the formats under test: the report's, an export's that
// holds finite coordinates only, and a solver's, which holds no segment of
// length 0 either.
constexpr FormatLimits kFiniteOnly = {true, false, UINT64_MAX};
constexpr FormatLimits kSolver = {true, true, UINT64_MAX};

VertexTable table_of(std::initializer_list<std::initializer_list<float>> vertices) {
  VertexTable table{};
  int i = 0;
  for (auto vertex : vertices) {
    auto v = vertex.begin();
    table.x[i] = v[0];
    table.y[i] = v[1];
    table.z[i] = v[2];
    i++;
  }
  return table;
}

// The wire (0, 0, 0), (1, 0, 0), (1, 1, 0) with maximum 1: each span has
// t = 1, so 2 divisions, and nodes 1 to 5 at the vertices and midpoints.
TEST(MeshWire, BentWireNodesInOrderAlongTheWire) {
  VertexTable table = table_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  WireSpans spans;
  MeshCounts counts = {7, 3, 2};  // what came before this copy
  RecordingSink sink;
  MeshedWire meshed =
      mesh_wire(table, 3, 0, 1.0f, WireNumbers{4, 1}, spans, counts, kNoLimits, sink);
  ASSERT_EQ(meshed.verdict, kWireMeshed);
  EXPECT_EQ(meshed.node_count, 5);
  const Node want[] = {{0, 0, 0, 1}, {0.5, 0, 0, 2}, {1, 0, 0, 3}, {1, 0.5, 0, 4}, {1, 1, 0, 5}};
  ASSERT_EQ(sink.nodes.size(), 5u);
  for (size_t i = 0; i < 5; i++) {
    EXPECT_EQ(sink.nodes[i].x, want[i].x) << "node " << i;
    EXPECT_EQ(sink.nodes[i].y, want[i].y) << "node " << i;
    EXPECT_EQ(sink.nodes[i].z, want[i].z) << "node " << i;
    EXPECT_EQ(sink.nodes[i].number, want[i].number) << "node " << i;
  }
  EXPECT_EQ(spans.span[1].divisions, 2);
  EXPECT_EQ(spans.span[2].divisions, 2);
  // The copy as the sink sees it, before and after its nodes, and the
  // counts it adds to: the third wire of the run, after 7 nodes.
  ASSERT_EQ(sink.starts.size(), 1u);
  ASSERT_EQ(sink.ends.size(), 1u);
  EXPECT_EQ(sink.starts[0].wire_number, 4);
  EXPECT_EQ(sink.starts[0].node_count, 5);
  EXPECT_EQ(sink.starts[0].ordinal, 3u);
  EXPECT_EQ(sink.starts[0].nodes_before, 7u);
  EXPECT_EQ(counts.nodes, 12u);
  EXPECT_EQ(counts.segments, 7u);
  EXPECT_EQ(counts.wires, 3u);
}

// First node 32766 and a wire of three nodes: 32766, 32767, -32768.
TEST(MeshWire, NodeNumbersWrapAt16Bits) {
  VertexTable table = table_of({{0, 0, 0}, {1, 0, 0}});
  WireSpans spans;
  MeshCounts counts = {0, 0, 0};
  RecordingSink sink;
  MeshedWire meshed =
      mesh_wire(table, 2, 0, 1.0f, WireNumbers{1, 32766}, spans, counts, kNoLimits, sink);
  ASSERT_EQ(meshed.verdict, kWireMeshed);
  ASSERT_EQ(sink.nodes.size(), 3u);
  EXPECT_EQ(sink.nodes[0].number, 32766);
  EXPECT_EQ(sink.nodes[1].number, 32767);
  EXPECT_EQ(sink.nodes[2].number, -32768);
}

// A span that stops the run does so before the sink sees anything of the
// copy, and the counts stay as they were; the verdict says which span.
TEST(MeshWire, StoppingSpanReachesNoSink) {
  struct Case {
    const char* what;
    float maximum;
    std::initializer_list<std::initializer_list<float>> vertices;
    int span;
    SpanVerdict verdict;
  };
  const Case cases[] = {
      {"maximum 0", 0.0f, {{0, 0, 0}, {1, 0, 0}}, 1, kSpanZeroMaximum},
      {"maximum 0, zero length", 0.0f, {{0, 0, 0}, {0, 0, 0}}, 1, kSpanZeroOverZero},
      {"negative maximum", -1.0f, {{0, 0, 0}, {1, 0, 0}}, 1, kSpanNegativeMaximum},
      // Where the first span divides, the second one stops.
      {"zero length after a span", 0.0f, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1,
       kSpanZeroOverZero},
      {"infinite vertex after a span", 1.0f, {{0, 0, 0}, {1, 0, 0}, {INFINITY, 0, 0}}, 2,
       kSpanNoInteger},
      // 40000 / 1 gives 40001 divisions before parity: past the limit.
      {"too many divisions", 1.0f, {{0, 0, 0}, {40000, 0, 0}}, 1, kSpanTooManyDivisions},
  };
  for (const Case& c : cases) {
    VertexTable table = table_of(c.vertices);
    int count = static_cast<int>(c.vertices.size());
    WireSpans spans;
    MeshCounts counts = {0, 0, 0};
    RecordingSink sink;
    MeshedWire meshed =
        mesh_wire(table, count, 0, c.maximum, WireNumbers{1, 1}, spans, counts, kNoLimits, sink);
    ASSERT_EQ(meshed.verdict, kWireSpanStops) << c.what;
    EXPECT_EQ(meshed.span, c.span) << c.what;
    EXPECT_EQ(spans.span[c.span].verdict, c.verdict) << c.what;
    EXPECT_TRUE(sink.nodes.empty() && sink.starts.empty() && sink.ends.empty()) << c.what;
    EXPECT_EQ(counts.wires, 0u) << c.what;
  }
}

// A lone vertex that is not finite: a sink that holds only finite
// coordinates is never handed it; one that holds anything gets it.
TEST(MeshWire, LoneNonFiniteVertexOnlyForSinksThatHoldIt) {
  for (float value : {INFINITY, -INFINITY, NAN}) {
    VertexTable table = table_of({{0, value, 0}});
    WireSpans spans;
    MeshCounts counts = {0, 0, 0};
    RecordingSink finite;
    MeshedWire refused =
        mesh_wire(table, 1, 0, 1.0f, WireNumbers{1, 1}, spans, counts, kFiniteOnly, finite);
    EXPECT_EQ(refused.verdict, kWireNotFinite);
    EXPECT_TRUE(finite.nodes.empty());
    RecordingSink any;
    MeshedWire meshed =
        mesh_wire(table, 1, 0, 1.0f, WireNumbers{1, 1}, spans, counts, kNoLimits, any);
    EXPECT_EQ(meshed.verdict, kWireMeshed);
    ASSERT_EQ(any.nodes.size(), 1u);
    EXPECT_EQ(std::isnan(any.nodes[0].y), std::isnan(value));
  }
}

// A segment of length 0 in single precision, for a sink that cannot hold
// one: a span whose ends are the same vertex, and one whose interior nodes
// round onto an end (16777216 to 16777218 in 6 divisions: the first
// interior node, 16777216.33, is the float 16777216). Either is refused
// before the sink sees the copy, and the counts stay; a span whose nodes
// stay apart in single (0 to 1 in 4) is meshed.
TEST(MeshWire, ZeroLengthSegmentOnlyForSinksThatCannotHoldIt) {
  struct ZeroCase {
    VertexTable table;
    int count;
    float maximum;
    WireVerdict verdict;
    int span;
  };
  const ZeroCase kCases[] = {
      {table_of({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}), 3, 1.0f, kWireZeroLength, 2},
      {table_of({{16777216, 0, 0}, {16777218, 0, 0}}), 2, 0.5f, kWireZeroLength, 1},
      {table_of({{0, 0, 0}, {1, 0, 0}}), 2, 0.5f, kWireMeshed, 0},
  };
  for (const ZeroCase& c : kCases) {
    WireSpans spans;
    MeshCounts counts = {5, 4, 1};
    RecordingSink strict;
    MeshedWire meshed = mesh_wire(c.table, c.count, 0, c.maximum, WireNumbers{2, 6}, spans, counts,
                                  kSolver, strict);
    EXPECT_EQ(meshed.verdict, c.verdict) << c.table.x[c.count - 1];
    if (c.verdict == kWireMeshed) continue;
    EXPECT_EQ(meshed.span, c.span);
    EXPECT_TRUE(strict.starts.empty() && strict.nodes.empty() && strict.ends.empty());
    EXPECT_EQ(counts.wires, 1u);
    EXPECT_EQ(counts.nodes, 5u);
    RecordingSink any;
    EXPECT_EQ(mesh_wire(c.table, c.count, 0, c.maximum, WireNumbers{2, 6}, spans, counts,
                        kFiniteOnly, any)
                  .verdict,
              kWireMeshed);
  }
}

// A sink's count of wires: the copy that would pass it is refused before
// the sink sees it; the one that reaches it is meshed.
TEST(MeshWire, WireCountLimit) {
  VertexTable table = table_of({{0, 0, 0}, {1, 0, 0}});
  WireSpans spans;
  MeshCounts counts = {4, 2, 2};
  RecordingSink sink;
  EXPECT_EQ(mesh_wire(table, 2, 0, 1.0f, WireNumbers{3, 5}, spans, counts,
                      FormatLimits{true, false, 3}, sink)
                .verdict,
            kWireMeshed);
  EXPECT_EQ(counts.wires, 3u);
  ASSERT_EQ(sink.starts.size(), 1u);
  EXPECT_EQ(sink.starts[0].ordinal, 3u);
  EXPECT_EQ(mesh_wire(table, 2, 0, 1.0f, WireNumbers{4, 8}, spans, counts,
                      FormatLimits{true, false, 3}, sink)
                .verdict,
            kWireTooMany);
  EXPECT_EQ(counts.wires, 3u);
  EXPECT_EQ(sink.starts.size(), 1u);
  EXPECT_EQ(sink.nodes.size(), 3u);
}

}  // namespace
