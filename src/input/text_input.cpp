#include "input/text_input.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "os/diagnostic.h"
#include "os/fd_ready.h"

static void start(TextInput& in, int fd, const char* name, const char* data, size_t size,
                  RunEnd& end) {
  in.fd = fd;
  in.name = name;
  in.memory_data = data;
  in.memory_left = size;
  in.end = &end;
  in.used = 0;
  in.next = 0;
  in.base = 0;
  in.ended = false;
  in.byte_order_mark = false;
  in.line_count = 0;
  in.last_consumed = kInputEnd;
  in.line_start = 0;
  in.previous_line_start = 0;
}

void input_attach_fd(TextInput& in, int fd, const char* name, RunEnd& end) {
  start(in, fd, name, nullptr, 0, end);
}

void input_attach_memory(TextInput& in, const char* data, size_t size, RunEnd& end) {
  start(in, -1, nullptr, data, size, end);
}

[[noreturn]] static void fail_read(const TextInput& in, int error) {
  if (in.name == nullptr) fail_with_errno(*in.end, "cannot read standard input", error);
  fail_with_errno_at(*in.end, "cannot read ", in.name, error);
}

// Reads up to room bytes of the source into buffer; returns how many
// came, 0 at the end of the source.
static size_t read_source(TextInput& in, unsigned char* buffer, size_t room) {
  if (in.fd < 0) {
    size_t take = in.memory_left < room ? in.memory_left : room;
    memcpy(buffer, in.memory_data, take);
    in.memory_data += take;
    in.memory_left -= take;
    return take;
  }
  ssize_t got;
  for (;;) {
    got = read(in.fd, buffer, room);
    if (got >= 0) break;
    int error = errno;
    if (error == EINTR) continue;
    if (would_block(error)) {
      error = wait_readable(in.fd);
      if (error == 0) continue;
    }
    fail_read(in, error);
  }
  return static_cast<size_t>(got);
}

// Reads into the block from index at.
static size_t read_block(TextInput& in, size_t at) {
  return read_source(in, in.block + at, kInputBlock - at);
}

size_t input_read_raw(TextInput& in, char* buffer, size_t room) {
  return read_source(in, reinterpret_cast<unsigned char*>(buffer), room);
}

static const unsigned char kByteOrderMark[3] = {0xef, 0xbb, 0xbf};

// Only the first block can hold a mark. A pipe may deliver its first
// bytes one at a time, so a partial mark is completed before it is judged.
static void skip_byte_order_mark(TextInput& in) {
  while (in.used < 3 && memcmp(in.block, kByteOrderMark, in.used) == 0) {
    size_t got = read_block(in, in.used);
    if (got == 0) return;
    in.used += got;
  }
  if (memcmp(in.block, kByteOrderMark, 3) != 0) return;
  in.next = 3;
  in.byte_order_mark = true;
}

static void refill(TextInput& in) {
  bool first = in.base == 0 && in.used == 0;
  in.base += in.used;
  in.next = 0;
  in.used = read_block(in, 0);
  if (in.used != 0 && first) skip_byte_order_mark(in);
  // Scanners load whole words up to the padding past the input: give those
  // bytes a value, so that what they read is defined even where it cannot
  // matter.
  memset(in.block + in.used, 0, kInputPadding);
  if (in.used == 0) in.ended = true;
}

int input_peek_slow(TextInput& in) {
  for (;;) {
    if (in.ended) return kInputEnd;
    if (in.next == in.used) {
      refill(in);
      continue;
    }
    unsigned char c = in.block[in.next];
    if (c == '\r') {  // text mode: carriage returns are not part of the text
      in.next++;
      continue;
    }
    if (c == 0x1a) {  // text mode: Ctrl-Z marks the end of the text
      in.ended = true;
      return kInputEnd;
    }
    return c;
  }
}

// c may be kInputEnd.
static bool is_space(int c) { return c >= 0 && kInputCharKinds.kind[c] == kInputSpace; }

void input_skip_space_run(TextInput& in) {
  for (;;) {
    // Whole runs of white space within the block at once.
    size_t next = in.next;
    while (next < in.used && is_space(in.block[next])) {
      if (in.block[next] == '\n') input_count_line(in, next);
      in.last_consumed = in.block[next];
      next++;
    }
    in.next = next;
    int c = input_peek(in);  // refills, drops carriage returns, stops at Ctrl-Z
    if (!is_space(c)) return;
    input_advance(in);
  }
}

InputPlace input_place_slow(TextInput& in) {
  int next = input_peek(in);  // past carriage returns, into the next block
  unsigned long long here = in.base + in.next;
  if (next == kInputEnd && in.last_consumed == '\n') {
    // After a final line feed: the end of the line it closes.
    return InputPlace{in.line_count, static_cast<long>(here - in.previous_line_start)};
  }
  return InputPlace{in.line_count + 1, static_cast<long>(here - in.line_start) + 1};
}

size_t input_preview(const TextInput& in, char* out, size_t max) {
  size_t taken = 0;
  for (size_t i = in.next; i < in.used && taken < max; i++) {
    unsigned char c = in.block[i];
    if (c == '\r') continue;
    if (c <= ' ' || c >= 0x7f) break;
    out[taken++] = static_cast<char>(c);
  }
  return taken;
}

void input_release(TextInput& in) {
  if (in.fd < 0 || in.next >= in.used) return;
  // Fails harmlessly (ESPIPE) on pipes and terminals.
  lseek(in.fd, -static_cast<off_t>(in.used - in.next), SEEK_CUR);
  in.next = in.used;
}
