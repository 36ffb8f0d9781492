#ifndef WIREMESH_OS_OUT_STREAM_H_
#define WIREMESH_OS_OUT_STREAM_H_

#include <cstddef>
#include <cstring>

#include "os/fd_ready.h"
#include "os/process.h"

// Standard output, written in large blocks. A failed write ends the run with
// a diagnostic and status 2: a report that did not fully arrive must not
// look like success.

constexpr size_t kOutBlock = 1 << 16;

struct OutStream {
  int fd;
  size_t used;  // bytes waiting in block
  // Set when sendfile turned out not to serve the output (an O_APPEND file,
  // some devices): the plain copy is used from then on.
  bool plain_copy;
  bool sendfile_served;  // a sendfile has succeeded on this output
  RunEnd* end;
  const char* name;  // -o's FILE, which a failed write names; null: standard output
  // Who hears each finding written here besides the output
  // (check/finding_line.h); null: nobody.
  const struct FindingTap* finding_tap;
  alignas(4096) char block[kOutBlock];
};

// Sends the output to fd, with nothing buffered, as standard output.
void out_init(OutStream& out, int fd, RunEnd& end);

void out_flush(OutStream& out);
void out_write_long(OutStream& out, const char* data, size_t length);

inline void out_write(OutStream& out, const char* data, size_t length) {
  if (out.used + length > kOutBlock) return out_write_long(out, data, length);
  memcpy(out.block + out.used, data, length);
  out.used += length;
}

inline void out_text(OutStream& out, const char* text) { out_write(out, text, strlen(text)); }

// True when the output is a regular file. sendfile into one has copied the
// data by the time it returns; into a pipe or a socket it may pass on
// references to the source's pages, which must then stay untouched.
bool out_is_regular_file(const OutStream& out);

// The file offset the next byte written will land at, for an output that
// has one (0 otherwise).
unsigned long long out_position(const OutStream& out);

// Copies up to limit bytes of the file at fd, from its offset, to the
// output, by the kernel where it can (sendfile), else through scratch.
// Returns the bytes copied, fewer than limit only at the end of the file. A
// failed sendfile is reported as a failure to write the output, nearly
// always its cause; a failed read in the plain copy names the "temporary
// file", which is all this copies.
size_t out_copy_file(OutStream& out, int fd, size_t limit, char* scratch, size_t scratch_size);

#endif  // WIREMESH_OS_OUT_STREAM_H_
