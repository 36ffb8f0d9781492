// The input languages' rows, and a deck's run in-process: its text taken
// whole from memory, as a FILE or standard input gives it.

#include <gtest/gtest.h>

#include <string>

#include "driver/readers.h"
#include "in_memory_run.h"

namespace {

TEST(DeckRunTest, ReaderFoundByItsNameOnly) {
  ASSERT_GE(kReaderCount, 2u);
  EXPECT_STREQ(kReaders[0].name, "description");  // the default, and --help says so
  EXPECT_EQ(default_run_options().reader, &kReaders[0]);
  for (size_t i = 0; i < kReaderCount; i++) {
    EXPECT_EQ(reader_named(kReaders[i].name), &kReaders[i]);
    std::string longer = std::string(kReaders[i].name) + "x";
    EXPECT_EQ(reader_named(longer.c_str()), nullptr);
    EXPECT_EQ(reader_named(std::string(kReaders[i].name, 1).c_str()), nullptr);
  }
  EXPECT_EQ(reader_named("NEC"), nullptr);  // the value is exact; only a name's ending is not
}

TEST(DeckRunTest, FileNameEndingChoosesTheLanguage) {
  const Reader* deck = reader_named("nec");
  const Reader* description = reader_named("description");
  struct Case {
    const char* name;
    const Reader* reader;
  };
  const Case cases[] = {
      {"dipole.nec", deck},       {"DIPOLE.NEC", deck},          {"a.Nec", deck},
      {"dir/x.nEC", deck},        {".nec", deck},                {"dipole.nec.txt", description},
      {"dipole.ne", description}, {"nec", description},          {"dipolenec", description},
      {"dir.nec/x", description}, {"", description},             {"x.nec ", description},
  };
  for (const Case& c : cases) EXPECT_EQ(reader_for_file(c.name), c.reader) << '"' << c.name << '"';
}

// A deck from memory: CR LF line ends, no line end after EN. The wire's 2
// segments from 0 to 1 have their middle node at 0.5.
TEST(DeckRunTest, DeckFromMemory) {
  RunOptions options = default_run_options();
  options.reader = reader_named("nec");
  Outcome outcome = run_in_memory("CM one wire\r\nCE\r\nGW 3 2 0 0 0 1 0 0 .001\r\nGE 0\r\nEN", 0, options);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out,
            "GXYZ\n"
            "0  0  0\t  / \tw1 s1 \n"
            "0.5  0  0\t  / \tw1 s2 \n"
            "1  0  0\t  / \tw1 s3 \n"
            "XXXX\nDNODE\n"
            "  1 2  / wire: 1\n"
            "2 3  / wire: 1\n"
            "XXXX\n");
}

// Read as a description, the same bytes are no description at all; read
// as a deck, a description is refused at its first line.
TEST(DeckRunTest, EachLanguageItsOwnReading) {
  const std::string description = "1 1\n2 0 0 0 0 1 0 0\n0\n";
  EXPECT_EQ(run_in_memory(description, 0).status, 0);
  RunOptions options = default_run_options();
  options.reader = reader_named("nec");
  Outcome outcome = run_in_memory(description, 0, options);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind("wiremesh: line 1, column 1: ", 0), 0u) << outcome.err;
}

}  // namespace
