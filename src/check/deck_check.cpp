// A deck's check from its open to its close: the program cards read for
// the frequencies, the kernel and the ground; each wire's segments kept in
// the geometry store with their own radius, and the segmentation rules of
// a description's model check judged a piece at a time (each piece's
// segments are equal); then the geometric search, the deck's own rules
// and the summary.

#include "check/deck_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "check/joints.h"
#include "check/segment_math.h"
#include "deck/deck_connect.h"
#include "deck/deck_geometry.h"
#include "os/diagnostic.h"

// The solver's speed of light, in metres a microsecond: a wavelength in
// metres is this over the frequency in MHz.
constexpr double kLightMetresMhz = 299.8;
// Without an FR card the solver runs at 299.8 MHz.
constexpr double kDefaultMhz = 299.8;

constexpr uint64_t kFirstRoom = 1024;

InputPlace deck_card_place(const Deck& deck, long c) {
  const DeckCard& card = deck.cards[c];
  long column = 1;
  if (deck.text != nullptr && card.text_offset <= deck.size) {
    uint64_t start = card.text_offset;
    while (start > 0 && deck.text[start - 1] != '\n') start--;
    column = static_cast<long>(card.text_offset - start) + 1;
  }
  return InputPlace{card.line, column};
}

long deck_patches(const Deck& deck) {
  if (deck.structure != nullptr) return deck_patch_count(*deck.structure);
  long patches = 0;  // unbuilt: the cards that make them
  for (long c = 0; c < deck.card_count; c++) {
    if (deck.cards[c].kind == kCardSP || deck.cards[c].kind == kCardSM) patches++;
  }
  return patches;
}

void say_deck_finding(DeckCheck& check, const Finding& finding, bool error) {
  Line line;
  start_finding(check.said, line, finding.place, error);
  render_finding(line, finding);
  check.said.value = &finding;
  end_finding(check.said, line);
}

void deck_note(DeckCheck& check, DeckGroup& held, const Finding& f, long card) {
  if (held.group.open && held.card == card) return count_in_group(held.group);
  close_group(check.said, held.group);
  open_group(held.group, f);
  held.card = card;
}

// The last frequency of an FR card: I1 0 steps by adding F2, 1 by
// multiplying; I2 frequencies, none read as one.
static double last_frequency(const DeckCard& card) {
  long n = card.i[1] > 1 ? card.i[1] : 1;
  if (card.i[0] == 1) return card.f[0] * std::pow(card.f[1], static_cast<double>(n - 1));
  return card.f[0] + static_cast<double>(n - 1) * card.f[1];
}

static void read_settings(DeckCheck& check) {
  const Deck& deck = *check.deck;
  DeckSettings& s = check.settings;
  memset(&s, 0, sizeof s);
  bool ground_card = false;
  for (long c = 0; c < deck.card_count; c++) {
    const DeckCard& card = deck.cards[c];
    switch (card.kind) {
      case kCardFR: {
        double a = card.f[0], b = last_frequency(card);
        double low = std::min(a, b), high = std::max(a, b);
        if (!(low > 0)) break;
        s.low_mhz = s.frequencies == 0 ? low : std::min(s.low_mhz, low);
        s.high_mhz = s.frequencies == 0 ? high : std::max(s.high_mhz, high);
        s.frequencies += card.i[1] > 1 ? card.i[1] : 1;
        break;
      }
      case kCardEK:
        s.extended = card.i[0] != -1;
        break;
      case kCardGE:
        s.ground_flag = card.i[0];
        break;
      case kCardGN:
        // The last GN decides: GN -1 is free space.
        ground_card = true;
        s.ground = card.i[0] != -1;
        break;
      case kCardEX:
        s.sources++;
        break;
      case kCardLD:
        s.loads++;
        break;
      case kCardTL:
      case kCardNT:
        s.networks++;
        break;
      default:
        break;
    }
  }
  if (!ground_card) s.ground = s.ground_flag != 0;
  double low = s.frequencies > 0 ? s.low_mhz : kDefaultMhz;
  double high = s.frequencies > 0 ? s.high_mhz : kDefaultMhz;
  check.wave_short = kLightMetresMhz / high;
  check.wave_long = kLightMetresMhz / low;
  if (check.setup.limits.wavelength > 0) {
    check.wave_short = check.wave_long = check.setup.limits.wavelength;
  }
}

void deck_check_open(DeckCheck& check, const Deck& deck, const DeckCheckSetup& setup) {
  finding_out_init(check.said, *setup.out, setup.input_name, setup.operand);
  check.deck = &deck;
  check.setup = setup;
  read_settings(check);
  geometry_store_open_radii(check.store, *setup.end);
  scratch_open(check.wire_region, 0, *setup.end);
  scratch_open(check.held_region, 0, *setup.end);
  check.wires = nullptr;
  check.held = nullptr;
  check.wire_count = check.wire_room = 0;
  check.held_count = check.held_room = 0;
  check.held_refused = false;
  check.wires_refused = false;
  check.segment_in_wire = 0;
  check.previous_length = 0;
  check.largest_radius = 0;
  check.segments = 0;
  check.shortest = check.longest = 0;
  check.thinnest_ratio = check.fattest_ratio = 0;
  check.measured = false;
  check.junctions = check.free_ends = check.grounded_ends = check.parts = 0;
}

void deck_check_close(DeckCheck& check) {
  geometry_store_close(check.store);
  scratch_close(check.wire_region);
  scratch_close(check.held_region);
}

// The open wire's end in the store, once its pieces are in.
static void end_open_wire(DeckCheck& check) {
  if (check.wire_count == 0) return;
  const DeckWire& wire = check.wires[check.wire_count - 1].wire;
  geometry_deck_wire_end(check.store, deck_card_place(*check.deck, wire.card), wire.tag,
                         wire.first_segment, wire.shape != kShapeLine);
}

void deck_check_wire(DeckCheck& check, const DeckWire& wire) {
  end_open_wire(check);
  if (check.wires_refused) return;
  if (check.wire_count == check.wire_room) {
    uint64_t room = check.wire_room == 0 ? kFirstRoom : 2 * check.wire_room;
    if (!scratch_grow(check.wire_region, room * sizeof(DeckCheckWire))) {
      // Without the table the deck's rules cannot name the wires.
      check.store.skip = kGeometryNoMemory;
      check.wires_refused = true;
      return;
    }
    check.wires = reinterpret_cast<DeckCheckWire*>(check.wire_region.base);
    check.wire_room = room;
  }
  DeckCheckWire& kept = check.wires[check.wire_count++];
  memset(&kept, 0, sizeof kept);
  kept.wire = wire;
  check.segment_in_wire = 0;
  check.previous_length = 0;
  geometry_copy_start(check.store, 0);
}

static void hold(DeckCheck& check, const HeldRule& rule) {
  if (check.held_count == check.held_room) {
    uint64_t room = check.held_room == 0 ? kFirstRoom : 2 * check.held_room;
    if (!scratch_grow(check.held_region, room * sizeof(HeldRule))) {
      check.held_refused = true;
      return;
    }
    check.held = reinterpret_cast<HeldRule*>(check.held_region.base);
    check.held_room = room;
  }
  check.held[check.held_count++] = rule;
}

// The segmentation rules of one piece: length against the wavelength
// (the highest frequency's for too long, the lowest's for too short),
// against its own radius (the limit of the kernel the deck asks for),
// its radius against the wavelength, and a step from the piece before.
static void piece_rules(DeckCheck& check, uint64_t first, uint64_t last, double length,
                        double radius) {
  HeldRule rule{check.wire_count - 1, first, last, length, 0, radius, 0};
  auto note = [&](FindingKind kind) {
    rule.kind = static_cast<uint8_t>(kind);
    hold(check, rule);
  };
  if (length > kLongWavelengths * check.wave_short) note(kFindingRuleLong);
  if (length < kShortWavelengths * check.wave_long) note(kFindingRuleShort);
  if (radius > 0) {
    if (length < kExtendedRadii * radius) {
      note(kFindingRuleVeryFat);
    } else if (!check.settings.extended && length < kThinRadii * radius) {
      note(kFindingRuleFat);
    }
    if (2 * M_PI * radius / check.wave_short > kThickCircumference) note(kFindingThick);
  }
  double previous = check.previous_length;
  if (previous > 0 && (length > kStepRatio * previous || previous > kStepRatio * length)) {
    rule.other = previous;
    note(kFindingRuleStep);
  }
}

void deck_check_piece(DeckCheck& check, const DeckPiece& piece) {
  if (check.wire_count == 0 || check.wires_refused || piece.segments <= 0) return;
  DeckCheckWire& kept = check.wires[check.wire_count - 1];
  double radius = check.setup.limits.radius > 0 ? check.setup.limits.radius : piece.radius;
  double length = distance(piece.a, piece.b) / piece.segments;
  if (kept.pieces == 0) {
    for (int k = 0; k < 3; k++) kept.end_point[0][k] = piece.a[k];
    kept.end_length[0] = length;
    geometry_node_radius(check.store, 0, piece.a[0], piece.a[1], piece.a[2], radius);
  }
  for (int k = 0; k < 3; k++) kept.end_point[1][k] = piece.b[k];
  kept.end_length[1] = length;
  kept.pieces++;
  // The interior nodes, then the piece's end, each beginning a segment of
  // this piece's radius (the last one's is never read).
  for (int32_t j = 0; j < piece.segments; j++) {
    double a[3], b[3];
    deck_segment_ends(piece, j, a, b);
    geometry_node_radius(check.store, 1, b[0], b[1], b[2], radius);
  }
  uint64_t first = kept.wire.first_segment + check.segment_in_wire;
  uint64_t last = first + static_cast<uint64_t>(piece.segments) - 1;
  check.segment_in_wire += static_cast<uint64_t>(piece.segments);
  check.segments += static_cast<uint64_t>(piece.segments);
  if (radius > check.largest_radius) check.largest_radius = radius;
  if (check.shortest == 0 || length < check.shortest) check.shortest = length;
  if (length > check.longest) check.longest = length;
  if (radius > 0) {
    double ratio = length / radius;
    if (check.thinnest_ratio == 0 || ratio > check.thinnest_ratio) check.thinnest_ratio = ratio;
    if (check.fattest_ratio == 0 || ratio < check.fattest_ratio) check.fattest_ratio = ratio;
  }
  if (length > 0) piece_rules(check, first, last, length, radius);
  check.previous_length = length;
}

uint64_t deck_wire_of_segment(const DeckCheck& check, uint64_t n) {
  uint64_t low = 0, high = check.wire_count;
  while (high - low > 1) {
    uint64_t middle = (low + high) / 2;
    if (check.wires[middle].wire.first_segment <= n) {
      low = middle;
    } else {
      high = middle;
    }
  }
  if (check.wire_count == 0) return 0;
  const DeckWire& w = check.wires[low].wire;
  bool inside = n >= w.first_segment && n < w.first_segment + static_cast<uint64_t>(w.segments);
  return inside ? low : check.wire_count;
}

FindingWire deck_finding_wire(const DeckCheck& check, uint64_t w, uint64_t first,
                              uint64_t last) {
  return FindingWire{0, 0, true, check.wires[w].wire.tag, first, last};
}

// The held segmentation findings, by card and kind in the order of the
// deck, the wires of one card's copies said once with a count of them,
// and of the first wire's own other segments (the pieces of an arc).
static void say_held(DeckCheck& check) {
  const DeckCheckWire* wires = check.wires;
  std::stable_sort(check.held, check.held + check.held_count,
                   [wires](const HeldRule& x, const HeldRule& y) {
                     long cx = wires[x.wire].wire.card, cy = wires[y.wire].wire.card;
                     if (cx != cy) return cx < cy;
                     return x.kind < y.kind;
                   });
  FindingGroup group;
  group.open = false;
  uint64_t first_wire = 0;  // the open group's
  for (uint64_t i = 0; i < check.held_count; i++) {
    const HeldRule& r = check.held[i];
    long card = wires[r.wire].wire.card;
    const HeldRule& before = check.held[i > 0 ? i - 1 : 0];
    if (group.open && i > 0 && wires[before.wire].wire.card == card && before.kind == r.kind) {
      if (r.wire == first_wire) {
        group.first.more_segments++;
      } else if (r.wire != before.wire) {
        count_in_group(group);
      }
      continue;
    }
    first_wire = r.wire;
    close_group(check.said, group);
    Finding f = make_finding(static_cast<FindingKind>(r.kind), deck_card_place(*check.deck, card));
    f.wire = deck_finding_wire(check, r.wire, r.first, r.last);
    f.value = r.length;
    f.other = r.other;
    if (r.kind == kFindingRuleLong) f.ratio = r.length / check.wave_short;
    if (r.kind == kFindingRuleShort) f.ratio = r.length / check.wave_long;
    if (r.kind == kFindingRuleFat || r.kind == kFindingRuleVeryFat) f.ratio = r.length / r.radius;
    if (r.kind == kFindingThick) {
      f.value = r.radius;
      f.ratio = 2 * M_PI * r.radius / check.wave_short;
    }
    open_group(group, f);
  }
  close_group(check.said, group);
}

// What the solver or the dialect refuses: errors, before anything the
// model makes.
static void say_problems(DeckCheck& check) {
  const Deck& deck = *check.deck;
  if (check.setup.render_problem == nullptr) {
    if (deck.problem_count > 0) check.said.any_error = true;
    return;
  }
  for (int i = 0; i < deck.problem_count; i++) {
    const DeckProblem& problem = deck.problems[i];
    Line line;
    start_finding(check.said, line, InputPlace{problem.line, problem.column}, true);
    check.setup.render_problem(line, problem);
    end_finding(check.said, line);
  }
}

// The stored node at end e (0: end 1, 1: end 2) of the solver's segment
// n (from 1), and its wire.
static uint64_t node_of_segment(const GeometryStore& store, uint64_t n, int e, uint64_t* wire) {
  uint64_t low = 0, high = store.wires;  // the last wire whose first segment is <= n
  while (high - low > 1) {
    uint64_t middle = (low + high) / 2;
    if (store.deck[middle].first_segment <= n) {
      low = middle;
    } else {
      high = middle;
    }
  }
  *wire = low;
  return store.wire[low].first_node + (n - store.deck[low].first_segment) +
         static_cast<uint64_t>(e);
}

// The joints are the solver's connections, so that the summary's parts
// and ends, and whether the search calls two ends joined, are what the
// solver (and --join) makes of them: an end is joined where its own
// connection names another segment; one named from one side only is a
// joint of the other end's. Without the memory for them the search joins
// by distance, as for a description.
static void join_as_solver(DeckCheck& check) {
  GeometryStore& store = check.store;
  DeckConnections connections;
  deck_connections_open(connections, *check.setup.end);
  DeckProblem problem;
  if (deck_connect(connections, *check.deck->structure, &problem) &&
      connections.segments == store.segments) {
    uint64_t segments = connections.segments;
    for (uint64_t s = 0; s < segments; s++) {
      for (int e = 0; e < 2; e++) {
        int64_t link = connections.link[s][e];
        uint64_t named = static_cast<uint64_t>(link < 0 ? -link : link);
        // 0: a free end; its own segment: the ground (deck_ground_rules
        // counts it).
        if (named == 0 || named == s + 1) continue;
        uint64_t wa, wb;
        uint64_t a = node_of_segment(store, s + 1, e, &wa);
        int end = end_of(store, a);
        if (named > segments) {
          // A surface patch, which the store does not hold: the end is
          // joined to it, and to nothing of the store.
          if (end >= 0) store.wire[wa].flags |= kEndJoined[end];
          continue;
        }
        // I- names end 2 of its segment by +, end 1 by -; I+ the reverse.
        int other = (e == 0) == (link > 0) ? 1 : 0;
        uint64_t b = node_of_segment(store, named, other, &wb);
        join_from(store, a, wa, end, b);
      }
    }
    store.solver_joints = true;
  }
  deck_connections_close(connections);
}

int deck_check_finish(DeckCheck& check) {
  end_open_wire(check);
  say_problems(check);
  const Deck& deck = *check.deck;
  for (long c = 0; c < deck.card_count; c++) {
    const DeckCard& card = deck.cards[c];
    if (card.kind == kCardGE && card.column_i[1] != 0 && card.i[1] != 0) {
      Finding f = make_finding(kFindingDeckGroundField,
                               InputPlace{card.line, static_cast<long>(card.column_i[1])});
      f.number = card.i[1];
      say_deck_finding(check, f, false);
    }
  }
  long patches = deck_patches(deck);
  if (patches > 0) {
    long first = 0;
    while (deck.cards[first].kind != kCardSP && deck.cards[first].kind != kCardSM) first++;
    Finding f = make_finding(kFindingDeckPatches, deck_card_place(deck, first));
    f.number = patches;
    say_deck_finding(check, f, false);
  }
  say_held(check);
  InputPlace place = deck.card_count > 0 ? deck_card_place(deck, 0) : InputPlace{1, 1};
  double radius = check.largest_radius;
  if (check.wire_count > 0 && check.store.skip == kGeometryKept && deck.structure != nullptr) {
    join_as_solver(check);
  }
  bool searched = check.wire_count > 0 &&
                  search_geometry(check.said, check.store, radius, check.setup.neighbours,
                                  *check.setup.end, place);
  if (searched) {
    deck_ground_rules(check);
    deck_junction_rules(check);
    deck_parallel_rules(check);
    JointCounts joints = count_joints(check.store);
    check.junctions = joints.junctions;
    check.free_ends = joints.free_ends - std::min(joints.free_ends, check.grounded_ends);
    check.parts = joints.parts;
    check.measured = true;
  } else if (deck.structure != nullptr) {
    // Without a structure every tag would look missing.
    deck_target_rules(check, nullptr);
  }
  deck_summary(check);
  if (check.said.any_error) return kCheckErrors;
  return check.said.any_warning ? kCheckWarnings : kCheckClean;
}

int deck_check(const Deck& deck, const DeckCheckSetup& setup) {
  DeckCheck check;
  deck_check_open(check, deck, setup);
  if (deck.structure != nullptr) {
    DeckCursor cursor;
    deck_cursor_start(cursor, *deck.structure);
    DeckWire wire;
    DeckPiece piece;
    while (deck_next_wire(cursor, &wire)) {
      deck_check_wire(check, wire);
      while (deck_next_piece(cursor, &piece)) deck_check_piece(check, piece);
    }
  }
  int status = deck_check_finish(check);
  deck_check_close(check);
  return status;
}
