#ifndef WIREMESH_OS_PROCESS_H_
#define WIREMESH_OS_PROCESS_H_

// The process around a run: how it starts (standard descriptors made safe)
// and how a run ends when it cannot go on.

// A process started with standard input, output or error closed would hand
// those numbers to the first files it opens: the spools would become
// "standard output" and the report would vanish into them with a status of
// success. Each closed one gets a stand-in on /dev/null opened the wrong way
// round, so that using it fails (EBADF) and is reported like any other I/O
// failure.
void guard_standard_fds();

// A write past the file size limit (ulimit -f) raises SIGXFSZ, which would
// end the run with nothing said. Ignored, the write fails with EFBIG and is
// reported like any other failed write.
void ignore_file_size_signal();

// A caller that drives runs in-process installs a hook instead of the exit;
// it must not return.
using RunEndHook = void (*)(int status);

// A caller that drives runs in-process may also be asked, now and then,
// whether the run is to stop (a user's interrupt): true ends the run
// through the hook with kStatusInterrupted. Null: never asked.
struct RunPoll {
  bool (*stop)(void* context);
  void* context;
};

// The status a run ended by its poll passes to the hook.
constexpr int kStatusInterrupted = 130;

// Work (nodes made) between two questions to the poll.
constexpr unsigned long long kPollWork = 1ull << 16;

struct ScratchRegion;

// The temporary files a run may hold open at once: a deck's msh run
// holds the most, its sink's three spools and the six of its cells.
constexpr int kRunFilesMax = 9;

// How one run ends early (a refusal, a fault, a failed read or write): the
// descriptor its one diagnostic line goes to, the hook, and the run's
// temporary files, closed on the way out so that a run unwound by its hook
// leaves nothing open.
struct RunEnd {
  int error_fd;
  RunEndHook hook;  // null: the process exits
  int files[kRunFilesMax];
  int file_count;
  // A named file the run is writing that must not outlive a run that ends
  // here (the temporary of -o FILE); null: none.
  const char* remove_path;
  // The run's mapped working memory, a list through the regions
  // themselves (os/scratch_region.h), unmapped however the run ends.
  ScratchRegion* regions;
  RunPoll poll;
  unsigned long long poll_work;  // done since the poll was last asked
};

void run_end_init(RunEnd& end, int error_fd, RunEndHook hook);

// Registers and forgets a temporary file of the run.
void run_end_keep_file(RunEnd& end, int fd);
void run_end_forget_file(RunEnd& end, int fd);

// Registers the path end_run removes; null forgets it.
void run_end_remove_path(RunEnd& end, const char* path);

// Counts work done; past kPollWork, asks the poll and ends the run when it
// says so.
void run_poll_ask(RunEnd& end);
inline void run_poll(RunEnd& end, unsigned long long work) {
  if (end.poll.stop == nullptr) return;
  end.poll_work += work;
  if (end.poll_work >= kPollWork) run_poll_ask(end);
}

// Closes the run's files and removes its registered path, then calls the hook, or exits skipping exit
// handlers so that nothing buffered reaches standard output.
[[noreturn]] void end_run(RunEnd& end, int status);

#endif  // WIREMESH_OS_PROCESS_H_
