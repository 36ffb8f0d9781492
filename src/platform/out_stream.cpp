#include "platform/out_stream.h"

#include <errno.h>
#include <string.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include "platform/diagnostic.h"

constexpr size_t kOutBlock = 1 << 16;

alignas(4096) static char out_block[kOutBlock];
static size_t out_used;
static int out_fd = STDOUT_FILENO;

void out_attach_fd(int fd) {
  out_fd = fd;
  out_used = 0;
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

void out_copy_file(int fd, char* scratch, size_t scratch_size) {
  out_flush();
  bool sent_any = false;
  for (;;) {
    ssize_t sent = sendfile(out_fd, fd, nullptr, 1 << 30);
    if (sent > 0) {
      sent_any = true;
      continue;
    }
    if (sent == 0) return;
    if (errno == EINTR) continue;
    // Outputs sendfile cannot serve (an O_APPEND file, some devices) get
    // the plain copy.
    if (!sent_any && (errno == EINVAL || errno == ENOSYS)) break;
    fail_with_errno("cannot write standard output", errno, kStatusRejected);
  }
  for (;;) {
    ssize_t got = read(fd, scratch, scratch_size);
    if (got == 0) return;
    if (got < 0) {
      if (errno == EINTR) continue;
      fail_with_errno("cannot read temporary file", errno, kStatusRejected);
    }
    write_or_fail(scratch, static_cast<size_t>(got));
  }
}
