// Benchmark for wiremesh as a whole process: generates descriptions, runs
// the binary on each (stdin from the description file, stdout to a report
// file), checks the report and measures wall time, CPU time and peak
// memory, then times /bin/cat copying the same report to /dev/null as a
// floor, and wiremesh once more with its report going to /dev/null too.
//
//   wiremesh_bench PATH_TO_WIREMESH [--scale F] [--keep DIR] [--args "ARGS"]...
//   wiremesh_bench PATH_TO_WIREMESH --bounds [--keep DIR]
//   wiremesh_bench PATH_TO_WIREMESH --decks [--scale F] [--keep DIR]
//
// --args "ARGS" adds a row for each workload, timing the binary run with
// those arguments on the same description.
//
// --bounds checks resource bounds instead of measuring throughput: peak
// memory flat from 1 KB to 10 million nodes, a wire of over 3 million
// nodes and a repeat of 32768 copies in the same few MiB, and time linear
// in size for 100 MB of digits, of garbage and of white space. It prints
// a verdict for each and exits 1 when one fails.
//
// --decks times a NEC-2 deck made by GR and GM copies against a
// description of the same geometry (deck_pair.h).
//
// Without --keep the files go to a fresh directory under $TMPDIR (or /tmp);
// each workload's files are removed as soon as it has been measured, so the
// disk never holds more than one workload, and the directory goes at the end.
// With --keep DIR the files are written to DIR and left there.
//
// The pieces: workloads (the generated descriptions), spawner (running and
// measuring a process), report_scan (reading a report back), throughput and
// bounds (the two modes).

#include "bench_files.h"
#include "bench_options.h"
#include "bounds.h"
#include "deck_pair.h"
#include "spawner.h"
#include "throughput.h"

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  // Before anything else, while this process is small: see spawner.h.
  Spawner spawner;
  start_spawner(spawner);
  std::string dir = make_work_dir(options.keep_dir);
  bool keep = !options.keep_dir.empty();

  int failures = options.bounds  ? run_bounds(options, spawner, dir, keep)
                 : options.decks ? run_deck_pair(options, spawner, dir, keep)
                                 : run_throughput(options, spawner, dir, keep);

  stop_spawner(spawner);
  remove_work_dir(dir);
  return failures == 0 ? 0 : 1;
}
