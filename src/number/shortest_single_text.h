#ifndef WIREMESH_NUMBER_SHORTEST_SINGLE_TEXT_H_
#define WIREMESH_NUMBER_SHORTEST_SINGLE_TEXT_H_

#include <cstddef>
#include <cstdint>

// Longest text format_shortest_single() writes ("-1.23456789e-38": sign,
// nine digits, point, exponent; the fixed forms it chooses are no longer),
// and the room it needs.
constexpr size_t kSingleShortestLongest = 15;
constexpr size_t kSingleShortestMax = 16;

// The shortest decimal that reads back as exactly this float, in the fixed
// or the exponent form, whichever is shorter (the fixed one on a tie);
// "-0" for negative zero. In the
// fixed form of a large value the digits are the shortest ones padded
// with zeros. The value must be finite. Writes kSingleShortestMax bytes,
// of which the returned length are the text (no terminating NUL).
size_t format_shortest_single(float value, char* out);

// The same text as a word: the text in the low bytes, first byte lowest,
// and its length in the top byte (the text is at most 15 bytes). Returned
// in registers, so that a caller that stores the text twice (the text and
// a cache of it) stores it from there: reading it back from a memory it
// was just written to in two halves would wait on the stores.
typedef unsigned __int128 SingleTextWord;
SingleTextWord shortest_single_word(float value);

inline size_t single_word_length(SingleTextWord word) { return static_cast<size_t>(word >> 120); }

#endif  // WIREMESH_NUMBER_SHORTEST_SINGLE_TEXT_H_
