#ifndef WIREMESH_BENCH_BENCH_OPTIONS_H_
#define WIREMESH_BENCH_BENCH_OPTIONS_H_

// The bench's command line.

#include <string>
#include <vector>

// Extra arguments for the binary under test, from one --args.
struct ArgsVariant {
  std::string label;  // as given
  std::vector<std::string> args;
};

struct Options {
  std::string binary;
  double scale = 1.0;
  bool scale_given = false;
  bool bounds = false;
  bool decks = false;  // the deck against the description of its geometry
  std::string keep_dir;
  std::vector<ArgsVariant> variants;
};

// Parses and checks the command line; prints the usage and exits 2 when
// it is wrong.
Options parse_options(int argc, char** argv);

#endif  // WIREMESH_BENCH_BENCH_OPTIONS_H_
