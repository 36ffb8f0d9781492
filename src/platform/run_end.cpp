#include "platform/run_end.h"

#include <unistd.h>

static RunEndHook run_end_hook;

void set_run_end_hook(RunEndHook hook) { run_end_hook = hook; }

void end_run(int status) {
  if (run_end_hook != nullptr) run_end_hook(status);
  // Nothing buffered may reach standard output after a failure, so skip
  // the exit handlers.
  _exit(status);
}
