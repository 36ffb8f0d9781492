#ifndef WIREMESH_REPORT_EXPORT_TEXT_H_
#define WIREMESH_REPORT_EXPORT_TEXT_H_

#include <cstddef>
#include <cstdint>

#include "number/integer_format.h"
#include "number/shortest_single_text.h"
#include "os/out_stream.h"
#include "os/spool_file.h"

// The text the export formats share: cached coordinate texts, the decimal
// counters of their numbering, the input's name made safe, and the output
// helpers of the headers written at the end.

struct ShortestText {
  uint32_t bits;        // the coordinate in single precision
  SingleTextWord word;  // its text and length (shortest_single_word)
};

// The last coordinate of each axis (0, 1, 2) and its text: the coordinate
// rounded to single precision, the precision the description is stored
// in, then its shortest round-trip text, so that a typed 1.3 is written
// 1.3 (vertices are floats already; interior nodes, computed in extended
// and rounded to double, are rounded once more). Along a wire parallel to
// an axis or in a plane an axis keeps its value from node to node; its
// text is then copied instead of made again.
struct CoordinateTexts {
  ShortestText axis[3];
};

// Before the first coordinate: bits no finite coordinate has (a NaN).
void coordinate_texts_init(CoordinateTexts& texts);

// out needs kSingleShortestMax bytes; returns the text's length.
inline size_t put_coordinate_text(CoordinateTexts& texts, int axis, double value, char* out) {
  ShortestText* last = &texts.axis[axis];
  float single = static_cast<float>(value);  // to nearest
  uint32_t bits;
  __builtin_memcpy(&bits, &single, sizeof bits);
  if (bits != last->bits) {
    last->bits = bits;
    last->word = shortest_single_word(single);
  }
  __builtin_memcpy(out, &last->word, sizeof last->word);
  return single_word_length(last->word);
}

// "x y z" and a line feed, the points' line of vtk and msh alike.
inline void put_point_line(Spool& spool, CoordinateTexts& texts, double x, double y, double z) {
  char* line = spool_reserve(&spool);
  char* p = line;
  p += put_coordinate_text(texts, 0, x, p);
  *p++ = ' ';
  p += put_coordinate_text(texts, 1, y, p);
  *p++ = ' ';
  p += put_coordinate_text(texts, 2, z, p);
  *p++ = '\n';
  spool_commit(&spool, static_cast<size_t>(p - line));
}

// The input's name with every byte outside printable ASCII (and any listed
// in also_replaced) replaced by '?', cut to at most room bytes with "..."
// at the end when it is longer: user text then cannot end a line, a card
// or an XML attribute. Returns the length.
size_t put_plain_input_name(const char* name, char* out, size_t room, const char* also_replaced);

// A decimal count kept as text, for numbering that goes up by one: adding
// one to the text is cheaper than formatting each number anew.
struct DecimalText {
  char digits[kIntegerMax];
  size_t length;
};

void decimal_set(DecimalText* text, uint64_t value);
void decimal_increment(DecimalText* text);

// A decimal text that follows a value which mostly stays or goes up by one
// from one use to the next (a wire's number, the first node of the next
// block): one increment then, the whole conversion otherwise.
struct DecimalCounter {
  DecimalText text;
  uint64_t value;
};

void decimal_counter_init(DecimalCounter* counter);  // at 0
inline void decimal_follow(DecimalCounter* counter, uint64_t value) {
  if (value == counter->value + 1) {
    decimal_increment(&counter->text);
  } else if (value != counter->value) {
    decimal_set(&counter->text, value);
  }
  counter->value = value;
}

// A count written on line after line (the cells' point numbers, msh's
// tags) kept in a register for the length of a loop: its digits last
// first, one a byte, each as 246 + the digit, so that adding 1 carries
// through the nines as integer addition does. (A count in memory that has
// one byte changed and is then read back whole waits on the store.) Up to
// 8 digits, and never past 99999999.
struct DecimalWord {
  uint64_t reversed;  // 0 past the length
  size_t length;
};

constexpr uint64_t kDecimalWordDigits = 99999999;

// The word of a text of at most 8 digits.
inline DecimalWord decimal_word(const DecimalText& text) {
  DecimalWord word = {0, text.length};
  for (size_t i = 0; i < text.length; i++) {
    uint64_t digit = static_cast<unsigned char>(text.digits[text.length - 1 - i]) - '0';
    word.reversed |= (246 + digit) << (8 * i);
  }
  return word;
}

inline void decimal_word_increment(DecimalWord* word) {
  uint64_t x = word->reversed;
  // The nines at the end (bytes of 0xff: not all eight, below 99999999)
  // become zeros; the carry past a count of nines only is a new digit 1.
  int nines = __builtin_ctzll(~x) / 8;
  uint64_t next = (x + 1) | (0xf6f6f6f6f6f6f6f6ull & ((1ull << (8 * nines)) - 1));
  if (static_cast<size_t>(nines) == word->length) {
    next += 0xf6ull << (8 * nines);
    word->length++;
  }
  word->reversed = next;
}

// The digits (8 bytes stored), first at out; returns out past them.
inline char* put_decimal_word(char* out, const DecimalWord& word) {
  // 246 + d - 198 is '0' + d; the bytes past the length borrow, upwards
  // only, and are shifted out.
  uint64_t text = __builtin_bswap64(word.reversed - 0xc6c6c6c6c6c6c6c6ull) >> (8 * (8 - word.length));
  __builtin_memcpy(out, &text, sizeof text);
  return out + word.length;
}

inline void decimal_text_of_word(DecimalText* text, const DecimalWord& word) {
  put_decimal_word(text->digits, word);
  text->length = word.length;
}

// A DecimalCounter held as a DecimalWord while its value fits one: for a
// number written right after it is followed (msh's copy number, once per
// copy and then on its lines).
struct WordCounter {
  DecimalWord word;
  uint64_t value;
  bool held;  // word is the value's
  DecimalCounter text;  // otherwise
};

void word_counter_init(WordCounter* counter);  // at 0
inline void word_follow(WordCounter* counter, uint64_t value) {
  if (value > kDecimalWordDigits) {
    counter->held = false;
    decimal_follow(&counter->text, value);
    return;
  }
  if (counter->held && value == counter->value + 1) {
    decimal_word_increment(&counter->word);
  } else if (!counter->held || value != counter->value) {
    DecimalText text;
    decimal_set(&text, value);
    counter->word = decimal_word(text);
  }
  counter->held = true;
  counter->value = value;
}

// Copies the digits to out, which needs kIntegerMax bytes (they go as one
// fixed-size copy); returns out past the digits.
inline char* put_decimal(char* out, const DecimalText& text) {
  __builtin_memcpy(out, text.digits, kIntegerMax);
  return out + text.length;
}

// The two forms of a count the line loops step, for loops written once
// for both: in a register while it fits one, else as a memory text.
inline char* put_count_text(char* out, const DecimalWord& word) {
  return put_decimal_word(out, word);
}
inline char* put_count_text(char* out, const DecimalText& text) { return put_decimal(out, text); }
inline void count_up(DecimalWord* word) { decimal_word_increment(word); }
inline void count_up(DecimalText* text) { decimal_increment(text); }

// The counter's digits at out (kIntegerMax bytes); returns out past them.
inline char* put_counter(char* out, const WordCounter& counter) {
  return counter.held ? put_decimal_word(out, counter.word) : put_decimal(out, counter.text.text);
}

// Output helpers for the headers written at the end.
void out_count(OutStream& out, uint64_t value);
// Rewinds the spool and copies it to the output.
void out_spool(OutStream& out, Spool* spool);

#endif  // WIREMESH_REPORT_EXPORT_TEXT_H_
