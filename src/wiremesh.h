#ifndef WIREMESH_WIREMESH_H_
#define WIREMESH_WIREMESH_H_

#include <cstddef>

struct FindingTap;

#include "check/neighbour_source.h"
#include "report/array_sink.h"
#include "os/process.h"
#include "driver/formats.h"
#include "driver/readers.h"
#include "report/program_options.h"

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
  // Called instead of exiting when the run cannot go on (a failed read or
  // write, the spool cap); must not return. Null: the process exits.
  //
  // A hook that longjmps back to its caller is sound: a run holds no object
  // with a destructor, no lock and no allocation, only its own aggregate on
  // the stack and its temporary files, which are closed before the hook is
  // called; the next run starts from a new aggregate.
  RunEndHook run_end_hook;
  unsigned long long spool_cap;  // bytes all spools may take; 0: no cap
  // A file the run's output goes to under a temporary name (-o FILE's),
  // removed when the run ends through the hook or the exit; null: none.
  const char* output_temp_path;
  // Where a model check finds the segments near each segment; find null:
  // its spatial index. A test puts an all-pairs search here.
  NeighbourSource neighbours;
  // Asked now and then whether to stop the run (a caller's interrupt);
  // stop null: never.
  RunPoll poll;
  // Hears each finding of a check as a value beside its line; null: nobody.
  const FindingTap* finding_tap;
  // Where a run of kArrayFormat (driver/array_run.h) puts the mesh; null
  // for every other run.
  MeshArrays* arrays;
};

// Standard input, output and error, exit at the end, no cap.
RunSetup standard_run_setup();

// What the user asked for on the command line.
struct RunOptions {
  const char* input_name;  // the FILE operand, or "<stdin>"
  bool check;              // --check: findings instead of a report
  bool strict;             // --strict: what --check warns about is refused
  bool join;               // --join: vtk and msh share coincident nodes
  const Format* format;    // --format: its row of kFormats, never null
  double radius;           // --radius: the wires' radius, for the nec format or a check
  const char* output_name;  // -o FILE, named by a failed write; null: standard output
  double wavelength;       // --wavelength or --frequency, for a check; 0: none
  const Reader* reader;    // --input, or FILE's ending: its row of kReaders, never null
  // The solver's run the nec format writes (report/program_options.h): the
  // --feed points in their order, --frequency's FR (also the check's
  // wavelength, from the highest frequency) and --ground.
  FeedPoint feeds[kMaxFeeds];
  int feed_count;
  FrequencySweep frequency;
  Ground ground;
};

// No options: read standard input, write the report.
RunOptions default_run_options();

// One whole run: reads the description (or the deck, with options.reader
// the deck's row), writes the report (or the findings of a check) and
// returns the exit status: 0, 1 when the terminator was missing, 2 for a
// refused description or deck, 3 for an arithmetic fault, with the
// diagnostic written; a check returns 0, 1 or 2. A failed
// read or write ends the run through the setup's hook.
int run_wiremesh(const RunSetup& setup, const RunOptions& options);

#endif  // WIREMESH_WIREMESH_H_
