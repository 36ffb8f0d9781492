#ifndef WIREMESH_REPORT_SINK_H_
#define WIREMESH_REPORT_SINK_H_

#include <cstdint>

#include "os/out_stream.h"
#include "os/process.h"
#include "os/spool_file.h"
#include "report/program_options.h"


// Where the mesher's nodes go. Every output (the report's lines, each
// export format, a check run's count) is a sink: an aggregate of its own
// state with the same four free functions over it, which the mesher,
// templated on the sink's type, calls in this order:
//
//   sink_wire_start(sink, copy)            before the copy's first node
//   sink_node(sink, copy, x, y, z, number) each node, in order along the wire
//   sink_wire_end(sink, copy)              after its last node
//   sink_finish(sink, counts)              once, after the terminator
//
// A sink also has an opening function of its own, and sink_close(sink) once
// the run is over. What its format cannot hold is not the sink's to say:
// it is the format's row (driver/formats.h), whose FormatLimits the mesher
// checks before a copy reaches the sink. sink_contract.h checks, where a
// sink is used, that its type has these functions.

// One wire copy as the sinks see it.
struct WireCopy {
  int16_t wire_number;    // the report's 16-bit wire number
  int16_t first_node;     // the report's 16-bit number of the first node
  long node_count;        // may pass the 16-bit range
  uint64_t ordinal;       // the copy's place in the run, from 1; never wraps
  uint64_t nodes_before;  // nodes of the run before this copy
};

// What the mesher has made so far, counted once, by the mesher.
struct MeshCounts {
  uint64_t nodes;
  uint64_t segments;
  uint64_t wires;  // wire copies
};

// What an output format cannot hold: the mesher refuses such a copy
// before any of its nodes reaches the sink.
struct FormatLimits {
  bool finite_only;     // no coordinate that is an infinity or a NaN
  bool no_zero_length;  // no segment of length 0 in single precision (a solver's)
  uint64_t max_wires;   // the most wire copies it numbers
};

// The report's: it writes +INF and +NAN, and any count of copies.
constexpr FormatLimits kNoLimits = {false, false, UINT64_MAX};

// How a format writes a node's coordinates, and so which nodes read alike
// in it: the report's 6 significant digits, the shortest text that reads
// back as the single-precision value (vtk, msh, nec), or no text a reader
// compares (a picture).
enum NodeText : uint8_t { kNodeTextReport, kNodeTextSingle, kNodeTextNone };

// What a sink's opening function is given: the run's output and the means
// to make spools, the input's name for a title, the wires' radius and the
// header's first node number (the report's numbering, which the export
// formats do not follow).
struct SinkSetup {
  OutStream* out;
  RunEnd* end;
  SpoolCap* cap;
  const char* input_name;
  double radius;
  int16_t first_node;
  bool join;  // --join: nodes with the same single-precision point are one
  ProgramRequest program;  // the nec format's program cards the command line asks for
};

#endif  // WIREMESH_REPORT_SINK_H_
