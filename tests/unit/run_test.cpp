// Whole runs in-process through RunSetup: what reaches the output and the
// error stream when a run cannot finish.

#include "wiremesh.h"

#include <gtest/gtest.h>

#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace {

jmp_buf run_ended;
int ended_status;

// Sound as RunSetup::run_end_hook says: the run holds nothing to unwind.
void unwind(int status) {
  ended_status = status;
  longjmp(run_ended, 1);
}

std::string contents(int fd) {
  std::string text;
  char block[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<size_t>(got));
  }
  return text;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run_in_memory(const std::string& description, unsigned long long spool_cap) {
  int out_fd = memfd_create("out", 0);
  int err_fd = memfd_create("err", 0);
  EXPECT_GE(out_fd, 0);
  EXPECT_GE(err_fd, 0);
  RunSetup setup = standard_run_setup();
  setup.input_data = description.data();
  setup.input_size = description.size();
  setup.output_fd = out_fd;
  setup.error_fd = err_fd;
  setup.run_end_hook = unwind;
  setup.spool_cap = spool_cap;
  volatile int status;
  if (setjmp(run_ended) == 0) {
    status = run_wiremesh(setup, default_run_options());
  } else {
    status = ended_status;
  }
  Outcome outcome{status, contents(out_fd), contents(err_fd)};
  close(out_fd);
  close(err_fd);
  return outcome;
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

// A run unwound by its hook leaves its spools open and its tables filled;
// the next run must start clean.
TEST(RunSetupTest, RunAfterUnwoundRunStartsClean) {
  Outcome faulted = run_in_memory("0 1  2 0  0 0 0  1 0 0  0", 0);
  EXPECT_EQ(faulted.status, 3);
  EXPECT_EQ(faulted.out, "");
  EXPECT_EQ(faulted.err, "Floating point error: Divide by 0.\nAbnormal program termination\n");
  Outcome next = run_in_memory(kDescription, 0);
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.out, kReport);
  EXPECT_EQ(next.err, "");
}

}  // namespace
