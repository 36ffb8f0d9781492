#include "report/export_text.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

// The register count of the export loops against the C library's text of
// each value, over runs that carry into a new digit and up to its bound.

static std::string word_text(const DecimalWord& word) {
  char out[16];
  return std::string(out, static_cast<size_t>(put_decimal_word(out, word) - out));
}

static std::string library_text(uint64_t value) {
  char out[32];
  snprintf(out, sizeof out, "%" PRIu64, value);
  return out;
}

TEST(DecimalWord, CountsLikeTheLibrary) {
  const uint64_t kStarts[] = {0, 7, 95, 998, 9990, 99999, 999990, 9999990, 99999000};
  for (uint64_t start : kStarts) {
    DecimalText text;
    decimal_set(&text, start);
    DecimalWord word = decimal_word(text);
    uint64_t value = start;
    for (;;) {
      ASSERT_EQ(word_text(word), library_text(value)) << "from " << start;
      if (value == kDecimalWordDigits || value == start + 20000) break;
      decimal_word_increment(&word);
      value++;
    }
    // Back to the memory text, as the loops leave it.
    DecimalText back;
    decimal_text_of_word(&back, word);
    EXPECT_EQ(std::string(back.digits, back.length), library_text(value));
  }
}

// The counter the msh loops follow: held in a register up to the bound,
// then as a memory text, with a jump and a repeat on either side of it.
TEST(WordCounter, FollowsAcrossTheBound) {
  const uint64_t kValues[] = {1,        2,         2,         17,        99999997, 99999998,
                              99999999, 100000000, 100000001, 100000001, 123456789, 5};
  WordCounter counter;
  word_counter_init(&counter);
  for (uint64_t value : kValues) {
    word_follow(&counter, value);
    char out[32];
    std::string text(out, static_cast<size_t>(put_counter(out, counter) - out));
    EXPECT_EQ(text, library_text(value));
  }
}
