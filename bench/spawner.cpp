#include "spawner.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench_files.h"

// What passes between the bench and its helper: fixed-size, so that the
// helper reads it without allocating.
constexpr int kMaxArgs = 32;

struct SpawnRequest {
  char program[1024];
  char args[1024];  // arg_count arguments, each ended by a NUL
  int arg_count;
  char in_path[1024];
  char out_path[1024];
  char err_path[1024];  // empty: keep the bench's stderr
};

struct SpawnReply {
  double wall;
  double user;
  double system;
  long maxrss_kib;
  int status;
  int open_errno;  // non-zero: a redirection could not be opened
};

static double now_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

static bool read_full(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t got = read(fd, p, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

static bool write_full(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t put = write(fd, p, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// Runs one request in the helper: redirections, fork, exec, wait4. Timing
// spans fork to reaped child, so it includes process start-up like a shell
// would see.
static void spawn_one(SpawnRequest& req, SpawnReply& reply) {
  reply = SpawnReply{};
  int in_fd = open(req.in_path, O_RDONLY | O_CLOEXEC);
  int out_fd = open(req.out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err_fd = req.err_path[0] ? open(req.err_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                               : STDERR_FILENO;
  if (in_fd < 0 || out_fd < 0 || err_fd < 0) {
    reply.open_errno = errno ? errno : EIO;
  } else {
    char* argv[kMaxArgs + 2];
    int argc = 0;
    argv[argc++] = req.program;
    for (char* arg = req.args; argc <= req.arg_count; arg += strlen(arg) + 1) argv[argc++] = arg;
    argv[argc] = nullptr;
    double start = now_seconds();
    pid_t pid = fork();
    if (pid == 0) {
      dup2(in_fd, STDIN_FILENO);
      dup2(out_fd, STDOUT_FILENO);
      dup2(err_fd, STDERR_FILENO);
      execv(req.program, argv);
      _exit(127);
    }
    if (pid < 0) {
      reply.open_errno = errno;
    } else {
      int status = 0;
      struct rusage usage;
      pid_t got;
      do {
        got = wait4(pid, &status, 0, &usage);
      } while (got < 0 && errno == EINTR);
      reply.wall = now_seconds() - start;
      reply.maxrss_kib = got == pid ? usage.ru_maxrss : 0;  // Linux reports KiB
      reply.user = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6;
      reply.system = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
      reply.status = got == pid ? status : -1;
    }
  }
  if (in_fd >= 0) close(in_fd);
  if (out_fd >= 0) close(out_fd);
  if (err_fd >= 0 && err_fd != STDERR_FILENO) close(err_fd);
}

void start_spawner(Spawner& spawner) {
  int to_helper[2];
  int from_helper[2];
  if (pipe2(to_helper, O_CLOEXEC) != 0 || pipe2(from_helper, O_CLOEXEC) != 0)
    die(std::string("pipe: ") + strerror(errno));
  fflush(stdout);
  fflush(stderr);
  spawner.pid = fork();
  if (spawner.pid < 0) die(std::string("fork: ") + strerror(errno));
  if (spawner.pid == 0) {
    close(to_helper[1]);
    close(from_helper[0]);
    // Static so the requests do not sit on the stack of every fork.
    static SpawnRequest req;
    static SpawnReply reply;
    while (read_full(to_helper[0], &req, sizeof req)) {
      spawn_one(req, reply);
      if (!write_full(from_helper[1], &reply, sizeof reply)) break;
    }
    _exit(0);
  }
  close(to_helper[0]);
  close(from_helper[1]);
  spawner.request_fd = to_helper[1];
  spawner.reply_fd = from_helper[0];
}

void stop_spawner(Spawner& spawner) {
  if (spawner.pid <= 0) return;
  close(spawner.request_fd);
  close(spawner.reply_fd);
  int status;
  while (waitpid(spawner.pid, &status, 0) < 0 && errno == EINTR) {
  }
  spawner.pid = 0;
}

static void copy_field(char* field, size_t size, const std::string& value) {
  if (value.size() >= size) die("path too long: " + value);
  memcpy(field, value.c_str(), value.size() + 1);
}

RunResult run_program(Spawner& spawner, const std::string& program,
                      const std::vector<std::string>& args, const std::string& in_path,
                      const std::string& out_path, const std::string& err_path) {
  static SpawnRequest req;
  memset(&req, 0, sizeof req);
  copy_field(req.program, sizeof req.program, program);
  if (args.size() > kMaxArgs) die("more than " + std::to_string(kMaxArgs) + " arguments");
  size_t used = 0;
  for (const std::string& arg : args) {
    if (arg.size() + 1 > sizeof req.args - used) die("arguments too long");
    memcpy(req.args + used, arg.c_str(), arg.size() + 1);
    used += arg.size() + 1;
  }
  req.arg_count = static_cast<int>(args.size());
  copy_field(req.in_path, sizeof req.in_path, in_path);
  copy_field(req.out_path, sizeof req.out_path, out_path);
  copy_field(req.err_path, sizeof req.err_path, err_path);
  SpawnReply reply;
  if (!write_full(spawner.request_fd, &req, sizeof req) ||
      !read_full(spawner.reply_fd, &reply, sizeof reply))
    die("the spawner process died");
  if (reply.open_errno != 0)
    die("cannot start " + program + " on " + in_path + ": " + strerror(reply.open_errno));
  RunResult result;
  result.wall = reply.wall;
  result.user = reply.user;
  result.system = reply.system;
  result.maxrss_kib = reply.maxrss_kib;
  result.status = reply.status;
  return result;
}

std::string describe_status(int status) {
  char text[64];
  if (WIFEXITED(status))
    snprintf(text, sizeof text, "exit status %d", WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    snprintf(text, sizeof text, "killed by signal %d", WTERMSIG(status));
  else
    snprintf(text, sizeof text, "wait status 0x%x", status);
  return text;
}

bool exited_with(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
