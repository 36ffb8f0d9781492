#include "bench_options.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cmath>

#include "bench_files.h"

[[noreturn]] static void usage() {
  fprintf(stderr,
          "usage: wiremesh_bench PATH_TO_WIREMESH [--scale F] [--keep DIR] [--args \"ARGS\"]...\n"
          "       wiremesh_bench PATH_TO_WIREMESH --bounds [--keep DIR]\n"
          "       wiremesh_bench PATH_TO_WIREMESH --decks [--scale F] [--keep DIR]\n"
          "--args \"ARGS\" also times PATH_TO_WIREMESH ARGS (split at white space, for\n"
          "example --args --check) on every workload, in a row of its own under the\n"
          "plain report run, named \"args N\" for the Nth --args (the head of the table\n"
          "lists them); give it again for more rows. Such a run must exit with\n"
          "status 0 or 1 (or 2, refused, with --strict); its output is not read\n"
          "back, so its node and segment counts are the generated mesh's.\n"
          "--decks times a NEC-2 deck of GR and GM copies against a description of\n"
          "the same 10^6 segments (at scale 1), as a report and as NEC-2 cards.\n");
  exit(2);
}

static std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  for (;;) {
    at = text.find_first_not_of(" \t\n", at);
    if (at == std::string::npos) return words;
    size_t end = text.find_first_of(" \t\n", at);
    words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return words;
    at = end;
  }
}

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--scale" && i + 1 < argc) {
      char* end = nullptr;
      options.scale = strtod(argv[++i], &end);
      options.scale_given = true;
      if (*end != '\0' || !(options.scale > 0) || !std::isfinite(options.scale)) usage();
    } else if (arg == "--bounds") {
      options.bounds = true;
    } else if (arg == "--decks") {
      options.decks = true;
    } else if (arg == "--keep" && i + 1 < argc) {
      options.keep_dir = argv[++i];
    } else if (arg == "--args" && i + 1 < argc) {
      ArgsVariant variant;
      variant.label = argv[++i];
      variant.args = split_words(variant.label);
      if (variant.args.empty()) usage();
      options.variants.push_back(variant);
    } else if (!arg.empty() && arg[0] != '-' && options.binary.empty()) {
      options.binary = arg;
    } else {
      usage();
    }
  }
  // The bounds are stated for fixed sizes and for the report run, so a
  // scale or other arguments would change what they mean.
  if (options.binary.empty() ||
      (options.bounds && (options.scale_given || !options.variants.empty() || options.decks)) ||
      (options.decks && !options.variants.empty()))
    usage();
  if (access(options.binary.c_str(), X_OK) != 0)
    die("cannot execute " + options.binary + ": " + strerror(errno));
  return options;
}
