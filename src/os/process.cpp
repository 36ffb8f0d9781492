#include "os/process.h"

#include <fcntl.h>
#include <unistd.h>

void guard_standard_fds() {
  // Standard input is only read, the others only written.
  static const int kStandInFlags[3] = {O_WRONLY, O_RDONLY, O_RDONLY};
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int stand_in = open("/dev/null", kStandInFlags[fd]);
    if (stand_in < 0) _exit(2);  // nothing sane is left to do or say
    if (stand_in != fd) {
      dup2(stand_in, fd);
      close(stand_in);
    }
  }
}

static RunEndHook run_end_hook;

void set_run_end_hook(RunEndHook hook) { run_end_hook = hook; }

void end_run(int status) {
  if (run_end_hook != nullptr) run_end_hook(status);
  _exit(status);
}
