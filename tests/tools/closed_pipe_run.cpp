// Runs a program with standard output on a pipe whose reading end is
// already closed and SIGPIPE ignored, so that its writes fail with EPIPE.
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: closed_pipe_run PROGRAM [ARG...]\n");
    return 125;
  }
  int ends[2];
  if (pipe(ends) != 0) {
    perror("pipe");
    return 125;
  }
  close(ends[0]);
  signal(SIGPIPE, SIG_IGN);  // an ignored disposition survives exec
  dup2(ends[1], STDOUT_FILENO);
  close(ends[1]);
  execv(argv[1], argv + 1);
  perror("execv");
  return 125;
}
