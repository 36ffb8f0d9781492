#include "os/text_input.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "os/diagnostic.h"

constexpr size_t kInputBlock = 1 << 16;

// Page-aligned: reads into misaligned buffers are markedly slower. The
// padding lets scanners load a whole word at any position of the block.
alignas(4096) static unsigned char block[kInputBlock + kInputPadding];
const unsigned char* input_block_data = block;
size_t input_block_next;  // index of the next unread byte
size_t input_block_used;  // bytes of the block that hold input
long input_line_count;    // line feeds consumed
int input_last_consumed;

static unsigned long long before_block;  // source bytes of earlier blocks
static bool ended;                       // end of file, or a Ctrl-Z was met
static int source_fd = -1;
static const char* memory_data;  // when reading from memory instead of a file
static size_t memory_left;

static void start(int fd, const char* data, size_t size) {
  source_fd = fd;
  memory_data = data;
  memory_left = size;
  input_block_used = 0;
  input_block_next = 0;
  before_block = 0;
  ended = false;
  input_line_count = 0;
  input_last_consumed = kInputEnd;
}

void input_attach_fd(int fd) { start(fd, nullptr, 0); }

void input_attach_memory(const char* data, size_t size) { start(-1, data, size); }

static void refill() {
  before_block += input_block_used;
  input_block_next = 0;
  input_block_used = 0;
  if (source_fd < 0) {
    size_t take = memory_left < kInputBlock ? memory_left : kInputBlock;
    memcpy(block, memory_data, take);
    memory_data += take;
    memory_left -= take;
    input_block_used = take;
  } else {
    ssize_t got;
    do {
      got = read(source_fd, block, kInputBlock);
    } while (got < 0 && errno == EINTR);
    if (got < 0) fail_with_errno("cannot read standard input", errno, kStatusRejected);
    input_block_used = static_cast<size_t>(got);
  }
  if (input_block_used == 0) ended = true;
}

int input_peek_slow() {
  for (;;) {
    if (ended) return kInputEnd;
    if (input_block_next == input_block_used) {
      refill();
      continue;
    }
    unsigned char c = block[input_block_next];
    if (c == '\r') {  // text mode: carriage returns are not part of the text
      input_block_next++;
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
    size_t next = input_block_next;
    while (next < input_block_used && is_space(block[next])) {
      if (block[next] == '\n') input_line_count++;
      input_last_consumed = block[next];
      next++;
    }
    input_block_next = next;
    int c = input_peek();  // refills, drops carriage returns, stops at Ctrl-Z
    if (!is_space(c)) return;
    input_advance();
  }
}

long input_line() {
  if (input_peek() == kInputEnd && input_last_consumed == '\n') return input_line_count;
  return input_line_count + 1;
}

unsigned long long input_offset() { return before_block + input_block_next; }

void input_release() {
  if (source_fd < 0 || input_block_next >= input_block_used) return;
  // Fails harmlessly (ESPIPE) on pipes and terminals.
  lseek(source_fd, -static_cast<off_t>(input_block_used - input_block_next), SEEK_CUR);
  input_block_next = input_block_used;
}
