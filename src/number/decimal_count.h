#ifndef WIREMESH_NUMBER_DECIMAL_COUNT_H_
#define WIREMESH_NUMBER_DECIMAL_COUNT_H_

#include <cstddef>
#include <cstdint>

#include "number/integer_format.h"

// A decimal count for numbering that mostly goes up by one from line to
// line (points, tags, elements, wire numbers): adding one to the text is
// cheaper than formatting each number anew.
//
// Its last seven digits are kept as one word, last digit lowest, one a
// byte, each as 246 + the digit, so that adding 1 carries through the
// nines as integer addition does and a loop can hold the count in a
// register (a count in memory that has one byte changed and is then read
// back whole waits on the store). The top byte stays 0, so the nines at
// the end can always be counted. The digits before the last seven, from
// 10^7 on, are a text that changes once in ten million counts. One form
// for every value: the same loop runs below and past each bound.
constexpr uint64_t kCountLowDigits = 7;
constexpr uint64_t kCountLowLimit = 10000000;  // 10^kCountLowDigits

struct DecimalCount {
  uint64_t low;          // the last digits as above; 0 past them
  uint64_t low_length;   // 1 to 7; 7 when there are digits before them
  uint64_t high_length;  // digits before the last seven, 0 below 10^7
  char high[16];         // their text, 0 past it
  uint64_t value;
};

// Room put_count needs at its output: the digits before the last seven
// and the last seven go as one fixed-size store each.
constexpr size_t kCountRoom = kIntegerMax;

void count_set(DecimalCount& count, uint64_t value);
// Past a count of nines in the last seven digits (out of line: once in
// their whole run). By value, so that a count a loop holds stays in
// registers on the way that does not come here.
DecimalCount count_carry(DecimalCount count, uint64_t next);

inline void count_up(DecimalCount& count) {
  uint64_t x = count.low;
  // The nines at the end (bytes of 0xff) become zeros; the top byte is 0,
  // so ~x has a set bit.
  uint64_t nines = static_cast<uint64_t>(__builtin_ctzll(~x)) / 8;
  uint64_t next = (x + 1) | (0xf6f6f6f6f6f6f6f6ull & ((1ull << (8 * nines)) - 1));
  count.value++;
  if (__builtin_expect(nines == count.low_length, 0)) {
    count = count_carry(count, next);
    return;
  }
  count.low = next;
}

// To value: one increment when it is the next, the whole conversion when it
// is neither this one nor the next.
inline void count_follow(DecimalCount& count, uint64_t value) {
  if (value == count.value + 1) {
    count_up(count);
  } else if (value != count.value) {
    count_set(count, value);
  }
}

// The digits at out (kCountRoom bytes); returns out past them.
inline char* put_count(char* out, const DecimalCount& count) {
  __builtin_memcpy(out, count.high, sizeof count.high);
  out += count.high_length;
  // 246 + d - 198 is '0' + d; the bytes past the length borrow, upwards
  // only, and are shifted out.
  uint64_t text = __builtin_bswap64(count.low - 0xc6c6c6c6c6c6c6c6ull) >> (8 * (8 - count.low_length));
  __builtin_memcpy(out, &text, sizeof text);
  return out + count.low_length;
}

// "A B", the two ends of a line element: the count, then the count stepped
// on to next, one up when along (along a run of points it is). Needs
// kIntegerMax + 1 + kCountRoom bytes; returns out past B.
inline char* put_count_pair(char* out, DecimalCount& count, bool along, uint64_t next) {
  out = put_count(out, count);
  *out++ = ' ';
  if (along) {
    count_up(count);
  } else {
    count_follow(count, next);
  }
  return put_count(out, count);
}

// count, count + 1, ... one a line ("N\n"), lines of them at out, which
// needs lines * (kIntegerMax - 2) + kCountRoom bytes; returns out past the
// last. count ends past the last line's number.
inline char* put_count_lines(char* out, DecimalCount& count, uint64_t lines) {
  DecimalCount held = count;  // in registers through the loop
  for (uint64_t k = 0; k < lines; k++) {
    out = put_count(out, held);
    *out++ = '\n';
    count_up(held);
  }
  count = held;
  return out;
}

#endif  // WIREMESH_NUMBER_DECIMAL_COUNT_H_
