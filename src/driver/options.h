#ifndef WIREMESH_DRIVER_OPTIONS_H_
#define WIREMESH_DRIVER_OPTIONS_H_

#include <cstddef>

#include "wiremesh.h"

struct option;

// The command line: wiremesh [OPTION]... [FILE]

// Exit status of a usage error (an unknown option, a second FILE, a FILE
// that cannot be opened): the same as a refused description.
constexpr int kStatusUsage = 2;

// What parse_options() decided.
enum OptionsOutcome {
  kOptionsRun,   // options and input_fd are set: go on with the run
  kOptionsExit,  // --help or --version was answered, or a usage error was
                 // reported: exit with *status
};

// Parses argv. On kOptionsRun, *input_fd is the description's descriptor
// (standard input, or FILE opened for reading). Usage errors are reported
// on standard error as one line and "Try 'wiremesh --help'.".
OptionsOutcome parse_options(int argc, char** argv, RunOptions* options, int* input_fd,
                             int* status);

// The --help text, in buffer (cut to size - 1 bytes and ended with a
// null); returns its whole length.
size_t usage_text(char* buffer, size_t size);

// getopt_long's table of the long options, ended by a row of nulls.
const struct option* long_options();

#endif  // WIREMESH_DRIVER_OPTIONS_H_
