// Where a deck's finding is said and how it names what it is about: the
// card's place in the text, the solver's tag and segments, the grouping of
// like findings of one card, said by every part of the check.

#include "check/deck_check_state.h"

#include "deck/deck_geometry.h"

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
