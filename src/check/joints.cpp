#include "check/joints.h"

#include <algorithm>

#include "check/segment_math.h"

// Node numbers take 25 bits; the two top bits mark a root once it is
// counted, the next a segment that lies on an earlier wire's.
constexpr uint32_t kJointNode = (1u << 25) - 1;
constexpr uint32_t kJunctionCounted = 1u << 31;
constexpr uint32_t kPartCounted = 1u << 30;
constexpr uint32_t kCovered = 1u << 29;
static_assert(kGeometryMaxSegments / 2 * 3 <= kJointNode, "node numbers fit a joint");

static uint32_t root(GeometryStore& store, uint32_t k) {
  uint32_t* joint = store.joint;
  while ((joint[k] & kJointNode) != k) {
    uint32_t up = joint[k] & kJointNode;
    joint[k] = (joint[k] & ~kJointNode) | (joint[up] & kJointNode);
    k = up;
  }
  return k;
}

uint32_t joint_root(GeometryStore& store, uint64_t k) {
  return root(store, static_cast<uint32_t>(k));
}

// The lower root becomes the root of both: the joints do not depend on
// the order the pairs were met in.
static void unite(GeometryStore& store, uint64_t a, uint64_t b) {
  uint32_t ra = root(store, static_cast<uint32_t>(a));
  uint32_t rb = root(store, static_cast<uint32_t>(b));
  if (ra == rb) return;
  uint32_t low = ra < rb ? ra : rb;
  uint32_t high = ra < rb ? rb : ra;
  store.joint[high] = (store.joint[high] & ~kJointNode) | low;
}

// A copy's first node ends no span, so the wire itself need not be found.
int end_of(const GeometryStore& store, uint64_t k) {
  if (store.span[k] == 0) return 0;
  if (k + 1 == store.nodes || store.span[k + 1] == 0) return 1;
  return -1;
}

void join_nodes(GeometryStore& store, uint64_t a, uint64_t wa, int ea, uint64_t b, uint64_t wb,
                int eb) {
  unite(store, a, b);
  if (ea >= 0) store.wire[wa].flags |= kEndJoined[ea];
  if (eb >= 0) store.wire[wb].flags |= kEndJoined[eb];
}

void join_from(GeometryStore& store, uint64_t a, uint64_t wa, int ea, uint64_t b) {
  unite(store, a, b);
  if (ea >= 0) store.wire[wa].flags |= kEndJoined[ea];
}

bool mark_covered(GeometryStore& store, uint64_t s) {
  if (store.joint[s] & kCovered) return false;
  store.joint[s] |= kCovered;
  return true;
}

bool free_end(const GeometryStore& store, uint64_t w, int e) {
  if (store.wire[w].flags & kEndJoined[e]) return false;
  uint64_t ends[2] = {store.wire[w].first_node, wire_end_node(store, w)};
  bool loop = taxicab(store.node[ends[0]], store.node[ends[1]]) <=
              kJoinFactor * std::min(distance(store.node[ends[0]], store.node[ends[0] + 1]),
                                     distance(store.node[ends[1] - 1], store.node[ends[1]]));
  return !loop;
}

JointCounts count_joints(GeometryStore& store) {
  JointCounts counts{0, 0, 0};
  // A junction: a place of joined nodes holding a wire end, counted once
  // whatever meets there. A loop's own ends meet and are not free; closed
  // from one side only they are free, as the solver leaves one of them.
  for (uint64_t w = 0; w < store.wires; w++) {
    const StoredWire& wire = store.wire[w];
    uint64_t ends[2] = {wire.first_node, wire_end_node(store, w)};
    for (int e = 0; e < 2; e++) {
      if (!(wire.flags & kEndJoined[e])) {
        counts.free_ends += free_end(store, w, e);
        continue;
      }
      uint32_t r = root(store, static_cast<uint32_t>(ends[e]));
      if (!(store.joint[r] & kJunctionCounted)) {
        store.joint[r] |= kJunctionCounted;
        counts.junctions++;
      }
    }
  }
  // Connected parts: the joints' places, with each wire's nodes made one.
  for (uint64_t w = 0; w < store.wires; w++) {
    for (uint64_t k = store.wire[w].first_node + 1; k <= wire_end_node(store, w); k++) {
      unite(store, store.wire[w].first_node, k);
    }
  }
  for (uint64_t w = 0; w < store.wires; w++) {
    uint32_t r = root(store, store.wire[w].first_node);
    if (!(store.joint[r] & kPartCounted)) {
      store.joint[r] |= kPartCounted;
      counts.parts++;
    }
  }
  return counts;
}
