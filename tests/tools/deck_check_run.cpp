// Runs the model check of one deck, read and built as a deck run reads
// and builds it, until the command line runs decks itself: the example
// decks' findings are looked at through it. Usage: deck_check_run FILE
// [FILE...]; its status is the worst check's.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "check/deck_check.h"
#include "deck/card_reader.h"
#include "deck/deck_geometry.h"
#include "os/out_stream.h"
#include "os/process.h"

static std::string read_file(const char* path) {
  std::string text;
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return text;
  char block[65536];
  for (size_t got; (got = fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
  fclose(file);
  return text;
}

static int check_one(const char* path, OutStream& out, RunEnd& end) {
  std::string text = read_file(path);
  ScratchRegion card_region;
  scratch_open(card_region, 0, end);
  static DeckReading reading;
  deck_reading_start(reading, card_region);
  deck_read(reading, text.data(), text.size());
  DeckStructure structure;
  deck_structure_open(structure, end);
  DeckProblem problem{};
  bool built = reading.problem_count == 0 &&
               deck_build(structure, reading.cards, reading.geometry_cards, &problem);
  Deck deck{path, text.data(), text.size(), reading.cards, reading.card_count,
            reading.geometry_cards, reading.problems, reading.problem_count,
            built ? &structure : nullptr};
  if (!built) {
    const DeckProblem& p = reading.problem_count > 0 ? reading.problems[0] : problem;
    char line[256];
    snprintf(line, sizeof line, "%s:%ld:%d: problem %d (not built)\n", path, p.line, p.column,
             static_cast<int>(p.kind));
    out_text(out, line);
  }
  DeckCheckSetup setup{&out, path, true, &end, ModelLimits{0, 0}, NeighbourSource{nullptr, nullptr}};
  int status = deck_check(deck, setup);
  deck_structure_close(structure);
  scratch_close(card_region);
  return built ? status : 2;
}

int main(int argc, char** argv) {
  RunEnd end;
  run_end_init(end, 2, nullptr);
  static OutStream out;
  out_init(out, 1, end);
  int worst = 0;
  for (int i = 1; i < argc; i++) {
    int status = check_one(argv[i], out, end);
    if (status > worst) worst = status;
  }
  out_flush(out);
  return worst;
}
