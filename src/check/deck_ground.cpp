// A deck over ground (GE -1 or 1, or a GN card that is not free space):
// the ground plane is z = 0. A segment below it the solver refuses; one
// within its radius of it, or lower than 1e-6 wavelength, the NEC-2
// user's guide's ground models do not hold for. A wire end on the ground
// is connected to its image only with GE 1, which connects every end
// within 0.001 of its segment's length of the plane, touching or not.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "check/deck_check_state.h"
#include "check/joints.h"
#include "check/segment_math.h"

constexpr double kLowestWavelengths = 1e-6;

struct GroundHeld {
  DeckGroup near;
  DeckGroup end;
  DeckGroup gap;
  DeckGroup low;
};

static FindingWire name(const DeckCheck& check, uint64_t w, uint64_t k) {
  uint64_t n = check.store.deck[w].first_segment + (k - check.store.wire[w].first_node);
  return deck_finding_wire(check, w, n, n);
}

// Segment k of wire w (nodes k and k + 1); false once it is below ground
// (the wire's later segments are not looked at).
static bool judge_segment(DeckCheck& check, GroundHeld& held, uint64_t w, uint64_t k) {
  GeometryStore& store = check.store;
  const double* a = store.node[k];
  const double* b = store.node[k + 1];
  double length = distance(a, b);
  double touch = kJoinFactor * length;
  long card = check.wires[w].wire.card;
  InputPlace place = deck_card_place(*check.deck, card);
  uint64_t low_node = a[2] <= b[2] ? k : k + 1;
  double low = std::min(a[2], b[2]), high = std::max(a[2], b[2]);
  double radius = store.radius[k];
  if (low < -touch) {
    Finding f = make_finding(kFindingDeckBelowGround, place);
    f.wire = name(check, w, k);
    f.value = low;
    // GE -1 or 1 makes the solver refuse it; a ground that only GN gives
    // it runs, through the plane.
    f.number = check.settings.ground_flag != 0 ? 1 : 0;
    say_deck_finding(check, f, f.number == 1);
    return false;
  }
  int end = end_of(store, low_node);
  // An end that meets the plane and rises from it (a segment along the
  // plane is judged by its clearance).
  bool touching = end >= 0 && low <= touch && high > touch;
  if (touching) {
    Finding f = make_finding(kFindingDeckGroundEnd, place);
    f.wire = name(check, w, k);
    for (int axis = 0; axis < 3; axis++) f.point[axis] = store.node[low_node][axis];
    if (check.settings.ground_flag != 1) {
      deck_note(check, held.end, f, card);
    } else {
      if (!check.wires[w].grounded[end]) {
        check.wires[w].grounded[end] = true;
        if (!(store.wire[w].flags & kEndJoined[end])) check.grounded_ends++;
      }
      if (low > 0) {
        f.kind = kFindingDeckGroundGap;
        f.value = low;
        f.other = length;
        deck_note(check, held.gap, f, card);
      }
    }
  }
  // Over the ground closer than the radius (an end that rises from the
  // ground is not).
  double clearance = touching ? high : low;
  if (clearance < radius) {
    Finding f = make_finding(kFindingDeckNearGround, place);
    f.wire = name(check, w, k);
    f.value = clearance;
    f.other = radius;
    deck_note(check, held.near, f, card);
  } else if ((a[2] + b[2]) / 2 < kLowestWavelengths * check.wave_long && !touching) {
    Finding f = make_finding(kFindingDeckLowHeight, place);
    f.wire = name(check, w, k);
    f.value = (a[2] + b[2]) / 2;
    f.ratio = f.value / check.wave_long;
    deck_note(check, held.low, f, card);
  }
  return true;
}

void deck_ground_rules(DeckCheck& check) {
  if (!check.settings.ground || check.store.wires != check.wire_count) return;
  GeometryStore& store = check.store;
  GroundHeld held;
  memset(&held, 0, sizeof held);
  for (uint64_t w = 0; w < store.wires; w++) {
    uint64_t last = wire_end_node(store, w);
    for (uint64_t k = store.wire[w].first_node; k < last; k++) {
      if (!judge_segment(check, held, w, k)) break;
    }
  }
  close_group(check.said, held.near.group);
  close_group(check.said, held.end.group);
  close_group(check.said, held.gap.group);
  close_group(check.said, held.low.group);
}
