#include "deck/deck_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "deck/deck_patches.h"
#include "deck/deck_shapes.h"
#include "deck/deck_transform.h"

namespace {

constexpr uint64_t kFirstRoom = 256;
// The solver numbers segments with ints.
constexpr uint64_t kMaxSegments = INT32_MAX;
// Each wire and each patch, copies too, is an entry of a table: 2^23 of
// either (a GB or two) is far past any model a solver can solve, and keeps
// a GM or GR whose count is a slip of the finger from taking the
// machine's memory.
constexpr uint64_t kMaxWires = uint64_t{1} << 23;
constexpr long kMaxPatches = long{1} << 23;

// A problem's field: an integer field is its index, a real one 10 more.
constexpr int kReal = 10;

bool set_problem(DeckProblem* problem, const DeckCard& card, DeckProblemKind kind, int field,
                 double value, int64_t number) {
  if (problem == nullptr) return false;
  problem->kind = kind;
  problem->line = card.line;
  int column = 0;
  if (field >= kReal) {
    column = card.column_f[field - kReal];
  } else if (field >= 0) {
    column = card.column_i[field];
  }
  problem->column = column > 0 ? column : 1;
  problem->value = value;
  problem->number = number;
  std::memset(problem->name, 0, sizeof problem->name);
  std::memcpy(problem->name, card.mnemonic, 2);
  return false;
}

// Too many of `what` ("segments", "patches", "cards"): number is the
// limit, or the count reached when memory ran out first.
bool too_large(DeckProblem* problem, const DeckCard& card, const char* what, int64_t number) {
  set_problem(problem, card, kDeckTooLarge, -1, 0.0, number);
  if (problem != nullptr) {
    std::memset(problem->name, 0, sizeof problem->name);
    std::strncpy(problem->name, what, sizeof problem->name - 1);
  }
  return false;
}

bool grow_wires(DeckStructure& s, uint64_t need) {
  if (need <= s.wire_room) return true;
  if (need > kMaxWires) return false;
  uint64_t room = s.wire_room != 0 ? s.wire_room : kFirstRoom;
  while (room < need) room *= 2;
  if (!scratch_grow(s.wire_region, room * sizeof(DeckWireEntry))) return false;
  s.wire = reinterpret_cast<DeckWireEntry*>(s.wire_region.base);
  s.wire_room = room;
  return true;
}

bool grow_patches(DeckStructure& s, long need) {
  if (need <= s.patch_room) return true;
  long room = s.patch_room != 0 ? s.patch_room : static_cast<long>(kFirstRoom);
  while (room < need) room *= 2;
  if (!scratch_grow(s.patch_region, static_cast<size_t>(room) * sizeof(DeckPatch))) return false;
  s.patch = reinterpret_cast<DeckPatch*>(s.patch_region.base);
  s.patch_room = room;
  return true;
}

// Room for one more wire of `segments` segments.
bool wire_room(DeckStructure& s, const DeckCard& card, int64_t segments, DeckProblem* problem) {
  if (s.segments + static_cast<uint64_t>(segments) > kMaxSegments) {
    return too_large(problem, card, "segments", kMaxSegments);
  }
  if (s.wires + 1 > kMaxWires) return too_large(problem, card, "wires", kMaxWires);
  if (!grow_wires(s, s.wires + 1)) {
    return too_large(problem, card, "segments", static_cast<int64_t>(s.segments));
  }
  return true;
}

bool patch_room(DeckStructure& s, const DeckCard& card, long more, DeckProblem* problem) {
  if (s.patches + more > kMaxPatches) return too_large(problem, card, "patches", kMaxPatches);
  if (!grow_patches(s, s.patches + more)) return too_large(problem, card, "patches", s.patches);
  return true;
}

void add_wire(DeckStructure& s, long card, DeckWireShape shape, int32_t tag, int32_t segments) {
  DeckWireEntry& w = s.wire[s.wires++];
  DeckMap identity = deck_map_identity();
  std::memcpy(w.m, identity.m, sizeof w.m);
  std::memcpy(w.t, identity.t, sizeof w.t);
  w.scale = 1.0;
  w.first_segment = s.segments + 1;
  w.card = static_cast<int32_t>(card);
  w.tag = tag;
  w.segments = segments;
  w.copy = 0;
  w.shape = shape;
  s.segments += static_cast<uint64_t>(segments);
}

// A tag raised by a copy's increment (tag 0 stays 0); false past the
// solver's integers.
bool raise_tag(int32_t& tag, int64_t increment) {
  if (tag == 0) return true;
  int64_t raised = tag + increment;
  if (raised > INT32_MAX || raised < INT32_MIN) return false;
  tag = static_cast<int32_t>(raised);
  return true;
}

// A copy of wire `from` moved by map, its tag increased.
bool copy_wire(DeckStructure& s, uint64_t from, const DeckMap& map, int64_t increment) {
  DeckWireEntry& w = s.wire[s.wires];
  w = s.wire[from];
  deck_map_compose(map, w.m, w.t);
  if (!raise_tag(w.tag, increment)) return false;
  w.first_segment = s.segments + 1;
  w.copy = ++s.card_copies[w.card];
  s.segments += static_cast<uint64_t>(w.segments);
  ++s.wires;
  return true;
}

bool move_wire(DeckWireEntry& w, const DeckMap& map, int64_t increment) {
  deck_map_compose(map, w.m, w.t);
  return raise_tag(w.tag, increment);
}

// `repeats` copies of wires [begin, wires) and of every patch, each made
// from the one before by map.
bool copy_structure(DeckStructure& s, const DeckCard& card, uint64_t begin, long repeats,
                    const DeckMap& map, int64_t increment, DeckProblem* problem) {
  uint64_t from = begin;
  uint64_t end = s.wires;
  long patch_from = 0;
  long patch_end = s.patches;
  // Every repeat copies as many wires as the one before: the whole count
  // is known before the first.
  if (end > from && static_cast<uint64_t>(repeats) > (kMaxWires - s.wires) / (end - from)) {
    return too_large(problem, card, "wires", kMaxWires);
  }
  if (patch_end > patch_from && repeats > (kMaxPatches - s.patches) / (patch_end - patch_from)) {
    return too_large(problem, card, "patches", kMaxPatches);
  }
  for (long r = 0; r < repeats; ++r) {
    uint64_t count = end - from;
    uint64_t added = 0;
    for (uint64_t w = from; w < end; ++w) added += static_cast<uint64_t>(s.wire[w].segments);
    if (s.segments + added > kMaxSegments) {
      return too_large(problem, card, "segments", kMaxSegments);
    }
    if (s.wires + count > kMaxWires) return too_large(problem, card, "wires", kMaxWires);
    if (!grow_wires(s, s.wires + count)) {
      return too_large(problem, card, "segments", static_cast<int64_t>(s.segments));
    }
    uint64_t first = s.wires;
    for (uint64_t w = from; w < end; ++w) {
      if (!copy_wire(s, w, map, increment)) {
        return set_problem(problem, card, kDeckTagOutOfRange, 0, 0.0, s.wire[w].tag + increment);
      }
    }
    from = first;
    end = s.wires;
    long patches = patch_end - patch_from;
    if (!patch_room(s, card, patches, problem)) return false;
    long patch_first = s.patches;
    for (long p = patch_from; p < patch_end; ++p) {
      s.patch[s.patches] = s.patch[p];
      deck_patch_map(map, 1.0, &s.patch[s.patches]);
      ++s.patches;
    }
    patch_from = patch_first;
    patch_end = s.patches;
  }
  return true;
}

void wire_piece(const DeckStructure& s, const DeckWireEntry& w, int32_t k, DeckPiece* piece) {
  const DeckCard& card = s.cards[w.card];
  const DeckCard* taper = w.shape == kShapeTapered ? &s.cards[w.card + 1] : nullptr;
  DeckPiece local;
  deck_shape_piece(w.shape, card, taper, k, &local);
  deck_map_point(w.m, w.t, local.a, piece->a);
  deck_map_point(w.m, w.t, local.b, piece->b);
  piece->radius = local.radius * w.scale;
  piece->segments = local.segments;
}

double distance(const double* a, const double* b) {
  double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return std::sqrt(x * x + y * y + z * z);
}

// The solver's tolerance at a segment's end, a thousandth of its length.
constexpr double kEndTolerance = 1e-3;

// GX: no segment may lie in the plane it reflects in, nor cross it. The
// solver's own limits, whatever the segment's length: both ends within
// 1e-5 of the plane together (|a| + |b|), or ends on either side with a
// product below -1e-6.
constexpr double kPlaneSum = 1e-5;
constexpr double kPlaneCross = -1e-6;
// A patch lies in the plane when its centre is within 1e-10 of it.
constexpr double kPlanePatch = 1e-10;

// What a rule makes of one segment from a to b: kDeckProblemNone when it
// passes. axis is the rule's own (GX's plane).
typedef DeckProblemKind (*SegmentRule)(const double* a, const double* b, int axis);

// The first segment, in the solver's order, that rule refuses, as the
// problem of card at field (the segment's number); true when none.
bool every_segment_passes(const DeckStructure& s, const DeckCard& card, int field,
                          SegmentRule rule, int axis, DeckProblem* problem) {
  for (uint64_t i = 0; i < s.wires; ++i) {
    const DeckWireEntry& w = s.wire[i];
    uint64_t number = w.first_segment;
    int32_t pieces = deck_shape_pieces(w.shape, w.segments);
    for (int32_t k = 0; k < pieces; ++k) {
      DeckPiece piece;
      wire_piece(s, w, k, &piece);
      for (int32_t j = 0; j < piece.segments; ++j, ++number) {
        double a[3], b[3];
        deck_segment_ends(piece, j, a, b);
        DeckProblemKind kind = rule(a, b, axis);
        if (kind != kDeckProblemNone) {
          return set_problem(problem, card, kind, field, 0.0, static_cast<int64_t>(number));
        }
      }
    }
  }
  return true;
}

DeckProblemKind in_symmetry_plane(const double* a, const double* b, int axis) {
  bool in = std::fabs(a[axis]) + std::fabs(b[axis]) <= kPlaneSum ||
            a[axis] * b[axis] < kPlaneCross;
  return in ? kDeckInSymmetryPlane : kDeckProblemNone;
}

// GE 1: no segment below the ground or in its plane, within a thousandth
// of its length; an end may touch it. (GE -1 asks for neither.)
DeckProblemKind under_ground(const double* a, const double* b, int) {
  double tolerance = kEndTolerance * distance(a, b);
  if (a[2] < -tolerance || b[2] < -tolerance) return kDeckBelowGround;
  if (a[2] <= tolerance && b[2] <= tolerance) return kDeckInGroundPlane;
  return kDeckProblemNone;
}

bool check_symmetry_plane(const DeckStructure& s, const DeckCard& card, int axis,
                          DeckProblem* problem) {
  return every_segment_passes(s, card, 1, in_symmetry_plane, axis, problem);
}

bool check_ground(const DeckStructure& s, const DeckCard& card, DeckProblem* problem) {
  return every_segment_passes(s, card, 0, under_ground, 0, problem);
}

// At GE: every segment end within the solver's tolerance of a patch's
// centre connects to it, and the patch is split in four in its place
// (later patches renumbered). The patches are searched in the order of
// their centres' x, so the search is not one of every pair.
bool connect_patches(DeckStructure& s, const DeckCard& card, DeckProblem* problem) {
  long p = s.patches;
  size_t order_bytes = static_cast<size_t>(p) * sizeof(long);
  if (!scratch_grow(s.copy_region, order_bytes + static_cast<size_t>(p))) {
    return too_large(problem, card, "patches", p);
  }
  long* order = reinterpret_cast<long*>(s.copy_region.base);
  uint8_t* split = reinterpret_cast<uint8_t*>(s.copy_region.base + order_bytes);
  s.card_copies = nullptr;  // their region serves here now
  for (long k = 0; k < p; ++k) {
    order[k] = k;
    split[k] = 0;
  }
  const DeckPatch* patch = s.patch;
  std::sort(order, order + p,
            [patch](long a, long b) { return patch[a].centre[0] < patch[b].centre[0]; });
  long links = 0;
  for (uint64_t i = 0; i < s.wires; ++i) {
    const DeckWireEntry& w = s.wire[i];
    uint64_t number = w.first_segment;
    int32_t pieces = deck_shape_pieces(w.shape, w.segments);
    for (int32_t k = 0; k < pieces; ++k) {
      DeckPiece piece;
      wire_piece(s, w, k, &piece);
      for (int32_t j = 0; j < piece.segments; ++j, ++number) {
        double end[2][3];
        deck_segment_ends(piece, j, end[0], end[1]);
        double tolerance = kEndTolerance * distance(end[0], end[1]);
        for (int e = 0; e < 2; ++e) {
          const double* q = end[e];
          long lo = std::lower_bound(order, order + p, q[0] - tolerance,
                                     [patch](long a, double x) { return patch[a].centre[0] < x; }) -
                    order;
          // Every patch centred on the end is split; the end is connected
          // to the last of them, as the solver does with coincident copies.
          long last = -1;
          for (long m = lo; m < p && patch[order[m]].centre[0] <= q[0] + tolerance; ++m) {
            const double* c = patch[order[m]].centre;
            double sep = std::fabs(q[0] - c[0]) + std::fabs(q[1] - c[1]) + std::fabs(q[2] - c[2]);
            if (sep > tolerance) continue;
            split[order[m]] = 1;
            if (order[m] > last) last = order[m];
          }
          if (last < 0) continue;
          if (!scratch_grow(s.link_region, static_cast<size_t>(links + 1) * sizeof(DeckPatchLink) + 4096)) {
            return too_large(problem, card, "patches", p);
          }
          s.patch_link = reinterpret_cast<DeckPatchLink*>(s.link_region.base);
          s.patch_link[links].segment = number;
          s.patch_link[links].end = e;
          s.patch_link[links].patch = static_cast<int32_t>(last);  // renumbered below
          ++links;
        }
      }
    }
  }
  s.patch_links = links;
  if (links == 0) return true;
  // Each patch's new number, in order[], and the quarters in place.
  long added = 0;
  for (long k = 0; k < p; ++k) {
    order[k] = k + added;
    if (split[k]) added += 3;
  }
  if (!patch_room(s, card, p + added, problem)) return false;
  for (long k = p - 1; k >= 0; --k) {
    DeckPatch original = s.patch[k];
    if (!split[k]) {
      s.patch[order[k]] = original;
      continue;
    }
    for (int q = 0; q < 4; ++q) deck_patch_quarter(original, q, &s.patch[order[k] + q]);
  }
  s.patches = p + added;
  for (long l = 0; l < links; ++l) {
    s.patch_link[l].patch = static_cast<int32_t>(order[s.patch_link[l].patch] + 1);
  }
  return true;
}

bool wire_card(DeckStructure& s, const DeckCard* cards, long count, long& k,
               DeckProblem* problem) {
  const DeckCard& card = cards[k];
  DeckWireShape shape = card.kind == kCardGA ? kShapeArc
                        : card.kind == kCardGH ? kShapeHelix
                                               : kShapeLine;
  int32_t segments = card.i[1];
  if (segments < 1) {
    return set_problem(problem, card, kDeckBadSegmentCount, 1, 0.0, segments);
  }
  int radius_field = shape == kShapeArc ? 3 : 6;
  double radius = card.f[radius_field];
  if (shape == kShapeLine && radius == 0.0) {
    // A radius of 0 asks for the tapered segments of the GC card after it.
    if (k + 1 >= count || cards[k + 1].kind != kCardGC) {
      return set_problem(problem, card, kDeckTaperMissing, kReal + 6, radius, 0);
    }
    const DeckCard& taper = cards[k + 1];
    if (!(taper.f[0] > 0.0)) {
      return set_problem(problem, taper, kDeckBadTaper, kReal + 0, taper.f[0], 0);
    }
    for (int f = 1; f <= 2; ++f) {
      if (!(taper.f[f] > 0.0)) {
        return set_problem(problem, taper, kDeckBadRadius, kReal + f, taper.f[f], 0);
      }
    }
    shape = kShapeTapered;
    ++k;
  } else if (!(radius > 0.0)) {
    return set_problem(problem, card, kDeckBadRadius, kReal + radius_field, radius, 0);
  }
  // The solver refuses an arc of more than one turn, either way round.
  if (shape == kShapeArc && std::fabs(card.f[2] - card.f[1]) > 360.0) {
    return set_problem(problem, card, kDeckArcPastCircle, kReal + 2, card.f[2] - card.f[1], 0);
  }
  if (shape == kShapeHelix) {
    for (int f = 0; f <= 1; ++f) {
      if (card.f[f] == 0.0) return set_problem(problem, card, kDeckBadHelix, kReal + f, 0.0, 0);
    }
  }
  if (!wire_room(s, card, segments, problem)) return false;
  add_wire(s, shape == kShapeTapered ? k - 1 : k, shape, card.i[0], segments);
  return true;
}

bool nothing_yet(const DeckStructure& s, const DeckCard& card, DeckProblem* problem) {
  if (s.wires != 0 || s.patches != 0) return false;
  set_problem(problem, card, kDeckTransformFirst, -1, 0.0, 0);
  return true;
}

bool move_card(DeckStructure& s, const DeckCard& card, DeckProblem* problem) {
  if (nothing_yet(s, card, problem)) return false;
  DeckMap map = deck_map_move(card.f[0], card.f[1], card.f[2], card.f[3], card.f[4], card.f[5]);
  int64_t increment = card.i[0];
  int64_t repeats = card.i[1];
  long its = std::lround(card.f[6]);
  uint64_t begin = 0;
  if (its != 0) {
    while (begin < s.wires && s.wire[begin].tag != its) ++begin;
    if (begin == s.wires) return set_problem(problem, card, kDeckMissingTag, kReal + 6, card.f[6], its);
  }
  if (repeats < 0) return set_problem(problem, card, kDeckBadCopyCount, 1, 0.0, repeats);
  if (repeats == 0) {
    for (uint64_t w = begin; w < s.wires; ++w) {
      if (!move_wire(s.wire[w], map, increment)) {
        return set_problem(problem, card, kDeckTagOutOfRange, 0, 0.0, s.wire[w].tag + increment);
      }
    }
    for (long p = 0; p < s.patches; ++p) deck_patch_map(map, 1.0, &s.patch[p]);
    return true;
  }
  return copy_structure(s, card, begin, static_cast<long>(repeats), map, increment, problem);
}

bool rotate_card(DeckStructure& s, const DeckCard& card, DeckProblem* problem) {
  if (nothing_yet(s, card, problem)) return false;
  int32_t occurrences = card.i[1];
  if (occurrences < 1) return set_problem(problem, card, kDeckBadCopyCount, 1, 0.0, occurrences);
  DeckMap map = deck_map_move(0, 0, 360.0 / occurrences, 0, 0, 0);
  return copy_structure(s, card, 0, occurrences - 1, map, card.i[0], problem);
}

bool reflect_card(DeckStructure& s, const DeckCard& card, DeckProblem* problem) {
  if (nothing_yet(s, card, problem)) return false;
  int32_t planes = card.i[1];
  int64_t increment = card.i[0];
  // The digits of I2 ask for x, y and z; the solver reflects z first.
  const bool asked[3] = {planes / 100 % 10 != 0, planes / 10 % 10 != 0, planes % 10 != 0};
  for (int axis = 2; axis >= 0; --axis) {
    if (!asked[axis]) continue;
    if (!check_symmetry_plane(s, card, axis, problem)) return false;
    for (long p = 0; p < s.patches; ++p) {
      if (std::fabs(s.patch[p].centre[axis]) <= kPlanePatch) {
        return set_problem(problem, card, kDeckPatchInSymmetryPlane, 1, 0.0, p + 1);
      }
    }
    if (!copy_structure(s, card, 0, 1, deck_map_reflect(axis), increment, problem)) return false;
    increment *= 2;
  }
  return true;
}

bool scale_card(DeckStructure& s, const DeckCard& card, DeckProblem* problem) {
  if (nothing_yet(s, card, problem)) return false;
  double factor = card.f[0];
  if (!(factor > 0.0)) return set_problem(problem, card, kDeckBadScale, kReal + 0, factor, 0);
  DeckMap map = deck_map_identity();
  for (int k = 0; k < 9; k += 4) map.m[k] = factor;
  for (uint64_t w = 0; w < s.wires; ++w) {
    deck_map_compose(map, s.wire[w].m, s.wire[w].t);
    s.wire[w].scale *= factor;
  }
  for (long p = 0; p < s.patches; ++p) deck_patch_map(map, factor, &s.patch[p]);
  return true;
}

void corner_of(const DeckCard& card, int first, double* out) {
  for (int c = 0; c < 3; ++c) out[c] = card.f[first + c];
}

// Patches: SP (with its SC for shapes 1 to 3) and SM with its SC. The
// guide lets further SC cards continue a string of rectangles or
// quadrilaterals, but the solver refuses every SC but the one after its
// SP or SM, and so do we.
bool patch_card(DeckStructure& s, const DeckCard* cards, long count, long& k,
                DeckProblem* problem) {
  const DeckCard& card = cards[k];
  if (card.kind == kCardSC) {
    return set_problem(problem, card, kDeckCornersWithoutPatch, -1, 0.0, 0);
  }
  int shape = card.kind == kCardSP ? card.i[1] : -1;  // -1: SM
  if (card.kind == kCardSP && shape == 0) {
    if (!patch_room(s, card, 1, problem)) return false;
    deck_patch_point(card, &s.patch[s.patches]);
    s.patch[s.patches++].card = k;
    return true;
  }
  if (shape > 3 || shape < -1) {
    return set_problem(problem, card, kDeckCornersWithoutPatch, 1, 0.0, shape);
  }
  if (k + 1 >= count || cards[k + 1].kind != kCardSC) {
    return set_problem(problem, card, kDeckPatchWithoutCorners, -1, 0.0, 0);
  }
  const DeckCard& more = cards[k + 1];
  double corner[4][3];
  corner_of(card, 0, corner[0]);
  corner_of(card, 3, corner[1]);
  corner_of(more, 0, corner[2]);
  corner_of(more, 3, corner[3]);
  if (shape == -1) {
    int nx = card.i[0], ny = card.i[1];
    if (nx < 1) return set_problem(problem, card, kDeckBadCopyCount, 0, 0.0, nx);
    if (ny < 1) return set_problem(problem, card, kDeckBadCopyCount, 1, 0.0, ny);
    if (!patch_room(s, card, static_cast<long>(nx) * ny, problem)) return false;
    for (int iy = 0; iy < ny; ++iy) {
      for (int ix = 0; ix < nx; ++ix) {
        deck_patch_cell(corner[0], corner[1], corner[2], nx, ny, ix, iy, &s.patch[s.patches]);
        s.patch[s.patches++].card = k;
      }
    }
  } else {
    if (!patch_room(s, card, 1, problem)) return false;
    deck_patch_corners(corner, shape == 3 ? 4 : 3, shape == 1, &s.patch[s.patches]);
    s.patch[s.patches++].card = k;
  }
  ++k;
  return true;
}

}  // namespace

void deck_structure_open(DeckStructure& structure, RunEnd& end) {
  std::memset(&structure, 0, sizeof structure);
  scratch_open(structure.wire_region, 0, end);
  scratch_open(structure.copy_region, 0, end);
  scratch_open(structure.patch_region, 0, end);
  scratch_open(structure.link_region, 0, end);
  structure.ge_card = -1;
}

void deck_structure_close(DeckStructure& structure) {
  scratch_close(structure.wire_region);
  scratch_close(structure.copy_region);
  scratch_close(structure.patch_region);
  scratch_close(structure.link_region);
  structure.patch_link = nullptr;
  structure.wire = nullptr;
  structure.card_copies = nullptr;
  structure.patch = nullptr;
  structure.wire_room = 0;
  structure.patch_room = 0;
}

bool deck_build(DeckStructure& s, const DeckCard* cards, long count, DeckProblem* problem) {
  s.cards = cards;
  s.card_count = count;
  s.wires = 0;
  s.segments = 0;
  s.patches = 0;
  s.patch_links = 0;
  s.ground = 0;
  s.cells = 1;
  s.ge_card = -1;
  if (problem != nullptr) problem->kind = kDeckProblemNone;
  if (count > 0) {
    if (!scratch_grow(s.copy_region, static_cast<size_t>(count) * sizeof(uint32_t))) {
      return too_large(problem, cards[0], "cards", count);
    }
    s.card_copies = reinterpret_cast<uint32_t*>(s.copy_region.base);
    std::memset(s.card_copies, 0, static_cast<size_t>(count) * sizeof(uint32_t));
  }
  for (long k = 0; k < count; ++k) {
    const DeckCard& card = cards[k];
    bool ok = true;
    switch (card.kind) {
      case kCardGW:
      case kCardGA:
      case kCardGH:
        ok = wire_card(s, cards, count, k, problem);
        s.cells = 1;
        break;
      case kCardGC:
        ok = set_problem(problem, card, kDeckTaperWithoutWire, -1, 0.0, 0);
        break;
      case kCardGM:
        ok = move_card(s, card, problem);
        if (card.i[1] > 0) s.cells = 1;
        break;
      case kCardGR:
        ok = rotate_card(s, card, problem);
        s.cells = card.i[1];
        break;
      case kCardGX:
        ok = reflect_card(s, card, problem);
        s.cells = 1;
        for (int32_t planes = card.i[1] % 1000; planes > 0; planes /= 10) {
          if (planes % 10 != 0) s.cells *= 2;
        }
        break;
      case kCardGS:
        ok = scale_card(s, card, problem);
        break;
      case kCardSP:
      case kCardSM:
      case kCardSC:
        ok = patch_card(s, cards, count, k, problem);
        s.cells = 1;
        break;
      case kCardGE:
        s.ground = card.i[0];
        s.ge_card = k;
        if (s.ground == 1 && !check_ground(s, card, problem)) return false;
        return s.patches == 0 || s.wires == 0 || connect_patches(s, card, problem);
      case kCardCM:
      case kCardCE:
      case kCardSY:
        break;
      default:
        break;
    }
    if (!ok) return false;
  }
  return true;
}

uint64_t deck_segment_count(const DeckStructure& structure) { return structure.segments; }
uint64_t deck_wire_count(const DeckStructure& structure) { return structure.wires; }
long deck_patch_count(const DeckStructure& structure) { return structure.patches; }
int deck_ground_flag(const DeckStructure& structure) { return structure.ground; }
int32_t deck_symmetric_cells(const DeckStructure& structure) { return structure.cells; }

void deck_cursor_start(DeckCursor& cursor, const DeckStructure& structure) {
  cursor.structure = &structure;
  cursor.next_wire = 0;
  cursor.wire = nullptr;
  cursor.next_piece = 0;
  cursor.pieces = 0;
}

bool deck_next_wire(DeckCursor& cursor, DeckWire* wire) {
  const DeckStructure& s = *cursor.structure;
  if (cursor.next_wire >= s.wires) {
    cursor.wire = nullptr;
    cursor.pieces = 0;
    return false;
  }
  const DeckWireEntry& w = s.wire[cursor.next_wire++];
  cursor.wire = &w;
  cursor.next_piece = 0;
  cursor.pieces = deck_shape_pieces(w.shape, w.segments);
  wire->tag = w.tag;
  wire->segments = w.segments;
  wire->first_segment = w.first_segment;
  wire->card = w.card;
  wire->copy = w.copy;
  wire->shape = w.shape;
  return true;
}

bool deck_next_piece(DeckCursor& cursor, DeckPiece* piece) {
  if (cursor.wire == nullptr || cursor.next_piece >= cursor.pieces) return false;
  wire_piece(*cursor.structure, *cursor.wire, cursor.next_piece++, piece);
  return true;
}

bool deck_patch(const DeckStructure& structure, long index, DeckPatch* patch) {
  if (index < 0 || index >= structure.patches) return false;
  *patch = structure.patch[index];
  return true;
}

void deck_segment_ends(const DeckPiece& piece, int32_t j, double* a, double* b) {
  for (int c = 0; c < 3; ++c) {
    double d = piece.b[c] - piece.a[c];
    a[c] = j == 0 ? piece.a[c] : piece.a[c] + d * j / piece.segments;
    b[c] = j + 1 == piece.segments ? piece.b[c] : piece.a[c] + d * (j + 1) / piece.segments;
  }
}
