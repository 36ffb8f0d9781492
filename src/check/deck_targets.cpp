// The program cards that name segments: a source (EX, of a voltage or a
// current slope), a load (LD), a transmission line (TL) or a network
// (NT). One that names a tag no wire has, or a segment past its tag's, is
// an error: the solver stops at it. The NEC-2 user's guide wants a source
// or port on a segment away from a wire's free end, with one neighbour at
// each end (not at a junction of more than two segments), and a source's
// neighbours alike.

#include <cmath>
#include <cstring>

#include "check/deck_check_state.h"
#include "check/joints.h"
#include "check/segment_math.h"
#include "deck/deck_geometry.h"

// Neighbours differing by more than this part are unlike.
constexpr double kAlike = 1e-3;

struct Target {
  uint64_t segment;  // the solver's number, from 1; 0: none
  uint64_t in_tag;   // the segments of its tag (or of the structure, for tag 0)
};

// Segment m of tag (tag 0: the structure's segment m), as the solver
// looks it up.
static Target locate(const DeckCheck& check, int32_t tag, int64_t m) {
  Target target{0, 0};
  if (tag == 0) {
    target.in_tag = check.segments;
    if (m >= 1 && static_cast<uint64_t>(m) <= check.segments) {
      target.segment = static_cast<uint64_t>(m);
    }
    return target;
  }
  for (uint64_t w = 0; w < check.wire_count; w++) {
    const DeckWire& wire = check.wires[w].wire;
    if (wire.tag != tag) continue;
    uint64_t n = static_cast<uint64_t>(wire.segments);
    if (target.segment == 0 && m >= 1 && static_cast<uint64_t>(m) > target.in_tag &&
        static_cast<uint64_t>(m) <= target.in_tag + n) {
      target.segment = wire.first_segment + (static_cast<uint64_t>(m) - target.in_tag - 1);
    }
    target.in_tag += n;
  }
  return target;
}

static void copy_mnemonic(Finding& f, const DeckCard& card) {
  memcpy(f.mnemonic, card.mnemonic, 2);
  f.mnemonic[2] = 0;
}

static InputPlace field_place(const DeckCheck& check, long c, int field) {
  const DeckCard& card = check.deck->cards[c];
  if (card.column_i[field] == 0) return deck_card_place(*check.deck, c);
  return InputPlace{card.line, static_cast<long>(card.column_i[field])};
}

// The store's node that begins the solver's segment n.
static uint64_t node_of(const DeckCheck& check, uint64_t n, uint64_t* wire) {
  uint64_t w = deck_wire_of_segment(check, n);
  *wire = w;
  return check.store.wire[w].first_node + (n - check.wires[w].wire.first_segment);
}

// A segment's neighbour beyond node k, when just one segment meets it
// there: its first node, or false.
static bool neighbour(const DeckCheck& check, uint64_t k, uint64_t own, uint64_t* out) {
  const GeometryStore& store = check.store;
  int end = end_of(store, k);
  if (end < 0) {
    *out = own == k ? k - 1 : k;
    return true;
  }
  return false;  // at a wire end: another wire's, not looked for here
}

// Whether node k of wire w is a patch's centre, where the solver joins a
// wire end to a surface.
static bool on_patch(const DeckCheck& check, uint64_t k, double length) {
  const DeckStructure* structure = check.deck->structure;
  if (structure == nullptr) return false;
  long patches = deck_patch_count(*structure);
  for (long i = 0; i < patches; i++) {
    DeckPatch patch;
    if (deck_patch(*structure, i, &patch) &&
        taxicab(patch.centre, check.store.node[k]) <= kJoinFactor * length) {
      return true;
    }
  }
  return false;
}

// A wire of one segment joined to nothing that a TL or NT names: the
// usual port of a line or network, whose ends are free by design.
static bool port_wire(const DeckCheck& check, uint64_t w, uint64_t n, const uint32_t* meeting) {
  const DeckWire& wire = check.wires[w].wire;
  uint64_t k = check.store.wire[w].first_node;
  if (wire.segments != 1 || meeting[k] != 1 || meeting[k + 1] != 1) return false;
  const Deck& deck = *check.deck;
  for (long c = 0; c < deck.card_count; c++) {
    const DeckCard& card = deck.cards[c];
    if (card.kind != kCardTL && card.kind != kCardNT) continue;
    if (locate(check, card.i[0], card.i[1]).segment == n ||
        locate(check, card.i[2], card.i[3]).segment == n) {
      return true;
    }
  }
  return false;
}

static void position_rules(DeckCheck& check, long c, uint64_t n, const uint32_t* meeting,
                           bool source) {
  const DeckCard& card = check.deck->cards[c];
  uint64_t w;
  uint64_t k = node_of(check, n, &w);
  Finding f = make_finding(kFindingDeckTargetFreeEnd, deck_card_place(*check.deck, c));
  copy_mnemonic(f, card);
  f.wire = deck_finding_wire(check, w, n, n);
  const GeometryStore& store = check.store;
  for (int side = 0; side < 2; side++) {
    uint64_t node = k + static_cast<uint64_t>(side);
    int end = end_of(store, node);
    bool grounded = end >= 0 && check.wires[w].grounded[end];
    // An end the solver joins to a surface patch meets no other segment
    // and is no free end.
    bool on_surface = end >= 0 && (store.wire[w].flags & kEndJoined[end]) != 0;
    double length = distance(store.node[k], store.node[k + 1]);
    if (meeting[node] == 1 && !grounded && !on_surface && !on_patch(check, node, length) &&
        !port_wire(check, w, n, meeting)) {
      say_deck_finding(check, f, false);
      return;
    }
  }
  for (int side = 0; side < 2; side++) {
    uint64_t node = k + static_cast<uint64_t>(side);
    if (meeting[node] > 2) {
      f.kind = kFindingDeckTargetJunction;
      f.number = meeting[node];
      say_deck_finding(check, f, false);
      return;
    }
  }
  if (!source) return;
  uint64_t before, after;
  if (!neighbour(check, k, k, &before) || !neighbour(check, k + 1, k, &after)) return;
  double lb = distance(store.node[before], store.node[before + 1]);
  double la = distance(store.node[after], store.node[after + 1]);
  double rb = store.radius[before], ra = store.radius[after];
  bool unlike = std::fabs(lb - la) > kAlike * std::fmax(lb, la) ||
                std::fabs(rb - ra) > kAlike * std::fmax(rb, ra);
  if (unlike) {
    f.kind = kFindingDeckSourceUnequal;
    f.value = lb;
    f.other = la;
    say_deck_finding(check, f, false);
  }
}

// One segment reference of card c: tag in field tag_field, segment m.
static bool target(DeckCheck& check, long c, int tag_field, int32_t tag, int64_t m,
                   const uint32_t* meeting, bool positioned, bool source) {
  Target t = locate(check, tag, m);
  if (t.segment == 0) {
    const DeckCard& card = check.deck->cards[c];
    Finding f = make_finding(kFindingDeckMissingTarget, field_place(check, c, tag_field));
    copy_mnemonic(f, card);
    f.number = tag;
    f.kept_number = m;
    f.pairs = static_cast<long>(t.in_tag);
    say_deck_finding(check, f, true);
    return false;
  }
  bool kept = meeting != nullptr && check.store.skip == kGeometryKept &&
              check.store.wires == check.wire_count;
  if (positioned && kept) position_rules(check, c, t.segment, meeting, source);
  return true;
}

// A load on a structure the solver solves by its symmetry: it loads a
// segment of the first cell at its image in every cell, and one past the
// first cell not at all.
static void symmetric_load(DeckCheck& check, long c, int32_t tag, int64_t m) {
  const DeckStructure* structure = check.deck->structure;
  if (structure == nullptr || deck_symmetric_cells(*structure) < 2) return;
  Target t = locate(check, tag, m);
  if (t.segment == 0) return;
  int32_t cells = deck_symmetric_cells(*structure);
  Finding f = make_finding(kFindingDeckSymmetricLoad, deck_card_place(*check.deck, c));
  copy_mnemonic(f, check.deck->cards[c]);
  f.wire = deck_finding_wire(check, deck_wire_of_segment(check, t.segment), t.segment, t.segment);
  f.number = cells;
  f.kept_number = t.segment > check.segments / static_cast<uint64_t>(cells) ? 1 : 0;
  say_deck_finding(check, f, false);
}

void deck_target_rules(DeckCheck& check, const uint32_t* meeting) {
  const Deck& deck = *check.deck;
  if (check.wires_refused) return;
  for (long c = 0; c < deck.card_count; c++) {
    const DeckCard& card = deck.cards[c];
    switch (card.kind) {
      case kCardEX:
        // Types 0 and 5 sit on a segment; the others are incident waves
        // and a current element, which name none.
        if (card.i[0] == 0 || card.i[0] == 5) {
          target(check, c, 1, card.i[1], card.i[2], meeting, true, true);
        }
        break;
      case kCardLD: {
        if (card.i[0] < 0) break;  // clears the loads
        int32_t tag = card.i[1];
        int64_t m = card.i[2], last = card.i[3];
        if (m == 0 && last == 0) {
          // Every segment of the tag (or of the structure): the tag must exist.
          if (tag != 0 && target(check, c, 1, tag, 1, meeting, false, false)) {
            symmetric_load(check, c, tag, 1);
          }
          break;
        }
        if (last < m) last = m;
        // A lumped load on one segment is placed as a source is; a
        // conductivity (type 5) is spread along the wire.
        bool one = last == m && card.i[0] != 5;
        if (target(check, c, 1, tag, m, meeting, one, false) &&
            (last == m || target(check, c, 1, tag, last, meeting, false, false))) {
          symmetric_load(check, c, tag, m);
        }
        break;
      }
      case kCardTL:
      case kCardNT:
        if (target(check, c, 0, card.i[0], card.i[1], meeting, true, false)) {
          target(check, c, 2, card.i[2], card.i[3], meeting, true, false);
        }
        break;
      default:
        break;
    }
  }
}
