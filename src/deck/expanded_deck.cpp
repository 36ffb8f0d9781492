#include "deck/expanded_deck.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "deck/deck_geometry.h"
#include "deck/deck_patches.h"
#include "number/integer_format.h"

// The comment cards, each its mnemonic and its words as the deck has
// them, with the blanks before the words (a comment's layout is its
// writer's), cut at the solver's columns.
static void write_comment(OutStream& out, const Deck& deck, const DeckCard& card) {
  char text[kDeckCardRoom];
  text[0] = card.mnemonic[0];
  text[1] = card.mnemonic[1];
  size_t length = 2;
  if (card.text_length > 0) {
    uint64_t start = card.text_offset;
    while (start > 0 && (deck.text[start - 1] == ' ' || deck.text[start - 1] == '\t')) start--;
    if (start == card.text_offset) text[length++] = ' ';
    uint64_t words = card.text_offset + card.text_length - start;
    if (words > kNecCardColumns - length) words = kNecCardColumns - length;
    memcpy(text + length, deck.text + start, words);
    length += words;
  }
  text[length++] = '\n';
  out_write(out, text, length);
}

static void write_wires(OutStream& out, const DeckStructure& structure) {
  DeckCursor cursor;
  deck_cursor_start(cursor, structure);
  DeckWire wire;
  DeckPiece piece;
  char text[kDeckCardRoom];
  while (deck_next_wire(cursor, &wire)) {
    while (deck_next_piece(cursor, &piece)) {
      int32_t ints[2] = {wire.tag, piece.segments};
      double reals[7] = {piece.a[0], piece.a[1], piece.a[2], piece.b[0],
                         piece.b[1], piece.b[2], piece.radius};
      out_write(out, text, deck_card_text(text, "GW", ints, 2, reals, 7, kDeckWireDigitsFloor));
    }
  }
}

static constexpr double kDegreesPerRadian = 57.295779513082320876798154814105;

// A rectangle of the patch's centre, area and tangents: side sqrt(area),
// its first side along t1 and its second along t2 = normal x t1, so the
// solver takes back the same centre, normal, tangents and area.
static void patch_square(const DeckPatch& patch, DeckPatch* square) {
  const double* n = patch.normal;
  const double* t1 = patch.tangent;
  double t2[3] = {n[1] * t1[2] - n[2] * t1[1], n[2] * t1[0] - n[0] * t1[2],
                  n[0] * t1[1] - n[1] * t1[0]};
  double half = 0.5 * sqrt(patch.area);
  *square = patch;
  for (int a = 0; a < 3; a++) {
    square->corner[0][a] = patch.centre[a] - half * (t1[a] + t2[a]);
    square->corner[1][a] = patch.centre[a] + half * (t1[a] - t2[a]);
    square->corner[2][a] = patch.centre[a] + half * (t1[a] + t2[a]);
  }
  square->corners = 4;
}

// A patch of corners as SP of its shape and SC with its third (and
// fourth) corner; a patch given by its centre as SP 0 with the normal's
// elevation and azimuth in degrees and its area, unless its first tangent
// is not the one the solver gives SP 0 from the normal (a copy turned
// about its normal): that one is written as a square holding its tangent.
static void write_patch(OutStream& out, const Deck& deck, const DeckPatch& given) {
  char text[kDeckCardRoom];
  DeckPatch square;
  const DeckPatch* chosen = &given;
  if (given.corners == 0) {
    double derived[3];
    deck_point_tangent(given.normal, derived);
    bool same = true;
    for (int a = 0; a < 3; a++) same = same && fabs(derived[a] - given.tangent[a]) < 1e-9;
    if (!same) {
      patch_square(given, &square);
      chosen = &square;
    }
  }
  const DeckPatch& patch = *chosen;
  if (patch.corners == 0) {
    const double* n = patch.normal;
    double elevation = atan2(n[2], hypot(n[0], n[1])) * kDegreesPerRadian;
    double azimuth = atan2(n[1], n[0]) * kDegreesPerRadian;
    int32_t ints[2] = {0, 0};
    double reals[6] = {patch.centre[0], patch.centre[1], patch.centre[2],
                       elevation, azimuth, patch.area};
    out_write(out, text, deck_card_text(text, "SP", ints, 2, reals, 6, kDeckPatchDigitsFloor));
    return;
  }
  // The shape is its card's (an SM's patches are rectangles); a rectangle
  // and a triangle are given by three corners, a quadrilateral by four.
  const DeckCard& card = deck.cards[patch.card];
  int32_t shape = card.kind == kCardSP && chosen == &given ? card.i[1] : 1;
  int32_t ints[2] = {0, shape};
  const double(*c)[3] = patch.corner;
  double first[6] = {c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2]};
  out_write(out, text, deck_card_text(text, "SP", ints, 2, first, 6, kDeckPatchDigitsFloor));
  int32_t none[2] = {0, 0};
  double rest[6] = {c[2][0], c[2][1], c[2][2], 0, 0, 0};
  if (shape == 3) {
    rest[3] = c[3][0];
    rest[4] = c[3][1];
    rest[5] = c[3][2];
  }
  out_write(out, text,
            deck_card_text(text, "SC", none, 2, rest, shape == 3 ? 6 : 3, kDeckPatchDigitsFloor));
}

// A program card's reals up to the last that is not 0.
static int program_reals(const DeckCard& card) {
  int reals = kCardReals - 1;
  while (reals > 0 && card.f[reals - 1] == 0) reals--;
  return reals;
}

// A program card's fields, those after the last that is not 0 left out.
static void write_program(OutStream& out, const DeckCard& card) {
  int reals = program_reals(card);
  int ints = kCardInts;
  if (reals == 0) {
    while (ints > 0 && card.i[ints - 1] == 0) ints--;
  }
  char text[kDeckCardRoom];
  out_write(out, text,
            deck_card_text(text, card.mnemonic, card.i, ints, card.f, reals,
                           kDeckProgramDigitsFloor));
}

// The solver takes a load on a structure it solves by symmetry at the
// segments of the first cell it names, and at each of their images in the
// other cells; those it names in the other cells it leaves unloaded. The
// load is written so, one card a run of segments and cell, by absolute
// segment numbers.
static void write_load_range(OutStream& out, const DeckCard& card, uint64_t first, uint64_t last,
                             uint64_t cell_segments, int32_t cells) {
  if (last > cell_segments) last = cell_segments;
  if (first < 1 || first > last) return;
  int reals = program_reals(card);
  char text[kDeckCardRoom];
  for (int32_t c = 0; c < cells; c++) {
    uint64_t shift = static_cast<uint64_t>(c) * cell_segments;
    int32_t ints[4] = {card.i[0], 0, static_cast<int32_t>(first + shift),
                       static_cast<int32_t>(last + shift)};
    out_write(out, text, deck_card_text(text, "LD", ints, 4, card.f, reals, kDeckProgramDigitsFloor));
  }
}

static void write_symmetric_load(OutStream& out, const DeckStructure& structure,
                                 const DeckCard& card) {
  int32_t cells = deck_symmetric_cells(structure);
  uint64_t cell_segments = deck_segment_count(structure) / static_cast<uint64_t>(cells);
  int32_t tag = card.i[1];
  int64_t from = card.i[2];
  int64_t to = card.i[3] < card.i[2] ? card.i[2] : card.i[3];
  if (tag == 0) {
    write_load_range(out, card, static_cast<uint64_t>(from), static_cast<uint64_t>(to),
                     cell_segments, cells);
    return;
  }
  // The segments of the tag counted in the solver's order across its wires.
  DeckCursor cursor;
  deck_cursor_start(cursor, structure);
  DeckWire wire;
  int64_t counted = 0;
  while (deck_next_wire(cursor, &wire)) {
    if (wire.tag != tag) continue;
    int64_t a = 1, b = wire.segments;
    if (from != 0) {
      a = from - counted;
      b = to - counted;
      if (a < 1) a = 1;
      if (b > wire.segments) b = wire.segments;
    }
    counted += wire.segments;
    if (a > b) continue;
    write_load_range(out, card, wire.first_segment + static_cast<uint64_t>(a - 1),
                     wire.first_segment + static_cast<uint64_t>(b - 1), cell_segments, cells);
  }
}

void expanded_deck_write(OutStream& out, const Deck& deck) {
  assert(deck.structure != nullptr);
  const DeckStructure& structure = *deck.structure;
  long card = 0;
  for (; card < deck.geometry_cards; card++) {
    const DeckCard& c = deck.cards[card];
    if (c.kind == kCardCM || c.kind == kCardCE) write_comment(out, deck, c);
  }
  write_wires(out, structure);
  // A patch a wire ends on is written whole, its first quarter standing
  // for it: the solver splits it again where the wire meets it.
  DeckPatch patch;
  for (long i = 0; i < deck_patch_count(structure); i++) {
    if (!deck_patch(structure, i, &patch) || patch.quarter > 1) continue;
    if (patch.quarter == 1) {
      for (int a = 0; a < 3; a++) patch.centre[a] = patch.whole_centre[a];
      patch.area *= 4;
      patch.corners = patch.whole_corners;
      patch.quarter = 0;
    }
    write_patch(out, deck, patch);
  }
  char text[kDeckCardRoom];
  int32_t ground = deck_ground_flag(structure);
  out_write(out, text, deck_card_text(text, "GE", &ground, 1, nullptr, 0, kDeckProgramDigitsFloor));
  for (; card < deck.card_count; card++) {
    const DeckCard& c = deck.cards[card];
    if (c.kind == kCardSY) continue;
    if (c.kind == kCardCM || c.kind == kCardCE) {
      write_comment(out, deck, c);
      continue;
    }
    if (c.kind == kCardLD && c.i[0] >= 0 && deck_symmetric_cells(structure) > 1 &&
        !(c.i[1] == 0 && c.i[2] == 0)) {
      write_symmetric_load(out, structure, c);
      continue;
    }
    write_program(out, c);
  }
}
