// A deck's junctions, once the geometric search has joined the nodes as
// the solver joins them: the radii that meet there (the NEC-2 user's guide
// wants them within 5 times of each other, and takes more than 10 as
// beyond its kernel), a segment's centre inside a neighbour at a bend, and
// more than 30 wires at one junction. The segments meeting at each node
// are counted here for the sources' and ports' rules (deck_targets.cpp).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "check/deck_check_state.h"
#include "check/joints.h"
#include "check/segment_math.h"

constexpr double kRadiusStep = 5;
constexpr double kRadiusStepFar = 10;
constexpr uint64_t kMostWires = 30;
// Pairs of segments at one junction are looked at up to this many
// segments; a crowd past it is said as one already.
constexpr uint64_t kMostPaired = 64;

// A segment's wire index, the store's and the table's alike.
static uint64_t wire_of(const DeckCheck& check, uint64_t segment_node) {
  return wire_of_node(check.store, segment_node);
}

static uint64_t solver_number(const DeckCheck& check, uint64_t w, uint64_t segment_node) {
  return check.store.deck[w].first_segment + (segment_node - check.store.wire[w].first_node);
}

static FindingWire segment_name(const DeckCheck& check, uint64_t segment_node) {
  uint64_t w = wire_of(check, segment_node);
  uint64_t n = solver_number(check, w, segment_node);
  return deck_finding_wire(check, w, n, n);
}

static InputPlace segment_place(const DeckCheck& check, uint64_t segment_node) {
  return deck_card_place(*check.deck, check.wires[wire_of(check, segment_node)].wire.card);
}

static void note(DeckCheck& check, DeckGroup& held, const Finding& f, uint64_t segment_node) {
  deck_note(check, held, f, check.wires[wire_of(check, segment_node)].wire.card);
}

// The segments that end or begin at node k: one at a wire's end, two
// inside it.
static int segments_at(const GeometryStore& store, uint64_t k, uint64_t out[2]) {
  int end = end_of(store, k);
  int n = 0;
  if (end != 0) out[n++] = k - 1;
  if (end != 1) out[n++] = k;
  return n;
}

// The centre of segment a inside segment b's radius, where they meet at
// an angle (in line, a centre is half a segment from the other's end).
static void bend_centre(DeckCheck& check, DeckGroup& held, uint64_t a, uint64_t b) {
  const GeometryStore& store = check.store;
  double da[3], db[3], c[3], centre[3];
  for (int k = 0; k < 3; k++) {
    da[k] = store.node[a + 1][k] - store.node[a][k];
    db[k] = store.node[b + 1][k] - store.node[b][k];
    centre[k] = (store.node[a][k] + store.node[a + 1][k]) / 2;
  }
  cross(da, db, c);
  double la = std::sqrt(dot(da, da)), lb = std::sqrt(dot(db, db));
  if (!(la > 0) || !(lb > 0) || std::sqrt(dot(c, c)) <= 1e-6 * la * lb) return;
  double u, v;
  double gap = segment_gap(store.node[b], store.node[b + 1], centre, centre, &u, &v);
  double radius = store.radius[b];
  if (!(gap < radius)) return;
  Finding f = make_finding(kFindingDeckBendCentre, segment_place(check, a));
  f.wire = segment_name(check, a);
  f.other_wire = segment_name(check, b);
  f.value = gap;
  f.other = radius;
  note(check, held, f, a);
}

struct JunctionHeld {
  DeckGroup step;
  DeckGroup bend;
  DeckGroup crowd;
};

// One junction: its member nodes (joined, in the store's order).
static void judge_junction(DeckCheck& check, JunctionHeld& held, const uint64_t* members,
                           uint64_t count) {
  const GeometryStore& store = check.store;
  uint64_t thinnest = 0, fattest = 0;
  bool any = false;
  uint64_t segments[kMostPaired];
  uint64_t paired = 0;
  for (uint64_t i = 0; i < count; i++) {
    uint64_t own[2];
    int n = segments_at(store, members[i], own);
    for (int j = 0; j < n; j++) {
      uint64_t s = own[j];
      if (!any || store.radius[s] < store.radius[thinnest]) thinnest = s;
      if (!any || store.radius[s] > store.radius[fattest]) fattest = s;
      any = true;
      if (paired < kMostPaired) segments[paired] = s;
      paired++;
    }
  }
  if (count > kMostWires) {
    // Said at the last wire to arrive, which made the crowd.
    uint64_t last = members[count - 1];
    Finding f = make_finding(kFindingDeckCrowdedJunction, segment_place(check, last));
    f.number = static_cast<long long>(count);
    for (int k = 0; k < 3; k++) f.point[k] = store.node[last][k];
    note(check, held.crowd, f, last);
  }
  if (any && store.radius[thinnest] > 0 &&
      store.radius[fattest] > kRadiusStep * store.radius[thinnest]) {
    // Said at the later of the two wires' cards.
    uint64_t at = wire_of(check, thinnest) > wire_of(check, fattest) ? thinnest : fattest;
    uint64_t other = at == thinnest ? fattest : thinnest;
    Finding f = make_finding(kFindingDeckRadiusStep, segment_place(check, at));
    f.wire = segment_name(check, at);
    f.other_wire = segment_name(check, other);
    f.value = store.radius[at];
    f.other = store.radius[other];
    f.ratio = store.radius[fattest] / store.radius[thinnest];
    f.number = f.ratio > kRadiusStepFar ? 10 : 5;
    note(check, held.step, f, at);
  }
  if (paired <= kMostPaired) {
    for (uint64_t i = 0; i < paired; i++) {
      for (uint64_t j = 0; j < paired; j++) {
        if (i != j) bend_centre(check, held.bend, segments[i], segments[j]);
      }
    }
  }
}

struct JointMember {
  uint64_t root;
  uint64_t node;
};

// A junction's root once listed among its members.
constexpr uint32_t kRootListed = 0x80000000u;

// A wire whose ends meet (a GA circle, a loop of one card) is closed as
// the solver closes it: the search compares no two segments of one deck
// wire.
static void close_loops(DeckCheck& check) {
  GeometryStore& store = check.store;
  for (uint64_t w = 0; w < store.wires; w++) {
    uint64_t first = store.wire[w].first_node, last = wire_end_node(store, w);
    if (last - first < 3) continue;
    double shorter = std::min(distance(store.node[first], store.node[first + 1]),
                              distance(store.node[last - 1], store.node[last]));
    if (taxicab(store.node[first], store.node[last]) <= kJoinFactor * shorter) {
      join_nodes(store, first, w, -1, last, w, -1);
    }
  }
}

void deck_junction_rules(DeckCheck& check) {
  close_loops(check);
  GeometryStore& store = check.store;
  uint64_t nodes = store.nodes;
  // For each node: the segments meeting at its joint (counted at the
  // root), then the members of each junction in order of their roots.
  ScratchRegion count_region, member_region;
  scratch_open(count_region, 0, *check.setup.end);
  scratch_open(member_region, 0, *check.setup.end);
  if (!scratch_grow(count_region, nodes * sizeof(uint32_t)) ||
      !scratch_grow(member_region, nodes * sizeof(JointMember))) {
    scratch_close(count_region);
    scratch_close(member_region);
    return deck_target_rules(check, nullptr);
  }
  uint32_t* meeting = reinterpret_cast<uint32_t*>(count_region.base);
  JointMember* member = reinterpret_cast<JointMember*>(member_region.base);
  memset(meeting, 0, nodes * sizeof(uint32_t));
  uint64_t members = 0;
  for (uint64_t k = 0; k < nodes; k++) {
    uint64_t own[2];
    uint32_t r = joint_root(store, k);
    meeting[r] += static_cast<uint32_t>(segments_at(store, k, own));
    if (r != k) {
      member[members] = JointMember{r, k};
      members++;
    }
  }
  // Each junction's root is a member too.
  uint64_t joined = members;
  for (uint64_t i = 0; i < joined; i++) {
    uint64_t r = member[i].root;
    if (!(meeting[r] & kRootListed)) {
      meeting[r] |= kRootListed;
      member[members] = JointMember{r, r};
      members++;
    }
  }
  for (uint64_t k = 0; k < nodes; k++) meeting[k] &= ~kRootListed;
  std::sort(member, member + members, [](const JointMember& a, const JointMember& b) {
    return a.root != b.root ? a.root < b.root : a.node < b.node;
  });
  JunctionHeld held;
  memset(&held, 0, sizeof held);
  uint64_t group[kMostPaired + kMostWires];
  for (uint64_t i = 0; i < members;) {
    uint64_t j = i, count = 0;
    while (j < members && member[j].root == member[i].root) {
      if (count < sizeof group / sizeof group[0]) group[count] = member[j].node;
      count++;
      j++;
    }
    uint64_t kept = std::min<uint64_t>(count, sizeof group / sizeof group[0]);
    judge_junction(check, held, group, kept);
    i = j;
  }
  // A wire's own bends: consecutive segments meeting at an angle.
  for (uint64_t w = 0; w < store.wires; w++) {
    uint64_t last = wire_end_node(store, w);
    for (uint64_t k = store.wire[w].first_node + 1; k < last; k++) {
      if (joint_root(store, k) != k || meeting[k] > 2) continue;  // a junction's, judged above
      bend_centre(check, held.bend, k - 1, k);
      bend_centre(check, held.bend, k, k - 1);
    }
  }
  close_group(check.said, held.crowd.group);
  close_group(check.said, held.step.group);
  close_group(check.said, held.bend.group);
  // Every node's own count, from its root's.
  for (uint64_t k = 0; k < nodes; k++) meeting[k] = meeting[joint_root(store, k)];
  deck_target_rules(check, meeting);
  scratch_close(count_region);
  scratch_close(member_region);
}
