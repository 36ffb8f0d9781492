#include "number/decimal_count.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

// The export loops' count against the C library's text of each value, over
// runs that carry into a new digit, past the seven digits of its word and
// as the digits before them grow.

static std::string count_text(const DecimalCount& count) {
  char out[kCountRoom];
  return std::string(out, static_cast<size_t>(put_count(out, count) - out));
}

static std::string library_text(uint64_t value) {
  char out[32];
  snprintf(out, sizeof out, "%" PRIu64, value);
  return out;
}

TEST(DecimalCount, CountsUpLikeTheLibrary) {
  // Each start some way below a power of ten, the last one below 2^64.
  const uint64_t kStarts[] = {0,           7,            95,          9990,
                              9999000,     99999000,     999999000,   99999999999999000ull,
                              9999999999999999000ull, 18446744073709550000ull};
  for (uint64_t start : kStarts) {
    DecimalCount count;
    count_set(count, start);
    uint64_t value = start;
    for (int k = 0; k < 2000; k++) {
      ASSERT_EQ(count_text(count), library_text(value)) << "from " << start;
      ASSERT_EQ(count.value, value);
      if (value == UINT64_MAX) break;
      count_up(count);
      value++;
    }
  }
}

// Followed through a jump, a repeat and a step on either side of each
// bound, and back down.
TEST(DecimalCount, FollowsJumpsAndRepeats) {
  const uint64_t kValues[] = {0,        1,         1,         17,        9999998,  9999999,
                              10000000, 10000000,  10000001,  99999999,  100000000, 100000001,
                              123456789, 5,        6,         1000000000000, 999999999999, 1000000000000};
  DecimalCount count;
  count_set(count, 0);
  for (uint64_t value : kValues) {
    count_follow(count, value);
    EXPECT_EQ(count_text(count), library_text(value));
  }
}

// Lines of counts, as msh's node tags are written: across 10^8 in one
// call, and the count left past the last.
TEST(DecimalCount, LinesAcrossTheBound) {
  DecimalCount count;
  count_set(count, 99999998);
  char out[4 * (kIntegerMax - 2) + kCountRoom];
  char* end = put_count_lines(out, count, 4);
  EXPECT_EQ(std::string(out, static_cast<size_t>(end - out)),
            "99999998\n99999999\n100000000\n100000001\n");
  EXPECT_EQ(count_text(count), "100000002");
}
