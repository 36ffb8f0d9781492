#include "deck/expanded_deck.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "deck/deck_geometry.h"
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

// A patch of corners as SP of its shape and SC with its third (and
// fourth) corner; a patch given by its centre as SP 0 with the normal's
// elevation and azimuth in degrees and its area.
static void write_patch(OutStream& out, const Deck& deck, const DeckPatch& patch) {
  char text[kDeckCardRoom];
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
  int32_t shape = card.kind == kCardSP ? card.i[1] : 1;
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

// A program card's fields, those after the last that is not 0 left out.
static void write_program(OutStream& out, const DeckCard& card) {
  constexpr int kProgramReals = kCardReals - 1;
  int reals = kProgramReals;
  while (reals > 0 && card.f[reals - 1] == 0) reals--;
  int ints = kCardInts;
  if (reals == 0) {
    while (ints > 0 && card.i[ints - 1] == 0) ints--;
  }
  char text[kDeckCardRoom];
  out_write(out, text,
            deck_card_text(text, card.mnemonic, card.i, ints, card.f, reals,
                           kDeckProgramDigitsFloor));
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
  DeckPatch patch;
  for (long i = 0; i < deck_patch_count(structure); i++) {
    if (deck_patch(structure, i, &patch)) write_patch(out, deck, patch);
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
    write_program(out, c);
  }
}
