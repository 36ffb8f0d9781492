#ifndef WIREMESH_DRIVER_RUN_H_
#define WIREMESH_DRIVER_RUN_H_

// One whole run: reads the description from the attached input, writes the
// report to the attached output and returns the exit status of a run that
// reached its end (0, or 1 when the terminator was missing). Failures end
// the run through end_run().
int run_wiremesh();

// Closes the run's scratch files; for callers that drive several runs in
// one process.
void close_run_files();

#endif  // WIREMESH_DRIVER_RUN_H_
