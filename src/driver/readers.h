#ifndef WIREMESH_DRIVER_READERS_H_
#define WIREMESH_DRIVER_READERS_H_

#include <cstddef>

// Every input language a run can read, one row each, as the formats are
// rows of formats.h: its name for --input, the ending of a FILE's name
// that makes it the language when --input is not given, and its run. The
// rows are at the end of run.cpp; the command line (--input's values,
// --help, its errors) reads them from here.

struct Run;

// A run of one language: the input read, then the run's format or check.
typedef int (*ReaderRun)(Run& run);

struct Reader {
  const char* name;    // --input's value; the first row's is the default
  const char* ending;  // a FILE whose name ends so, in any case, is read so; null: none
  const char* what;    // what --help says it is, or null
  // Its wires carry their own radii: no format needs --radius, which
  // only --check takes.
  bool own_radius;
  ReaderRun run;
};

// In the order --help and the messages name them.
extern const Reader kReaders[];
extern const size_t kReaderCount;

// The row named text, or null.
const Reader* reader_named(const char* text);
// The row whose ending a FILE's name has, or the first row.
const Reader* reader_for_file(const char* name);

#endif  // WIREMESH_DRIVER_READERS_H_
