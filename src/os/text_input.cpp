#include "os/text_input.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "os/diagnostic.h"

constexpr size_t kInputBlock = 1 << 16;

// Page-aligned: reads into misaligned buffers are markedly slower. The
// padding lets scanners load a whole word at any position of the block.
alignas(4096) static unsigned char block[kInputBlock + kInputPadding];
InputCursor input_cursor = {block, 0, 0, 0, kInputEnd};

static unsigned long long before_block;  // source bytes of earlier blocks
static bool ended;                       // end of file, or a Ctrl-Z was met
static int source_fd = -1;
static const char* memory_data;  // when reading from memory instead of a file
static size_t memory_left;

static void start(int fd, const char* data, size_t size) {
  source_fd = fd;
  memory_data = data;
  memory_left = size;
  input_cursor.used = 0;
  input_cursor.next = 0;
  before_block = 0;
  ended = false;
  input_cursor.line_count = 0;
  input_cursor.last_consumed = kInputEnd;
}

void input_attach_fd(int fd) { start(fd, nullptr, 0); }

void input_attach_memory(const char* data, size_t size) { start(-1, data, size); }

static void refill() {
  before_block += input_cursor.used;
  input_cursor.next = 0;
  input_cursor.used = 0;
  if (source_fd < 0) {
    size_t take = memory_left < kInputBlock ? memory_left : kInputBlock;
    memcpy(block, memory_data, take);
    memory_data += take;
    memory_left -= take;
    input_cursor.used = take;
  } else {
    ssize_t got;
    do {
      got = read(source_fd, block, kInputBlock);
    } while (got < 0 && errno == EINTR);
    if (got < 0) fail_with_errno("cannot read standard input", errno, kStatusRejected);
    input_cursor.used = static_cast<size_t>(got);
  }
  if (input_cursor.used == 0) ended = true;
}

int input_peek_slow() {
  for (;;) {
    if (ended) return kInputEnd;
    if (input_cursor.next == input_cursor.used) {
      refill();
      continue;
    }
    unsigned char c = block[input_cursor.next];
    if (c == '\r') {  // text mode: carriage returns are not part of the text
      input_cursor.next++;
      continue;
    }
    if (c == 0x1a) {  // text mode: Ctrl-Z marks the end of the text
      ended = true;
      return kInputEnd;
    }
    return c;
  }
}

struct CharKinds {
  unsigned char kind[256];
};

constexpr CharKinds make_char_kinds() {
  CharKinds kinds{};
  for (int c = 0; c < 256; c++) {
    bool space = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
    kinds.kind[c] = space ? kInputSpace : c == '\r' || c == 0x1a ? kInputSpecial : kInputPlain;
  }
  return kinds;
}

constexpr CharKinds kCharKinds = make_char_kinds();
const unsigned char* const input_char_kind = kCharKinds.kind;

// c may be kInputEnd.
static bool is_space(int c) { return c >= 0 && kCharKinds.kind[c] == kInputSpace; }

void input_skip_space_run() {
  for (;;) {
    // Whole runs of white space within the block at once.
    size_t next = input_cursor.next;
    while (next < input_cursor.used && is_space(block[next])) {
      if (block[next] == '\n') input_cursor.line_count++;
      input_cursor.last_consumed = block[next];
      next++;
    }
    input_cursor.next = next;
    int c = input_peek();  // refills, drops carriage returns, stops at Ctrl-Z
    if (!is_space(c)) return;
    input_advance();
  }
}

long input_line() {
  if (input_peek() == kInputEnd && input_cursor.last_consumed == '\n') return input_cursor.line_count;
  return input_cursor.line_count + 1;
}

unsigned long long input_offset() { return before_block + input_cursor.next; }

void input_release() {
  if (source_fd < 0 || input_cursor.next >= input_cursor.used) return;
  // Fails harmlessly (ESPIPE) on pipes and terminals.
  lseek(source_fd, -static_cast<off_t>(input_cursor.used - input_cursor.next), SEEK_CUR);
  input_cursor.next = input_cursor.used;
}
