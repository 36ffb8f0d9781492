// Fuzzes the card reader on arbitrary bytes. Whatever the deck holds, the
// reading must keep its own promises: every card at a line of the deck, in
// order, under its mnemonic as the line starts; every real finite (an
// expression that is not is refused); every problem at a line and column
// of the deck, within the columns read; and the same reading twice.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "deck/card_reader.h"

[[noreturn]] static void fail(const char* what, long at) {
  fprintf(stderr, "deck reader fuzz: %s (%ld)\n", what, at);
  abort();
}

static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<DeckReading> first(new DeckReading);
  static std::unique_ptr<DeckReading> second(new DeckReading);
  static std::vector<DeckCard> cards(4096), again(4096);
  const char* text = reinterpret_cast<const char*>(data);
  deck_reading_start(*first, cards.data(), static_cast<long>(cards.size()));
  bool clean = deck_read(*first, text, size);
  const DeckReading& r = *first;

  // Where each line starts, to check the cards and problems against.
  std::vector<uint64_t> starts{0};
  for (size_t k = 0; k < size; ++k) {
    if (data[k] == '\n') starts.push_back(k + 1);
  }
  long lines = static_cast<long>(starts.size());

  if (clean != (r.problem_count == 0)) fail("clean but with problems", r.problem_count);
  if (r.problem_count > kDeckProblemMax || r.problems_more < 0) fail("problem count", r.problem_count);
  if (r.geometry_cards < 0 || r.geometry_cards > r.card_count) fail("geometry cards", r.geometry_cards);
  long previous = 0;
  for (long k = 0; k < r.card_count; ++k) {
    const DeckCard& card = r.cards[k];
    if (card.line <= previous || card.line > lines) fail("card line", card.line);
    previous = card.line;
    const char* line = text + starts[static_cast<size_t>(card.line - 1)];
    if (upper(line[0]) != card.mnemonic[0] || upper(line[1]) != card.mnemonic[1] ||
        card.mnemonic[2] != '\0') {
      fail("mnemonic", card.line);
    }
    if (card.text_offset + card.text_length > size) fail("text span", card.line);
    for (double f : card.f) {
      if (!std::isfinite(f)) fail("a real not finite", card.line);
    }
    for (int c : card.column_f) {
      if (c < 0 || c > kDeckColumnMax) fail("field column", card.line);
    }
  }
  for (int k = 0; k < r.problem_count; ++k) {
    const DeckProblem& p = r.problems[k];
    if (p.kind == kDeckProblemNone) fail("problem of no kind", p.line);
    if (p.line < 1 || p.line > lines + 1) fail("problem line", p.line);
    if (p.column < 1 || p.column > kDeckColumnMax + 1) fail("problem column", p.column);
    if (memchr(p.name, '\0', sizeof p.name) == nullptr) fail("problem name", p.line);
  }

  deck_reading_start(*second, again.data(), static_cast<long>(again.size()));
  deck_read(*second, text, size);
  if (second->card_count != r.card_count || second->problem_count != r.problem_count ||
      memcmp(again.data(), cards.data(), sizeof(DeckCard) * static_cast<size_t>(r.card_count)) !=
          0) {
    fail("a second reading differs", r.card_count);
  }
  return 0;
}
