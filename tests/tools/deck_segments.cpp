// Prints a NEC-2 deck's structure as the solver's segmentation data gives
// it, in full precision, for tests/deck_segmentation.sh to compare with
// nec2c's printed digits:
//   S number x y z length alpha beta radius I- I I+ tag   (one a segment)
//   P number x y z nx ny nz area                          (one a patch)
//   J end end ...   (junctions: +n for end 2 of segment n, -n for end 1)
// or one line "problem KIND line column number" and status 1 when the
// reader or the geometry refuses the deck. With --totals first, only the
// counts: wires, segments, patches, junctions, and a sum over every
// segment's ends (the walk and the connections done, nothing printed per
// segment), for timing a large deck; --walk the same without the
// connections (the build and the cursor's walk alone).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "deck/card_reader.h"
#include "deck/deck_connect.h"
#include "deck/deck_geometry.h"
#include "os/process.h"
#include "os/scratch_region.h"

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

void print_problem(const DeckProblem& p) {
  std::printf("problem %d line %ld column %d number %lld\n", static_cast<int>(p.kind), p.line,
              p.column, static_cast<long long>(p.number));
}

}  // namespace

int main(int argc, char** argv) {
  bool walk_only = argc == 3 && std::strcmp(argv[1], "--walk") == 0;
  bool totals = walk_only || (argc == 3 && std::strcmp(argv[1], "--totals") == 0);
  if (argc != 2 && !totals) {
    std::fprintf(stderr, "usage: deck_segments [--totals | --walk] DECK\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  int fd = open(path, O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::perror(path);
    return 2;
  }
  RunEnd end;
  run_end_init(end, 2, nullptr);
  ScratchRegion text_region;
  scratch_open(text_region, static_cast<size_t>(st.st_size) + 1, end);
  char* text = static_cast<char*>(scratch_take(text_region, static_cast<size_t>(st.st_size) + 1));
  ssize_t got = 0;
  while (text != nullptr && got < st.st_size) {
    ssize_t r = read(fd, text + got, static_cast<size_t>(st.st_size - got));
    if (r <= 0) break;
    got += r;
  }
  close(fd);
  if (text == nullptr || got != st.st_size) {
    std::fprintf(stderr, "%s: cannot read\n", path);
    return 2;
  }
  ScratchRegion card_region;
  scratch_open(card_region, 0, end);
  static DeckReading reading;
  deck_reading_start(reading, card_region);
  if (!deck_read(reading, text, static_cast<uint64_t>(got))) {
    print_problem(reading.problems[0]);
    return 1;
  }
  DeckStructure structure;
  deck_structure_open(structure, end);
  DeckProblem problem;
  if (!deck_build(structure, reading.cards, reading.geometry_cards, &problem)) {
    print_problem(problem);
    return 1;
  }
  DeckConnections connections;
  deck_connections_open(connections, end);
  if (!walk_only && !deck_connect(connections, structure, &problem)) {
    print_problem(problem);
    return 1;
  }
  DeckCursor cursor;
  deck_cursor_start(cursor, structure);
  DeckWire wire;
  uint64_t i = 0;
  if (totals) {
    double sum = 0.0;
    while (deck_next_wire(cursor, &wire)) {
      DeckPiece piece;
      while (deck_next_piece(cursor, &piece)) {
        for (int32_t j = 0; j < piece.segments; ++j, ++i) {
          double a[3], b[3];
          deck_segment_ends(piece, j, a, b);
          sum += a[0] + b[1] + (walk_only ? b[2] : connections.end[i][1][2]);
        }
      }
    }
    std::printf("wires %llu segments %llu patches %ld junctions %llu sum %.6g\n",
                static_cast<unsigned long long>(deck_wire_count(structure)),
                static_cast<unsigned long long>(i), deck_patch_count(structure),
                static_cast<unsigned long long>(connections.junctions), sum);
    return 0;
  }
  while (deck_next_wire(cursor, &wire)) {
    DeckPiece piece;
    while (deck_next_piece(cursor, &piece)) {
      for (int32_t j = 0; j < piece.segments; ++j, ++i) {
        const double(&e)[2][3] = connections.end[i];
        double d[3], c[3];
        for (int a = 0; a < 3; ++a) {
          d[a] = e[1][a] - e[0][a];
          c[a] = 0.5 * (e[0][a] + e[1][a]);
        }
        double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        double alpha = length > 0 ? std::asin(d[2] / length) * kDegrees : 0.0;
        double beta = std::atan2(d[1], d[0]) * kDegrees;
        std::printf("S %llu %.12g %.12g %.12g %.12g %.12g %.12g %.12g %lld %llu %lld %d\n",
                    static_cast<unsigned long long>(i + 1), c[0], c[1], c[2], length, alpha, beta,
                    piece.radius, static_cast<long long>(connections.link[i][0]),
                    static_cast<unsigned long long>(i + 1),
                    static_cast<long long>(connections.link[i][1]), wire.tag);
      }
    }
  }
  for (long p = 0; p < deck_patch_count(structure); ++p) {
    DeckPatch patch;
    deck_patch(structure, p, &patch);
    std::printf("P %ld %.12g %.12g %.12g %.12g %.12g %.12g %.12g\n", p + 1, patch.centre[0],
                patch.centre[1], patch.centre[2], patch.normal[0], patch.normal[1],
                patch.normal[2], patch.area);
  }
  for (uint64_t q = 0; q < connections.junctions; ++q) {
    std::printf("J");
    for (uint64_t k = connections.junction_first[q]; k < connections.junction_first[q + 1]; ++k) {
      uint64_t end_index = connections.junction_end[k];
      long long segment = static_cast<long long>(end_index >> 1) + 1;
      std::printf(" %lld", (end_index & 1) ? segment : -segment);
    }
    std::printf("\n");
  }
  return 0;
}
