// The report's 16-bit node and wire numbers.

#include "number/integer_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(FormatInt16, EveryValueMatchesPlainDecimal) {
  // All 65536 values: cheap, and covers every digit count and both signs.
  for (int value = -32768; value <= 32767; value++) {
    char ours[kInt16Store];
    size_t length = format_int16(static_cast<int16_t>(value), ours);
    char reference[16];
    snprintf(reference, sizeof reference, "%d", value);
    ASSERT_EQ(std::string(ours, length), reference) << value;
    ASSERT_EQ(int16_length(static_cast<int16_t>(value)), std::string(reference).size()) << value;
  }
}
