// The join's table of distinct points: every point found again, with the
// index of its first time, however the table grew on the way.

#include "report/node_join.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace {

struct Node {
  double x, y, z;
};

// Joins nodes, twice over: the first time each is new and numbered in
// order, the second time each is found with that number.
void join_twice(const std::vector<Node>& nodes) {
  RunEnd end;
  run_end_init(end, STDERR_FILENO, nullptr);
  NodeJoin join;
  node_join_open(join, end);
  for (int pass = 0; pass < 2; pass++) {
    for (size_t i = 0; i < nodes.size(); i++) {
      bool is_new;
      uint32_t index = join_index(join, join_key(nodes[i].x, nodes[i].y, nodes[i].z), &is_new);
      ASSERT_EQ(index, i) << "pass " << pass;
      ASSERT_EQ(is_new, pass == 0) << "node " << i;
    }
  }
  EXPECT_EQ(join.count, nodes.size());
  node_join_close(join);
  EXPECT_EQ(end.regions, nullptr);
}

TEST(NodeJoin, FindsPointsSpreadOverTheTable) {
  std::vector<Node> nodes;
  for (int k = 0; k < 50000; k++) nodes.push_back({k * 0.25, -k * 0.5, 3});
  join_twice(nodes);
}

// Points whose hashes all lie in the table's first few slots: one long
// cluster from slot 0, most of which a doubling cannot split in place.
TEST(NodeJoin, FindsPointsHashedToTheTableStart) {
  std::vector<Node> nodes;
  for (int k = 0; nodes.size() < 3000; k++) {
    if (join_key(k, 1, 2).hash >> 53 == 0) nodes.push_back({static_cast<double>(k), 1, 2});
  }
  join_twice(nodes);
}

}  // namespace
