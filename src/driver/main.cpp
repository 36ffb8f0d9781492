// wiremesh: reads a description of wires on standard input, cuts their
// spans into segments and writes the node and segment report on standard
// output once the whole description has been read.

#include "wiremesh.h"
#include "os/process.h"

int main() {
  guard_standard_fds();
  return run_wiremesh(standard_run_setup());
}
