// wiremesh: reads a description of wires on standard input, cuts their
// spans into segments and writes the node and segment report on standard
// output once the whole description has been read.

#include <unistd.h>

#include "driver/run.h"
#include "platform/standard_fds.h"
#include "platform/text_input.h"

int main() {
  guard_standard_fds();
  input_attach_fd(STDIN_FILENO);
  return run_wiremesh();
}
