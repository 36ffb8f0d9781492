#include "deck_pair.h"

#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_files.h"
#include "description_writer.h"

namespace {

constexpr int kRadials = 100;
constexpr int kSegments = 100;  // even, as the description's division makes it
constexpr double kRadius = 0.001;
constexpr double kInner = 0.1;  // each radial from 0.1 to 1.1 from the axis
constexpr double kRise = 0.05;  // between tiers

void put_real(DescriptionWriter& out, double value) {
  char text[32];
  int length = snprintf(text, sizeof text, " %.9g", value);
  put_text(out, text, static_cast<size_t>(length));
}

void write_deck(const std::string& path, int levels) {
  DescriptionWriter out;
  open_description(out, path);
  put_text(out, "CM radials in tiers, by GR and GM copies\nCE\n");
  put_text(out, "GW 1 ");
  put_int(out, kSegments);
  put_real(out, kInner);
  put_text(out, " 0 0");
  put_real(out, kInner + 1);
  put_text(out, " 0 0");
  put_real(out, kRadius);
  put_text(out, "\nGR 1 ");
  put_int(out, kRadials);
  put_text(out, "\nGM ");
  put_int(out, kRadials);
  put_char(out, ' ');
  put_int(out, levels - 1);
  put_text(out, " 0 0 0 0 0");
  put_real(out, kRise);
  put_text(out, "\nGE 0\nEX 0 1 1 0 1\nFR 0 1 0 0 100\nEN\n");
  close_description(out);
}

// Maximum segment length 2 (above every radial's 1, so the 100 minimum
// divisions decide), first node 1; each radial, then levels - 1 copies.
void write_description(const std::string& path, int levels) {
  DescriptionWriter out;
  open_description(out, path);
  put_text(out, "2 1\n");
  for (int k = 0; k < kRadials; k++) {
    double angle = 2 * M_PI * k / kRadials;
    double c = cos(angle), s = sin(angle);
    put_text(out, "2 ");
    put_int(out, kSegments);
    put_real(out, kInner * c);
    put_real(out, kInner * s);
    put_text(out, " 0");
    put_real(out, (kInner + 1) * c);
    put_real(out, (kInner + 1) * s);
    put_text(out, " 0\n");
    if (levels > 1) {
      put_int(out, -(levels - 1));
      put_text(out, " 0 0 0");
      put_real(out, kRise);
      put_char(out, '\n');
    }
  }
  put_text(out, "0\n");
  close_description(out);
}

struct PairRow {
  const char* name;
  std::vector<std::string> args;  // the input's path is added last
  bool deck;
};

}  // namespace

int run_deck_pair(const Options& options, Spawner& spawner, const std::string& dir, bool keep) {
  int levels = std::max(1, static_cast<int>(std::lround(100 * options.scale)));
  long long segments = 1LL * levels * kRadials * kSegments;
  std::string deck = dir + "/deck_copies.nec";
  std::string desc = dir + "/deck_copies.txt";
  std::string output = dir + "/deck_copies.out";
  std::string err = dir + "/deck_copies.err";
  if (!keep) set_work_files({deck, desc, output, err});
  write_deck(deck, levels);
  write_description(desc, levels);
  printf("deck and description of the same %lld segments (%d tiers of %d radials of %d):\n",
         segments, levels, kRadials, kSegments);
  printf("%-22s %12s %8s %7s %7s %10s %8s\n", "run", "out_bytes", "wall_s", "user_s", "sys_s",
         "maxrss_KiB", "vs_desc");
  const PairRow kRows[] = {
      {"description report", {}, false},
      {"deck report", {}, true},
      {"description nec", {"--format=nec", "--radius=0.001"}, false},
      {"deck nec", {"--format=nec"}, true},
  };
  int failures = 0;
  double desc_wall = 0;
  for (const PairRow& row : kRows) {
    std::vector<std::string> args = row.args;
    args.push_back(row.deck ? deck : desc);
    // The best of three: the rows are compared with each other.
    RunResult best{};
    bool ok = true;
    for (int run = 0; run < 3 && ok; run++) {
      RunResult result = run_program(spawner, options.binary, args, "/dev/null", output, err);
      if (!exited_with(result.status, 0)) {
        printf("%-22s FAILED: wiremesh %s\n", row.name, describe_status(result.status).c_str());
        ok = false;
      } else if (run == 0 || result.wall < best.wall) {
        best = result;
      }
    }
    if (!ok) {
      failures++;
      continue;
    }
    if (!row.deck) desc_wall = best.wall;
    printf("%-22s %12lld %8.3f %7.2f %7.2f %10ld", row.name, file_size(output), best.wall,
           best.user, best.system, best.maxrss_kib);
    if (row.deck && desc_wall > 0) printf(" %8.2f", best.wall / desc_wall);
    printf("\n");
    fflush(stdout);
  }
  remove_work_files();
  return failures;
}
