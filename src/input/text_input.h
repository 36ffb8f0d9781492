#ifndef WIREMESH_INPUT_TEXT_INPUT_H_
#define WIREMESH_INPUT_TEXT_INPUT_H_

#include <cstddef>

#include "os/process.h"

// The description stream: standard input read as text, in large blocks.
// Carriage returns are dropped wherever they stand and the first Ctrl-Z byte
// ends the input, so the field readers never see either. A UTF-8 byte order
// mark at the very start is skipped; offsets and columns still count it.

constexpr int kInputEnd = -1;

// Input is read a block at a time.
constexpr size_t kInputBlock = 1 << 16;

// Bytes readable past the end of the block's input (their values are
// meaningless): a scanner may load a word at any position before the end.
constexpr size_t kInputPadding = 16;

// The description being read, and where reading stands in the current
// block. Only the inline functions below and text_input.cpp touch it.
struct TextInput {
  size_t next;                // index of the next unread byte of block
  size_t used;                // bytes of the block that hold input
  long line_count;            // line feeds consumed
  int last_consumed;          // the last character consumed, or kInputEnd
  unsigned long long base;    // source offset of block[0]
  // Source offsets where the current line, and the one before it, begin.
  unsigned long long line_start;
  unsigned long long previous_line_start;
  bool ended;                 // end of file, or a Ctrl-Z was met
  bool byte_order_mark;       // the source began with one, skipped (a check says so)
  int fd;                     // the source, or -1 when reading from memory
  const char* name;           // what a failed read blames; null: standard input
  const char* memory_data;    // the rest of a memory source
  size_t memory_left;
  RunEnd* end;                // where a failed read goes
  // Page-aligned, as reads into misaligned buffers are slower. The padding
  // lets scanners load a whole word at any position of the block.
  alignas(4096) unsigned char block[kInputBlock + kInputPadding];
};

// Starts reading from a file descriptor (standard input in the program).
// name is what a failed read blames: "standard input" when null.
void input_attach_fd(TextInput& in, int fd, const char* name, RunEnd& end);

// Starts reading from a byte string that must outlive the reads.
void input_attach_memory(TextInput& in, const char* data, size_t size, RunEnd& end);

// For a reader that takes the whole text at once, before any other read:
// up to room bytes of the source as they are (carriage returns, Ctrl-Z and
// a byte order mark kept), 0 at its end. A failed read ends the run as
// any read of the input does.
size_t input_read_raw(TextInput& in, char* buffer, size_t room);

int input_peek_slow(TextInput& in);

// A line feed was consumed at block index `at`: the next line starts after
// it. Lines are rare beside fields, so this costs nothing measurable.
inline void input_count_line(TextInput& in, size_t at) {
  in.line_count++;
  in.previous_line_start = in.line_start;
  in.line_start = in.base + at + 1;
}

// The next character, or kInputEnd. Does not consume it.
inline int input_peek(TextInput& in) {
  if (in.next < in.used) {
    int c = in.block[in.next];
    if (c != '\r' && c != 0x1a) return c;
  }
  return input_peek_slow(in);
}

// Consumes the character input_peek() returned.
inline void input_advance(TextInput& in) {
  int c = input_peek(in);
  if (c == kInputEnd) return;
  in.next++;
  in.last_consumed = c;
  if (c == '\n') input_count_line(in, in.next - 1);
}

// The unread bytes of the current block, for scanners that take a whole
// field at once. They may hold carriage returns and Ctrl-Z: a scanner that
// meets either must leave the field to input_peek() and input_advance().
inline const unsigned char* input_span_begin(const TextInput& in) { return in.block + in.next; }
inline const unsigned char* input_span_end(const TextInput& in) { return in.block + in.used; }

// Consumes the span's bytes up to end, which hold no line feed, carriage
// return or Ctrl-Z.
inline void input_take_span(TextInput& in, const unsigned char* end) {
  in.next = static_cast<size_t>(end - in.block);
  in.last_consumed = end[-1];
}

// Kinds of bytes for the white space skipper.
enum : unsigned char { kInputPlain, kInputSpace, kInputSpecial };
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

inline constexpr CharKinds kInputCharKinds = make_char_kinds();
void input_skip_space_run(TextInput& in);

// Skips space, tab, line feed, vertical tab and form feed. Fields are most
// often apart by one such character, taken here; longer runs, carriage
// returns, Ctrl-Z and the block's end go the long way.
[[gnu::always_inline]] inline void input_skip_space(TextInput& in) {
  size_t next = in.next;
  if (next + 1 < in.used) {
    unsigned char c = in.block[next];
    unsigned char kind = kInputCharKinds.kind[c];
    if (kind == kInputPlain) return;
    if (kind == kInputSpace && kInputCharKinds.kind[in.block[next + 1]] == kInputPlain) {
      in.next = next + 1;
      in.last_consumed = c;
      if (c == '\n') input_count_line(in, next);
      return;
    }
  }
  input_skip_space_run(in);
}

// True when the next byte of the block is white space: most often so
// after a field, and one load. False may still be white space, past a
// carriage return or in the next block (input_peek() tells).
inline bool input_space_next(const TextInput& in) {
  return in.next < in.used &&
         kInputCharKinds.kind[in.block[in.next]] == kInputSpace;
}

// Line number (from 1) of the next character. At the end of the input it is
// the line of the last character read, so a final line feed does not count
// as the start of a new line.
inline long input_line(TextInput& in) {
  if (input_peek(in) == kInputEnd && in.last_consumed == '\n') return in.line_count;
  return in.line_count + 1;
}

// Where the next character stands, as a person finds it in an editor: its
// line as input_line() gives it and its column, counted in bytes from 1
// (carriage returns count, though the reader drops them). At the end of the
// input it is the place just after the last character.
struct InputPlace {
  long line;
  long column;
};
InputPlace input_place_slow(TextInput& in);
// A check run takes the place of many fields: the next character is most
// often in the block already, and its place is then two subtractions.
inline InputPlace input_place(TextInput& in) {
  if (in.next < in.used) {
    int c = in.block[in.next];
    if (c != '\r' && c != 0x1a) {
      unsigned long long here = in.base + in.next;
      return InputPlace{in.line_count + 1,
                        static_cast<long>(here - in.line_start) + 1};
    }
  }
  return input_place_slow(in);
}

// Copies up to max of the next characters to out, as far as they are
// visible in the current block without reading more, and stops before
// white space, a Ctrl-Z or a byte that is not printable ASCII (carriage
// returns are skipped). Returns how many; for a check run's messages.
size_t input_preview(const TextInput& in, char* out, size_t max);

// Raw bytes of the source passed so far, carriage returns included
// (fuzzers use it to find the text of a field).
inline unsigned long long input_offset(const TextInput& in) { return in.base + in.next; }

// input_place() as it was at a source offset passed since the last line
// feed consumed, with a character there: a field's start, found after the
// field was read (a field holds no line feed).
inline InputPlace input_place_on_line(const TextInput& in, unsigned long long offset) {
  return InputPlace{in.line_count + 1,
                    static_cast<long>(offset - in.line_start) + 1};
}

// Gives back to a seekable input what was read ahead but not consumed, so
// that a following reader of the same file starts right after the
// terminator. Harmless on pipes and terminals.
void input_release(TextInput& in);

#endif  // WIREMESH_INPUT_TEXT_INPUT_H_
