// Whole runs in-process through RunSetup: what reaches the output and the
// error stream when a run cannot finish.

#include "wiremesh.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "in_memory_run.h"

namespace {

// How many descriptors the process has open (the directory's own among
// them, every time).
int open_descriptors() {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  int count = 0;
  while (readdir(fds) != nullptr) count++;
  closedir(fds);
  return count;
}

// Maximum 1, one wire of two vertices: three nodes, two segments.
const char kDescription[] = "1 1  2 0  0 0 0  1 0 0  0";
const char kReport[] =
    "GXYZ\n"
    "0  0  0\t  / \tw1 s1 \n"
    "0.5  0  0\t  / \tw1 s2 \n"
    "1  0  0\t  / \tw1 s3 \n"
    "XXXX\n"
    "DNODE\n"
    "  1 2  / wire: 1\n"
    "2 3  / wire: 1\n"
    "XXXX\n";

// The spools hold the node lines (20 + 22 + 20 bytes) after a lead of 5
// bytes ("GXYZ\n" in the output, so that both land at the same place in a
// page), and the segment block (17 + 15 bytes): 99 bytes in all. Every cap
// below that must refuse the run before any of the report goes out,
// whichever spool passes it; from 99 on the report is complete.
TEST(RunSetupTest, SpoolCapRefusesBeforeAnyOutput) {
  constexpr unsigned long long kSpoolBytes = 99;
  for (unsigned long long cap = 1; cap < kSpoolBytes; cap++) {
    Outcome outcome = run_in_memory(kDescription, cap);
    ASSERT_EQ(outcome.status, 2) << "cap " << cap;
    EXPECT_EQ(outcome.out, "") << "cap " << cap;
    EXPECT_EQ(outcome.err, "wiremesh: temporary files would pass the cap of " +
                               std::to_string(cap) + " bytes\n");
  }
  for (unsigned long long cap : {kSpoolBytes, kSpoolBytes + 1, 0ull}) {
    Outcome outcome = run_in_memory(kDescription, cap);
    EXPECT_EQ(outcome.status, 0) << "cap " << cap;
    EXPECT_EQ(outcome.out, kReport) << "cap " << cap;
    EXPECT_EQ(outcome.err, "") << "cap " << cap;
  }
}

// The same for every output: whatever cap a run passes, and in whichever of
// its spools, nothing reaches standard output; from the smallest cap that
// lets it finish on, it writes the whole output. (The spools' sizes differ
// by format; only the report's are worked out above.)
TEST(RunSetupTest, SpoolCapRefusesEveryFormatBeforeAnyOutput) {
  // A bent wire, a repeat and a one-vertex wire: every spool gets a share.
  const std::string description = "0.4 1  3 0  0 0 0  1 0 0  1 1 0  -2 0  0 0 1  1 0  5 5 5  0";
  for (size_t row = 0; row < kFormatCount; row++) {
    const char* format = kFormats[row].name;
    RunOptions options = default_run_options();
    options.format = &kFormats[row];
    options.radius = 0.001;
    Outcome whole = run_in_memory(description, 0, options);
    ASSERT_EQ(whole.status, 0) << "format " << format;
    ASSERT_NE(whole.out, "");
    unsigned long long cap = 1;
    for (;; cap++) {
      Outcome outcome = run_in_memory(description, cap, options);
      if (outcome.status == 0) {
        EXPECT_EQ(outcome.out, whole.out) << "format " << format << ", cap " << cap;
        break;
      }
      ASSERT_EQ(outcome.status, 2) << "format " << format << ", cap " << cap;
      ASSERT_EQ(outcome.out, "") << "format " << format << ", cap " << cap;
    }
    EXPECT_EQ(run_in_memory(description, cap + 1, options).out, whole.out);
  }
}

// A run unwound by its hook (here by the spool cap, in the middle of its
// records) must leave no temporary file open, and the next run must start
// from nothing the unwound one left.
TEST(RunSetupTest, UnwoundRunLeavesNothingBehind) {
  int before = open_descriptors();
  ASSERT_GT(before, 0);
  Outcome capped = run_in_memory("0.01 1  2 0  0 0 0  1 0 0  0", 64);
  EXPECT_EQ(capped.status, 2);
  EXPECT_EQ(capped.out, "");
  EXPECT_EQ(capped.err, "wiremesh: temporary files would pass the cap of 64 bytes\n");
  EXPECT_EQ(open_descriptors(), before) << "a temporary file of the unwound run is still open";
  Outcome next = run_in_memory(kDescription, 0);
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.out, kReport);
  EXPECT_EQ(next.err, "");
}

// The lines of /proc/self/maps: one a mapping.
int mappings() {
  FILE* maps = fopen("/proc/self/maps", "r");
  if (maps == nullptr) return -1;
  int count = 0;
  for (int c; (c = fgetc(maps)) != EOF;) count += c == '\n';
  fclose(maps);
  return count;
}

// The working memory of a model check and of a join is mapped from the
// kernel; a run unwound by its hook (the spool cap, here) unmaps it too.
TEST(RunSetupTest, UnwoundRunUnmapsItsMemory) {
  RunOptions check = default_run_options();
  check.check = true;
  check.radius = 0.001;
  RunOptions join = default_run_options();
  join.format = format_named("vtk");
  join.join = true;
  for (const RunOptions& options : {check, join}) {
    int before = mappings();
    ASSERT_GT(before, 0);
    // 10002 nodes: the first full block of a spool passes the cap, in
    // the middle of the records, with the memory in use.
    Outcome capped = run_in_memory("0.0001 1  2 0  0 0 0  1 0 0  0", 64, options);
    EXPECT_EQ(capped.status, 2);
    EXPECT_EQ(mappings(), before) << (options.check ? "check" : "join") << " left a mapping";
  }
}

// Refusals and faults are returned with their diagnostic written, not
// ended through the hook: a library caller gets its status back. A
// refusal is said at its place, then points to --check; a fault keeps
// its two lines.
#define HINT "wiremesh: --check gives every finding of the description, each at its place\n"
TEST(RunSetupTest, RefusalsAndFaultsReturnTheirStatus) {
  struct Case {
    const char* description;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"0 1  2 0  0 0 0  1 0 0  0", 3,
       "Floating point error: Divide by 0.\nAbnormal program termination\n"},
      {"1 1\n-1 0  0 0 1  0", 2,
       "wiremesh: <stdin>:2:1: repeat record before any explicit wire\n" HINT},
      {"1 1  2 0  0 0 0  1 0 0", 1,
       "wiremesh: <stdin>:1:23: missing terminator record, found end of input\n" HINT},
  };
  for (const Case& c : cases) {
    in_memory_ended_status = -1;
    Outcome outcome = run_in_memory(c.description, 0);
    EXPECT_EQ(in_memory_ended_status, -1) << c.description << ": ended through the hook";
    EXPECT_EQ(outcome.status, c.status) << c.description;
    EXPECT_EQ(outcome.err, c.err) << c.description;
  }
}

// The output's temporary name (-o FILE's) is removed by a run that ends
// through the hook, and left to the caller by one that returns its status,
// whatever it is: only the caller knows whether to rename or remove it.
TEST(RunSetupTest, OutputTemporaryRemovedOnlyByAnEndThroughTheHook) {
  struct Case {
    const char* description;
    unsigned long long spool_cap;
    int status;
    bool removed;
  };
  const Case cases[] = {
      {"0.01 1  2 0  0 0 0  1 0 0  0", 64, 2, true},  // the cap: through the hook
      {kDescription, 0, 0, false},
      {"1 1  2 0  0 0 0  1 0 0", 0, 1, false},
      {"1 1\n-1 0  0 0 1  0", 0, 2, false},
      {"0 1  2 0  0 0 0  1 0 0  0", 0, 3, false},
  };
  for (const Case& c : cases) {
    char path[] = "/tmp/wiremesh_run_test.XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    Outcome outcome = run_in_memory(c.description, c.spool_cap, default_run_options(), path);
    EXPECT_EQ(outcome.status, c.status) << c.description;
    EXPECT_EQ(access(path, F_OK) != 0, c.removed) << c.description;
    unlink(path);
  }
}

}  // namespace
