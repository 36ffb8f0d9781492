#ifndef WIREMESH_TESTS_UNIT_IN_MEMORY_RUN_H_
#define WIREMESH_TESTS_UNIT_IN_MEMORY_RUN_H_

// One whole run in-process through RunSetup: the description from memory,
// the output and the error stream into memory files, the run's end
// caught by its hook.

#include <gtest/gtest.h>

#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "wiremesh.h"

inline jmp_buf in_memory_run_ended;
inline int in_memory_ended_status;

// Sound as RunSetup::run_end_hook says: the run holds nothing to unwind.
inline void unwind_run(int status) {
  in_memory_ended_status = status;
  longjmp(in_memory_run_ended, 1);
}

inline std::string fd_contents(int fd) {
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

inline Outcome run_in_memory(const std::string& description, unsigned long long spool_cap,
                             RunOptions options = default_run_options(),
                             const char* output_temp_path = nullptr,
                             NeighbourSource neighbours = NeighbourSource{nullptr, nullptr}) {
  int out_fd = memfd_create("out", 0);
  int err_fd = memfd_create("err", 0);
  EXPECT_GE(out_fd, 0);
  EXPECT_GE(err_fd, 0);
  RunSetup setup = standard_run_setup();
  setup.input_data = description.data();
  setup.input_size = description.size();
  setup.output_fd = out_fd;
  setup.error_fd = err_fd;
  setup.run_end_hook = unwind_run;
  setup.spool_cap = spool_cap;
  setup.output_temp_path = output_temp_path;
  setup.neighbours = neighbours;
  volatile int status;
  if (setjmp(in_memory_run_ended) == 0) {
    status = run_wiremesh(setup, options);
  } else {
    status = in_memory_ended_status;
  }
  Outcome outcome{status, fd_contents(out_fd), fd_contents(err_fd)};
  close(out_fd);
  close(err_fd);
  return outcome;
}

#endif  // WIREMESH_TESTS_UNIT_IN_MEMORY_RUN_H_
