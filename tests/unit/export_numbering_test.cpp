// The vtk and msh sinks' numbering through the sinks themselves, started
// just below a bound of the count's text, so that their lines cross it:
// 9,999,999 (the seven digits of the count's word) and 99,999,999 (eight
// digits), joined and not. The expected files are written out from the
// formats' rules.

#include "report/msh_sink.h"
#include "report/vtk_sink.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct Point {
  double x, y, z;
};

struct Copy {
  uint64_t ordinal;
  uint64_t nodes_before;
  std::vector<Point> nodes;
};

template <typename Sink>
std::string run_sink(void (*open)(Sink&, const SinkSetup&),
                     void (*count_from)(Sink&, const MeshCounts&), bool join,
                     const MeshCounts& before, const std::vector<Copy>& copies,
                     const MeshCounts& counts) {
  int fd = memfd_create("out", 0);
  EXPECT_GE(fd, 0);
  RunEnd end;
  run_end_init(end, STDERR_FILENO, nullptr);
  SpoolCap cap = {0, 0};
  static OutStream out;
  out_init(out, fd, end);
  SinkSetup setup = {&out, &end, &cap, "t", 0, 1, join, ProgramRequest{}};
  static Sink sink;
  open(sink, setup);
  count_from(sink, before);
  for (const Copy& c : copies) {
    WireCopy copy = {1, 1, static_cast<long>(c.nodes.size()), c.ordinal, c.nodes_before};
    sink_wire_start(sink, copy);
    for (const Point& p : c.nodes) sink_node(sink, copy, p.x, p.y, p.z, 1);
    sink_wire_end(sink, copy);
  }
  sink_finish(sink, counts);
  out_flush(out);
  sink_close(sink);
  std::string text;
  char block[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<size_t>(got));
  close(fd);
  return text;
}

const char kVtkHead[] =
    "# vtk DataFile Version 3.0\nwiremesh mesh of t\nASCII\nDATASET UNSTRUCTURED_GRID\n";
const char kVtkTypes[] =
    "CELL_TYPES 4\n3\n3\n3\n3\nCELL_DATA 4\nSCALARS wire long 1\nLOOKUP_TABLE default\n";

// Points 99999998 to 100000003 of a larger mesh, the copies 10^7 - 1 and
// 10^7 of its wires.
TEST(ExportNumbering, VtkCrossesTheBounds) {
  std::vector<Copy> copies = {{9999999, 99999998, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
                              {10000000, 100000002, {{0, 1, 0}, {0, 2, 0}}}};
  std::string out = run_sink<VtkSink>(vtk_sink_open, vtk_sink_count_from, false,
                                      {99999998, 0, 9999998}, copies, {100000004, 4, 10000000});
  EXPECT_EQ(out, std::string(kVtkHead) +
                     "POINTS 100000004 float\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n0 1 0\n0 2 0\n"
                     "CELLS 4 12\n2 99999998 99999999\n2 99999999 100000000\n"
                     "2 100000000 100000001\n2 100000002 100000003\n" +
                     kVtkTypes + "9999999\n9999999\n9999999\n10000000\n");
}

// Joined from point 99999998 on: the second copy starts on a point of the
// first, goes on to a new one and back to the first point, below the
// bound again.
TEST(ExportNumbering, VtkJoinedCrossesTheBound) {
  std::vector<Copy> copies = {{1, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
                              {2, 3, {{2, 0, 0}, {9, 0, 0}, {-0.0, 0, 0}}}};
  std::string out = run_sink<VtkSink>(vtk_sink_open, vtk_sink_count_from, true,
                                      {99999998, 0, 0}, copies, {6, 4, 2});
  EXPECT_EQ(out, std::string(kVtkHead) +
                     "POINTS 100000002 float\n0 0 0\n1 0 0\n2 0 0\n9 0 0\n"
                     "CELLS 4 12\n2 99999998 99999999\n2 99999999 100000000\n"
                     "2 100000000 100000001\n2 100000001 99999998\n" +
                     kVtkTypes + "1\n1\n2\n2\n");
}

// Joined, a line of points and then the same points backwards, enough of
// them for the table of points to double many times over: the first copy
// makes points 0 to n - 1 in order, the second finds each again.
TEST(ExportNumbering, VtkJoinedFindsEveryPointAgain) {
  const int n = 100000;
  std::vector<Copy> copies = {{1, 0, {}}, {2, n, {}}};
  for (int k = 0; k < n; k++) copies[0].nodes.push_back({k * 0.5, 1, 0});
  for (int k = n - 1; k >= 0; k--) copies[1].nodes.push_back({k * 0.5, 1, -0.0});
  uint64_t cells = 2 * (n - 1);
  std::string out = run_sink<VtkSink>(vtk_sink_open, vtk_sink_count_from, true, {0, 0, 0},
                                      copies, {2 * n, cells, 2});
  std::string cell_lines;
  for (int k = 0; k + 1 < n; k++) cell_lines += "2 " + std::to_string(k) + " " + std::to_string(k + 1) + "\n";
  for (int k = n - 1; k > 0; k--) cell_lines += "2 " + std::to_string(k) + " " + std::to_string(k - 1) + "\n";
  size_t points = out.find("POINTS ");
  size_t cells_at = out.find("CELLS ");
  ASSERT_NE(points, std::string::npos);
  ASSERT_NE(cells_at, std::string::npos);
  EXPECT_EQ(out.substr(points, out.find('\n', points) - points), "POINTS " + std::to_string(n) + " float");
  std::string head = "CELLS " + std::to_string(cells) + " " + std::to_string(3 * cells) + "\n";
  EXPECT_EQ(out.substr(cells_at, head.size() + cell_lines.size()), head + cell_lines);
}

const char kMshHead[] = "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Entities\n";

// Node tags 99999999 to 100000003 and elements 9999999 to 10000001 of a
// larger mesh.
TEST(ExportNumbering, MshCrossesTheBounds) {
  std::vector<Copy> copies = {{9999999, 99999998, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
                              {10000000, 100000001, {{0, 1, 0}, {0, 2, 0}}}};
  std::string out = run_sink<MshSink>(msh_sink_open, msh_sink_count_from, false,
                                      {99999998, 9999998, 9999998}, copies,
                                      {100000003, 10000001, 10000000});
  EXPECT_EQ(out, std::string(kMshHead) +
                     "0 10000000 0 0\n9999999 0 0 0 2 0 0 0 0\n10000000 0 1 0 0 2 0 0 0\n"
                     "$EndEntities\n$Nodes\n10000000 100000003 1 100000003\n"
                     "1 9999999 0 3\n99999999\n100000000\n100000001\n0 0 0\n1 0 0\n2 0 0\n"
                     "1 10000000 0 2\n100000002\n100000003\n0 1 0\n0 2 0\n"
                     "$EndNodes\n$Elements\n2 10000001 1 10000001\n"
                     "1 9999999 1 2\n9999999 99999999 100000000\n10000000 100000000 100000001\n"
                     "1 10000000 1 1\n10000001 100000002 100000003\n$EndElements\n");
}

// Joined from point 99999998 (tag 99999999) on; the second copy's box has
// a bound from a point of the first.
TEST(ExportNumbering, MshJoinedCrossesTheBounds) {
  std::vector<Copy> copies = {{1, 0, {{0, 0, 0}, {1, 0, 0}}}, {2, 2, {{1, 0, 0}, {5, 0, 0}}}};
  std::string out = run_sink<MshSink>(msh_sink_open, msh_sink_count_from, true,
                                      {99999998, 9999998, 0}, copies, {4, 2, 2});
  EXPECT_EQ(out, std::string(kMshHead) +
                     "0 2 0 0\n1 0 0 0 1 0 0 0 0\n2 1 0 0 5 0 0 0 0\n"
                     "$EndEntities\n$Nodes\n1 100000001 1 100000001\n1 1 0 100000001\n"
                     "99999999\n100000000\n100000001\n0 0 0\n1 0 0\n5 0 0\n"
                     "$EndNodes\n$Elements\n2 10000000 1 10000000\n"
                     "1 1 1 1\n9999999 99999999 100000000\n"
                     "1 2 1 1\n10000000 100000000 100000001\n$EndElements\n");
}

}  // namespace
