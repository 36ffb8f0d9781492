#ifndef WIREMESH_OS_PROCESS_H_
#define WIREMESH_OS_PROCESS_H_

// The process around a run: how it starts (standard descriptors made safe)
// and how it ends when it cannot go on.

// A process started with standard input, output or error closed would hand
// those numbers to the first files it opens: the spools would become
// "standard output" and the report would vanish into them with a status of
// success. Each closed one gets a stand-in on /dev/null opened the wrong way
// round, so that using it fails (EBADF) and is reported like any other I/O
// failure.
void guard_standard_fds();

// A fault, a refused description or a failed write ends the run at once
// with its status: the process exits, skipping exit handlers so that nothing
// buffered reaches standard output. A caller that drives runs in-process
// installs a hook instead (through the run's setup); it must not return.
using RunEndHook = void (*)(int status);

void set_run_end_hook(RunEndHook hook);

[[noreturn]] void end_run(int status);

#endif  // WIREMESH_OS_PROCESS_H_
