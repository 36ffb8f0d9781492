// Writes a NEC-2 deck expanded (deck/expanded_deck.h) to standard output,
// for tests/expanded_deck.sh to hand to nec2c beside the deck itself; or
// one line "problem KIND line LINE column COLUMN" and status 1 when the
// reader or the geometry refuses the deck.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "deck/card_reader.h"
#include "deck/deck_geometry.h"
#include "deck/expanded_deck.h"
#include "os/out_stream.h"
#include "os/process.h"
#include "os/scratch_region.h"

static int refuse(const DeckProblem& p) {
  std::printf("problem %d line %ld column %d\n", static_cast<int>(p.kind), p.line, p.column);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: expand_deck DECK\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  static RunEnd end;
  run_end_init(end, 2, nullptr);
  size_t size = static_cast<size_t>(st.st_size);
  static ScratchRegion text_region;
  scratch_open(text_region, size + 1, end);
  char* text = static_cast<char*>(scratch_take(text_region, size + 1));
  size_t got = 0;
  while (text != nullptr && got < size) {
    ssize_t r = read(fd, text + got, size - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  close(fd);
  if (text == nullptr || got != size) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 2;
  }
  static ScratchRegion card_region;
  scratch_open(card_region, 0, end);
  static DeckReading reading;
  deck_reading_start(reading, card_region);
  if (!deck_read(reading, text, got)) return refuse(reading.problems[0]);
  static DeckStructure structure;
  deck_structure_open(structure, end);
  DeckProblem problem;
  if (!deck_build(structure, reading.cards, reading.geometry_cards, &problem)) return refuse(problem);
  Deck deck = {argv[1], text, got, reading.cards, reading.card_count, reading.geometry_cards,
               reading.problems, reading.problem_count, &structure};
  static OutStream out;
  out_init(out, 1, end);
  expanded_deck_write(out, deck);
  out_flush(out);
  return 0;
}
