#ifndef WIREMESH_BENCH_SPAWNER_H_
#define WIREMESH_BENCH_SPAWNER_H_

// Starts the programs under test and measures them: wall time from fork to
// reaped child, CPU time and peak memory from wait4's rusage.
//
// Linux charges a child's ru_maxrss with the memory it had between fork
// and exec, i.e. the forking process's own resident set. The programs are
// therefore started by a helper process forked first thing in main, while
// the bench is still small; the helper stays small because it allocates
// nothing.

#include <string>
#include <vector>

struct Spawner {
  int pid = 0;  // the helper
  int request_fd = -1;
  int reply_fd = -1;
};

struct RunResult {
  double wall = 0;
  double user = 0;  // CPU seconds of the child
  double system = 0;
  long maxrss_kib = 0;
  int status = 0;  // as from wait
};

// Forks the helper; call before the bench grows.
void start_spawner(Spawner& spawner);
void stop_spawner(Spawner& spawner);

// Runs program with the given arguments, stdin from in_path, stdout to
// out_path, stderr to err_path (empty: the bench's own stderr). Dies when
// a redirection cannot be opened or the program cannot be started.
RunResult run_program(Spawner& spawner, const std::string& program,
                      const std::vector<std::string>& args, const std::string& in_path,
                      const std::string& out_path, const std::string& err_path);

// "exit status N", "killed by signal N" or the raw wait status.
std::string describe_status(int status);
bool exited_with(int status, int code);

#endif  // WIREMESH_BENCH_SPAWNER_H_
