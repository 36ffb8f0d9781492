#include "os/out_stream.h"

#include <errno.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/diagnostic.h"

constexpr size_t kOutBlock = 1 << 16;

alignas(4096) static char out_block[kOutBlock];
static size_t out_used;
static int out_fd = STDOUT_FILENO;
// Set when sendfile turned out not to serve the output (an O_APPEND file,
// some devices): the plain copy is used from then on.
static bool plain_copy;
static bool sendfile_served;  // a sendfile has succeeded on this output

void out_attach_fd(int fd) {
  out_fd = fd;
  out_used = 0;
  plain_copy = false;
  sendfile_served = false;
}

int write_all(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    data += written;
    length -= static_cast<size_t>(written);
  }
  return 0;
}

static void write_or_fail(const char* data, size_t length) {
  int error = write_all(out_fd, data, length);
  if (error != 0) fail_with_errno("cannot write standard output", error, kStatusRejected);
}

void out_flush() {
  write_or_fail(out_block, out_used);
  out_used = 0;
}

void out_write(const char* data, size_t length) {
  if (out_used + length > kOutBlock) {
    out_flush();
    if (length >= kOutBlock) {  // large pieces go straight out
      write_or_fail(data, length);
      return;
    }
  }
  memcpy(out_block + out_used, data, length);
  out_used += length;
}

void out_text(const char* text) { out_write(text, strlen(text)); }

bool out_is_regular_file() {
  struct stat status;
  return fstat(out_fd, &status) == 0 && S_ISREG(status.st_mode);
}

unsigned long long out_position() {
  off_t offset = lseek(out_fd, 0, SEEK_CUR);
  return offset < 0 ? 0 : static_cast<unsigned long long>(offset) + out_used;
}

size_t out_copy_file(int fd, size_t limit, char* scratch, size_t scratch_size) {
  out_flush();
  size_t copied = 0;
  while (!plain_copy && copied < limit) {
    ssize_t sent = sendfile(out_fd, fd, nullptr, limit - copied);
    if (sent > 0) {
      copied += static_cast<size_t>(sent);
      sendfile_served = true;
      continue;
    }
    if (sent == 0) return copied;
    if (errno == EINTR) continue;
    if (copied == 0 && !sendfile_served && (errno == EINVAL || errno == ENOSYS)) {
      plain_copy = true;
      break;
    }
    fail_with_errno("cannot write standard output", errno, kStatusRejected);
  }
  while (copied < limit) {
    size_t want = limit - copied < scratch_size ? limit - copied : scratch_size;
    ssize_t got = read(fd, scratch, want);
    if (got == 0) return copied;
    if (got < 0) {
      if (errno == EINTR) continue;
      fail_with_errno("cannot read temporary file", errno, kStatusRejected);
    }
    write_or_fail(scratch, static_cast<size_t>(got));
    copied += static_cast<size_t>(got);
  }
  return copied;
}
