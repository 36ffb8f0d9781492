#include "os/out_stream.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>
#if WIREMESH_HAVE_SENDFILE
#include <sys/sendfile.h>
#endif

#include "os/diagnostic.h"
#include "os/fd_ready.h"

// Standard output keeps its words; -o's FILE is named as the user wrote it.
[[noreturn]] static void fail_write(const OutStream& out, int error) {
  if (out.name == nullptr) fail_with_errno(*out.end, "cannot write standard output", error);
  fail_with_errno_at(*out.end, "cannot write ", out.name, error);
}

void out_init(OutStream& out, int fd, RunEnd& end) {
  out.fd = fd;
  out.used = 0;
  out.plain_copy = false;
  out.sendfile_served = false;
  out.end = &end;
  out.name = nullptr;
  out.finding_tap = nullptr;
}

static void write_or_fail(OutStream& out, const char* data, size_t length) {
  int error = write_all(out.fd, data, length);
  if (error != 0) fail_write(out, error);
}

void out_flush(OutStream& out) {
  write_or_fail(out, out.block, out.used);
  out.used = 0;
}

void out_write_long(OutStream& out, const char* data, size_t length) {
  out_flush(out);
  if (length >= kOutBlock) {  // large pieces go straight out
    write_or_fail(out, data, length);
    return;
  }
  memcpy(out.block, data, length);
  out.used = length;
}

bool out_is_regular_file(const OutStream& out) {
  struct stat status;
  return fstat(out.fd, &status) == 0 && S_ISREG(status.st_mode);
}

unsigned long long out_position(const OutStream& out) {
  off_t offset = lseek(out.fd, 0, SEEK_CUR);
  return offset < 0 ? 0 : static_cast<unsigned long long>(offset) + out.used;
}

size_t out_copy_file(OutStream& out, int fd, size_t limit, char* scratch, size_t scratch_size) {
  out_flush(out);
  size_t copied = 0;
#if WIREMESH_HAVE_SENDFILE
  while (!out.plain_copy && copied < limit) {
    ssize_t sent = sendfile(out.fd, fd, nullptr, limit - copied);
    if (sent > 0) {
      copied += static_cast<size_t>(sent);
      out.sendfile_served = true;
      continue;
    }
    if (sent == 0) return copied;
    int error = errno;
    if (error == EINTR) continue;
    if (would_block(error)) {
      error = wait_writable(out.fd);
      if (error == 0) continue;
    }
    if (copied == 0 && !out.sendfile_served && (error == EINVAL || error == ENOSYS)) {
      out.plain_copy = true;
      break;
    }
    fail_write(out, error);
  }
#endif
  while (copied < limit) {
    size_t want = limit - copied < scratch_size ? limit - copied : scratch_size;
    ssize_t got = read(fd, scratch, want);
    if (got == 0) return copied;
    if (got < 0) {
      if (errno == EINTR) continue;
      fail_with_errno(*out.end, "cannot read temporary file", errno);
    }
    write_or_fail(out, scratch, static_cast<size_t>(got));
    copied += static_cast<size_t>(got);
  }
  return copied;
}
