// Prints what the card reader made of a deck, for comparing with what the
// solver read: each program card as the solver echoes it (its mnemonic,
// four integers and six reals to six digits), then each problem's line,
// column and kind.
//
//   deck_cards DECK

#include <cstdio>
#include <vector>

#include "deck/card_reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: deck_cards DECK\n");
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  if (file == nullptr) {
    perror(argv[1]);
    return 2;
  }
  std::vector<char> text;
  char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.insert(text.end(), buffer, buffer + got);
  fclose(file);

  static DeckReading reading;
  std::vector<DeckCard> cards(text.size() / 2 + 1);  // a card takes two bytes at least
  deck_reading_start(reading, cards.data(), static_cast<long>(cards.size()));
  deck_read(reading, text.data(), text.size());
  for (long k = reading.geometry_cards; k < reading.card_count; ++k) {
    const DeckCard& card = reading.cards[k];
    if (card.kind == kCardSY || card.kind == kCardCM || card.kind == kCardCE) continue;
    printf("card %s", card.mnemonic);
    for (int i = 0; i < 4; ++i) printf(" %d", card.i[i]);
    for (int f = 0; f < 6; ++f) printf(" %.5E", card.f[f]);
    printf("\n");
  }
  for (int k = 0; k < reading.problem_count; ++k) {
    const DeckProblem& p = reading.problems[k];
    printf("problem %ld %d %d\n", p.line, p.column, static_cast<int>(p.kind));
  }
  return 0;
}
