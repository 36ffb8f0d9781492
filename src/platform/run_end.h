#ifndef WIREMESH_PLATFORM_RUN_END_H_
#define WIREMESH_PLATFORM_RUN_END_H_

// How a run ends when it cannot go on (a fault, a refused description, a
// failed write): the process exits at once with the status. Tests and
// fuzzers that drive runs in-process install a hook that unwinds back to
// them instead; it must not return.

using RunEndHook = void (*)(int status);

void set_run_end_hook(RunEndHook hook);

[[noreturn]] void end_run(int status);

#endif  // WIREMESH_PLATFORM_RUN_END_H_
