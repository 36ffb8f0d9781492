#ifndef WIREMESH_DRIVER_FORMATS_H_
#define WIREMESH_DRIVER_FORMATS_H_

#include <cstddef>

#include "report/sink.h"

// Every output a run can write, one row each: what the command line asks
// of it, what it cannot hold, and its runs, instantiated at the row on its
// sink. The rows are at the end of run.cpp, beside the runs they name; the
// command line (--format's values, --help, its errors) and the bash
// completion's test read them from here.

struct Run;
struct Deck;

// A run writing one format: the row's sink over the run's ends and input.
typedef int (*FormatRun)(Run& run);
// The same for a deck, read and built: its wires through the row's sink.
typedef int (*DeckFormatRun)(Run& run, const Deck& deck);

struct Format {
  const char* name;     // --format's value; the first row's is the default
  bool needs_radius;    // --radius=R required, and allowed without --check
  bool joins;           // --join applies
  FormatLimits limits;  // what the mesher refuses before the sink sees it
  FormatRun report;     // the run: the format written, or what stopped it
  FormatRun strict;     // --strict: refused where --check would warn
  DeckFormatRun deck;   // a deck's run (driver/deck_run.h)
  // The model check's options (--radius, --frequency, --wavelength) make
  // the run check the model too and show its findings in the output.
  bool shows_check;
  NodeText text;        // how it writes coordinates: what reads alike in it
};

// In the order --help and the messages name them.
extern const Format kFormats[];
extern const size_t kFormatCount;

// The row named text, or null.
const Format* format_named(const char* text);

#endif  // WIREMESH_DRIVER_FORMATS_H_
