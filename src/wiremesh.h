#ifndef WIREMESH_WIREMESH_H_
#define WIREMESH_WIREMESH_H_

#include <cstddef>

#include "os/process.h"
#include "report/output_format.h"

// The core library's entry: one run of the program, in-process.

// Everything about a run's surroundings that a caller may replace. The
// program uses standard_run_setup(); tests and fuzzers drive runs in-process
// with their own descriptors, memory input and run-end hook.
struct RunSetup {
  int input_fd;             // the description, unless input_data is set
  const char* input_data;   // when not null, the description is these bytes
  size_t input_size;
  int output_fd;            // the report
  int error_fd;             // diagnostics and fault lines
  // Called instead of exiting when the run cannot go on (a fault, a refusal,
  // a failed write); must not return. Null: the process exits.
  //
  // A hook that longjmps back to its caller is sound: between run_wiremesh()
  // and any end_run() the run holds no object with a destructor, no lock and
  // no allocation, only fixed global tables and open spools, and the next
  // run_wiremesh() resets the tables and closes spools an unwound run left.
  RunEndHook run_end_hook;
  unsigned long long spool_cap;  // bytes all spools may take; 0: no cap
};

// Standard input, output and error, exit at the end, no cap.
RunSetup standard_run_setup();

// What the user asked for on the command line.
struct RunOptions {
  const char* input_name;  // the FILE operand, or "<stdin>"
  bool check;              // --check: findings instead of a report
  OutputFormat format;     // --format: what the run writes
  double radius;           // --radius: the wires' radius, for the nec format
};

// No options: read standard input, write the report.
RunOptions default_run_options();

// One whole run: reads the description, writes the report and returns the
// exit status of a run that reached its end (0, or 1 when the terminator was
// missing). Failures end the run through end_run().
int run_wiremesh(const RunSetup& setup, const RunOptions& options);

#endif  // WIREMESH_WIREMESH_H_
