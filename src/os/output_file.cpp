#include "os/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/diagnostic.h"

static const char kTempPattern[] = ".wiremesh.XXXXXX";

// The signals that end a run from outside (^C, kill, a closed terminal):
// the temporary must not outlive them. Null while there is no temporary.
static const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
static const char* volatile g_signal_temp = nullptr;

// Removes the temporary and dies of the same signal, so that the caller
// sees the status it would have seen: the disposition is back to the
// default on entry (SA_RESETHAND) and the signal not blocked (SA_NODEFER).
static void remove_temp_and_die(int signal_number) {
  const char* temp = g_signal_temp;
  if (temp != nullptr) unlink(temp);
  raise(signal_number);
}

static void block_end_signals(sigset_t& saved) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndSignals) sigaddset(&set, signal_number);
  sigprocmask(SIG_BLOCK, &set, &saved);
}

// A signal the caller ignores (nohup, a background job) stays ignored.
static void catch_end_signals() {
  for (int signal_number : kEndSignals) {
    struct sigaction old;
    if (sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = remove_temp_and_die;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(signal_number, &action, nullptr);
  }
}

// Publishes or forgets the temporary's path with the signals held off, so
// that a handler never sees a name half made nor one already renamed.
static void set_signal_temp(const char* temp, const sigset_t& saved) {
  g_signal_temp = temp;
  sigprocmask(SIG_SETMASK, &saved, nullptr);
}

// umask() can only be read by setting it; the process has no other thread
// that could create a file in between.
static unsigned int umask_now() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<unsigned int>(mask);
}

// The temporary's path: FILE's directory part (up to and with its last
// slash, none for a bare name) and the pattern.
static int temp_path(OutputFile& file) {
  const char* slash = strrchr(file.name, '/');
  size_t dir_length = slash == nullptr ? 0 : static_cast<size_t>(slash - file.name) + 1;
  if (dir_length + sizeof kTempPattern > sizeof file.temp) return ENAMETOOLONG;
  memcpy(file.temp, file.name, dir_length);
  memcpy(file.temp + dir_length, kTempPattern, sizeof kTempPattern);
  return 0;
}

int output_file_open(OutputFile& file, const char* name) {
  file.name = name;
  file.fd = -1;
  file.in_place = false;
  file.mode = 0666 & ~umask_now();
  file.temp[0] = '\0';
  size_t length = strlen(name);
  if (length == 0) return ENOENT;
  struct stat info;
  // A name ending in a slash can only be a directory, if anything.
  if (name[length - 1] == '/') return stat(name, &info) != 0 ? errno : EISDIR;
  if (stat(name, &info) == 0) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) {
      file.fd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (file.fd < 0) return errno;
      file.in_place = true;
      return 0;
    }
  }
  int error = temp_path(file);
  if (error != 0) return error;
  catch_end_signals();
  sigset_t saved;
  block_end_signals(saved);
  // Exclusive creation: never an existing file, never through a link.
  file.fd = mkostemp(file.temp, O_CLOEXEC);
  if (file.fd < 0) {
    error = errno;
    file.temp[0] = '\0';
    set_signal_temp(nullptr, saved);
    return error;
  }
  set_signal_temp(file.temp, saved);
  return 0;
}

int output_file_commit(OutputFile& file) {
  if (file.in_place) {
    int error = close(file.fd) == 0 ? 0 : errno;
    file.fd = -1;
    return error;
  }
  int error = 0;
  if (fchmod(file.fd, static_cast<mode_t>(file.mode)) != 0) error = errno;
  // Some file systems report a failed write only at the close.
  if (close(file.fd) != 0 && error == 0) error = errno;
  file.fd = -1;
  sigset_t saved;
  block_end_signals(saved);
  if (error == 0 && rename(file.temp, file.name) != 0) error = errno;
  if (error != 0) unlink(file.temp);
  file.temp[0] = '\0';
  set_signal_temp(nullptr, saved);
  return error;
}

void output_file_discard(OutputFile& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  sigset_t saved;
  block_end_signals(saved);
  if (!file.in_place && file.temp[0] != '\0') unlink(file.temp);
  file.temp[0] = '\0';
  set_signal_temp(nullptr, saved);
}

void output_file_complain(const OutputFile& file, int error, int error_fd) {
  RunEnd end;
  run_end_init(end, error_fd, nullptr);
  Line line;
  diagnostic_start(line);
  // Quoted and shortened like every other name: an odd name keeps to its
  // line and a long one leaves the reason its room.
  diagnostic_errno_text(line, "cannot create ", file.name, error);
  diagnostic_write(end, line);
}
