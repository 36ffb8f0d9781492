#ifndef WIREMESH_DECK_DECK_CARD_TEXT_H_
#define WIREMESH_DECK_DECK_CARD_TEXT_H_

#include <cstddef>
#include <cstdint>

#include "deck/deck_card.h"
#include "number/shortest_double.h"
#include "report/nec_sink.h"

// The text of one card that a writer makes from numbers: its mnemonic,
// then its integer and real fields, each after a blank.
//
// Reals are written as the shortest decimal that reads back as the same
// double. Where the card would then pass the solver's 132 columns, every
// real of the card is rounded to the most significant digits (the same
// count for all) that make it fit; the bounds below show that some count
// always does, and how many digits each kind of card keeps at worst.

// An integer field's longest text ("-2147483648").
constexpr size_t kDeckIntLongest = 11;

// The longest card of a mnemonic, ints integer fields and reals real
// fields of digits significant digits, each field after a blank.
constexpr size_t deck_card_longest(int ints, int reals, int digits) {
  return 2 + static_cast<size_t>(ints) * (1 + kDeckIntLongest) +
         static_cast<size_t>(reals) * (1 + double_text_longest(digits));
}

// The most digits every card of that shape keeps, however long its
// numbers: the search for a count that fits stops there at the latest.
constexpr int deck_digits_floor(int ints, int reals) {
  int digits = 17;
  while (digits > 1 && deck_card_longest(ints, reals, digits) > kNecCardColumns) digits--;
  return digits;
}

// GW: tag, segments, both ends and the radius.
constexpr int kDeckWireDigitsFloor = deck_digits_floor(2, 7);
// SP and SC: two integers, six reals.
constexpr int kDeckPatchDigitsFloor = deck_digits_floor(2, 6);
// A program card: four integers, six reals.
constexpr int kDeckProgramDigitsFloor = deck_digits_floor(4, 6);
static_assert(deck_card_longest(2, 7, kDeckWireDigitsFloor) <= kNecCardColumns &&
                  kDeckWireDigitsFloor == 8,
              "a GW card fits with 8 digits a real, whatever its numbers");
static_assert(deck_card_longest(2, 6, kDeckPatchDigitsFloor) <= kNecCardColumns &&
                  kDeckPatchDigitsFloor == 10,
              "an SP or SC card fits with 10 digits a real");
static_assert(deck_card_longest(4, 6, kDeckProgramDigitsFloor) <= kNecCardColumns &&
                  kDeckProgramDigitsFloor == 6,
              "a program card fits with 6 digits a real");

// Room for a card's text and its line end.
constexpr size_t kDeckCardRoom = kNecCardColumns + 1;

// One card's text from its fields: the mnemonic, ints integers, reals
// reals (at most 7), with the reals' digits cut as above so that the text
// fits kNecCardColumns, never below floor digits. Writes the text and a
// line end to out (kDeckCardRoom bytes); returns the length with it.
size_t deck_card_text(char* out, const char* mnemonic, const int32_t* ints, int int_count,
                      const double* reals, int real_count, int floor);

#endif  // WIREMESH_DECK_DECK_CARD_TEXT_H_
