// The command line's own tables against each other: every long option
// getopt_long is given is in --help's option lines, written with '=' when
// it takes a value, and --help lists no other; every format row is found by
// its name and by nothing else. (The bash completion is held to --help and
// to the formats by tests/completion_check.sh.)

#include "driver/options.h"

#include <getopt.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "driver/formats.h"

namespace {

// "--name" or "--name=" for each long option of --help's option lines:
// the words of such a line up to the first that is not an option.
std::set<std::string> options_in_usage() {
  char text[4096];
  size_t length = usage_text(text, sizeof text);
  EXPECT_LT(length, sizeof text);
  std::set<std::string> listed;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    bool option_line = line.rfind("  -", 0) == 0 || line.rfind("      --", 0) == 0;
    if (!option_line) continue;
    std::istringstream words(line);
    for (std::string word; words >> word && word[0] == '-';) {
      if (word.rfind("--", 0) != 0) continue;
      if (word.back() == ',') word.pop_back();
      size_t equals = word.find('=');
      listed.insert(equals == std::string::npos ? word : word.substr(0, equals + 1));
    }
  }
  return listed;
}

TEST(OptionsTest, UsageListsEveryLongOptionAndNoOther) {
  std::set<std::string> table;
  for (const struct option* o = long_options(); o->name != nullptr; o++) {
    EXPECT_NE(o->has_arg, optional_argument) << o->name << ": --help has no form for it";
    table.insert(std::string("--") + o->name + (o->has_arg == required_argument ? "=" : ""));
  }
  std::set<std::string> usage = options_in_usage();
  for (const std::string& option : table) {
    EXPECT_TRUE(usage.count(option)) << option << " is an option but not in --help";
  }
  for (const std::string& option : usage) {
    EXPECT_TRUE(table.count(option)) << option << " is in --help but not an option";
  }
  // The lines above were read at all: the options every version had.
  EXPECT_TRUE(usage.count("--check") && usage.count("--format=") && usage.count("--help"));
}

TEST(OptionsTest, FormatFoundByItsNameOnly) {
  ASSERT_GT(kFormatCount, 0u);
  EXPECT_STREQ(kFormats[0].name, "report");  // the default, and --help says so
  for (size_t i = 0; i < kFormatCount; i++) {
    EXPECT_EQ(format_named(kFormats[i].name), &kFormats[i]) << kFormats[i].name;
    std::string longer = std::string(kFormats[i].name) + "x";
    EXPECT_EQ(format_named(longer.c_str()), nullptr) << longer;
    std::string shorter(kFormats[i].name, 1);
    EXPECT_EQ(format_named(shorter.c_str()), nullptr) << shorter;
  }
  for (const char* name : {"", "VTK", " vtk", "vtk ", "report,"}) {
    EXPECT_EQ(format_named(name), nullptr) << "'" << name << "'";
  }
  EXPECT_EQ(default_run_options().format, &kFormats[0]);
}

}  // namespace
