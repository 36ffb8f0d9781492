#include "os/process.h"

#include "os/scratch_region.h"

#include <fcntl.h>
#include <signal.h>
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

void ignore_file_size_signal() { signal(SIGXFSZ, SIG_IGN); }

void run_end_init(RunEnd& end, int error_fd, RunEndHook hook) {
  end.error_fd = error_fd;
  end.hook = hook;
  end.file_count = 0;
  end.remove_path = nullptr;
  end.regions = nullptr;
  end.poll = RunPoll{nullptr, nullptr};
  end.poll_work = 0;
}

void run_poll_ask(RunEnd& end) {
  end.poll_work = 0;
  if (end.poll.stop(end.poll.context)) end_run(end, kStatusInterrupted);
}

void run_end_keep_file(RunEnd& end, int fd) {
  if (end.file_count == kRunFilesMax) __builtin_trap();  // more spools than a run makes
  end.files[end.file_count++] = fd;
}

void run_end_forget_file(RunEnd& end, int fd) {
  for (int i = 0; i < end.file_count; i++) {
    if (end.files[i] != fd) continue;
    end.files[i] = end.files[--end.file_count];
    return;
  }
}

void run_end_remove_path(RunEnd& end, const char* path) { end.remove_path = path; }

void end_run(RunEnd& end, int status) {
  for (int i = 0; i < end.file_count; i++) close(end.files[i]);
  end.file_count = 0;
  if (end.remove_path != nullptr) unlink(end.remove_path);
  end.remove_path = nullptr;
  scratch_close_all(end);
  if (end.hook != nullptr) end.hook(status);
  _exit(status);
}
