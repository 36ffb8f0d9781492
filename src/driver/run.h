#ifndef WIREMESH_DRIVER_RUN_H_
#define WIREMESH_DRIVER_RUN_H_

#include "input/text_input.h"
#include "os/out_stream.h"
#include "os/process.h"
#include "os/spool_file.h"
#include "record/record_state.h"
#include "record/stop.h"
#include "wiremesh.h"

// Everything one run holds, made by run_wiremesh() and passed by
// reference: its ends, its input and output, the header and the records'
// state. The sink and the observer are the run kind's own (run.cpp). Large
// (the input and output blocks), and never allocated: it lives on the
// stack of run_wiremesh().
struct Run {
  RunEnd end;
  SpoolCap cap;
  TextInput input;
  OutStream out;
  Header header;
  RecordState records;
  const RunOptions* options;
  NeighbourSource neighbours;  // the setup's, for a model check
  MeshArrays* arrays;          // the setup's, for a run of kArrayFormat
};

// What the run's sink is opened with: its output, spools, the input's
// name, the radius, the first node and --join.
SinkSetup sink_setup(Run& run);

// The diagnostics of a description's run (driver/run_diagnostic.h), for
// every kind of run: whether the input is the FILE operand; where the
// stop is said, given the head of the record at hand and the place of its
// span (where the check says it); the stop said there.
bool input_is_operand(const Run& run);
InputPlace stop_at(const Stop& stop, const Header& header, InputPlace head, InputPlace span);
void say_stopped(Run& run, const Stop& stop, InputPlace place);

#endif  // WIREMESH_DRIVER_RUN_H_
