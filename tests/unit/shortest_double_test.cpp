#include "number/shortest_double.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "deck/deck_card_text.h"

static std::string text_of(const DoubleDecimal& decimal) {
  char text[kDoubleTextMax];
  return std::string(text, double_decimal_text(decimal, text));
}

static std::string shortest(double value) { return text_of(shortest_double_decimal(value)); }

struct DoubleCase {
  double value;
  const char* text;
};

// Each worked out by hand: the fewest digits that name the double, then
// the shorter of the plain form (leading zero left out) and the integer
// digits with an exponent, the plain one on a tie.
TEST(ShortestDouble, HandCases) {
  const DoubleCase kCases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {0.25, ".25"},
      {-2.5, "-2.5"},
      {0.1, ".1"},  // not a double, but the nearest reads back from ".1"
      {0.3, ".3"},
      {1.0 / 3.0, ".3333333333333333"},  // 16 digits: 15 name 0.333333333333333
      {2.0 / 3.0, ".6666666666666666"},
      {0.1 + 0.2, ".30000000000000004"},  // 17: 16 digits give .3000000000000000
      {120.0, "120"},
      {100.0, "100"},       // "1E2" is as long: the plain form
      {1000.0, "1E3"},
      {0.001, ".001"},      // as long as "1E-3"
      {1e-5, "1E-5"},
      {-1234.5, "-1234.5"},
      {1e21, "1E21"},
      {123456789012345680.0, "123456789012345680"},  // one shorter than "...68E1"
      {1.2345678901234568e18, "1234567890123456800"},  // as long as "...68E2"
      {1.5e20, "15E19"},
      {5e-324, "5E-324"},   // the least subnormal: one digit names it
      {DBL_MIN, "22250738585072014E-324"},
      {DBL_MAX, "17976931348623157E292"},
      {-DBL_MAX, "-17976931348623157E292"},
  };
  for (const DoubleCase& c : kCases) EXPECT_EQ(shortest(c.value), c.text) << c.value;
}

TEST(ShortestDouble, RoundedToCount) {
  // Rounded on the exact value: 0.125 and 2.5 are exact ties (to even),
  // 0.15 and 0.35 are a little below their half points, 0.45 above.
  EXPECT_EQ(text_of(rounded_double_decimal(0.125, 2)), ".12");
  EXPECT_EQ(text_of(rounded_double_decimal(2.5, 1)), "2");
  EXPECT_EQ(text_of(rounded_double_decimal(0.15, 1)), ".1");
  EXPECT_EQ(text_of(rounded_double_decimal(0.35, 1)), ".3");
  EXPECT_EQ(text_of(rounded_double_decimal(0.45, 1)), ".5");
  EXPECT_EQ(text_of(rounded_double_decimal(0.123456789, 4)), ".1235");
  EXPECT_EQ(text_of(rounded_double_decimal(9.9996, 4)), "10");  // carries a digit
  EXPECT_EQ(text_of(rounded_double_decimal(-1.5e-300, 3)), "-15E-301");
}

static double read_back(const std::string& text) { return strtod(text.c_str(), nullptr); }

// Against strtod on doubles of every exponent: the text reads back, its
// length is what the length function says, and no decimal of one digit
// fewer reads back (the nearest of them, or either neighbour of it, which
// below a power of two may lie in the narrower side's half).
TEST(ShortestDouble, AgainstStrtod) {
  std::mt19937_64 random(20270102);
  for (int n = 0; n < 200000; n++) {
    uint64_t bits = random();
    if (n % 4 == 0) bits &= 0x800fffff00000000ull | (random() & 0x7ff0000000000000ull);
    double value;
    memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    DoubleDecimal decimal = shortest_double_decimal(value);
    std::string text = text_of(decimal);
    ASSERT_EQ(read_back(text), value) << text;
    ASSERT_EQ(double_decimal_length(decimal), text.size());
    ASSERT_LE(text.size(), double_text_longest(decimal.count));
    if (decimal.count == 1) continue;
    DoubleDecimal fewer = rounded_double_decimal(value, decimal.count - 1);
    for (int step = -1; step <= 1; step++) {
      DoubleDecimal near = fewer;
      if (near.digits == 0 && step < 0) continue;
      near.digits += static_cast<uint64_t>(step);
      ASSERT_NE(read_back(text_of(near)), value) << text << " has a shorter " << text_of(near);
    }
  }
}

// The same, and every rounding to fewer digits against the C library's
// %e (correctly rounded), over the magnitudes of a model (1e-5 to 1e18,
// where the 128-bit path works) with their powers of two, whose interval
// is narrower below, and short decimals, whose digits end in exact ties.
TEST(ShortestDouble, ModelMagnitudesAgainstStrtod) {
  std::mt19937_64 random(20270103);
  for (int n = 0; n < 300000; n++) {
    int b = static_cast<int>(random() % 80) - 17;
    uint64_t fraction = random() & ((1ull << 52) - 1);
    if (n % 16 == 0) fraction = 0;
    uint64_t bits = (static_cast<uint64_t>(b + 1023) << 52) | fraction | (random() & 1) << 63;
    double value;
    memcpy(&value, &bits, sizeof value);
    if (n % 16 == 1) value = static_cast<double>(random() % 2000001) / 1000 - 1000;
    if (n % 16 == 2) value = static_cast<double>(random() % 100000) / 64;
    DoubleDecimal decimal = shortest_double_decimal(value);
    std::string text = text_of(decimal);
    ASSERT_EQ(read_back(text), value) << text;
    if (decimal.count > 1) {
      DoubleDecimal fewer = rounded_double_decimal(value, decimal.count - 1);
      for (int step = -1; step <= 1; step++) {
        DoubleDecimal near = fewer;
        near.digits += static_cast<uint64_t>(step);
        ASSERT_NE(read_back(text_of(near)), value) << text << " has a shorter " << text_of(near);
      }
    }
    int count = 1 + static_cast<int>(random() % 16);
    char printed[40];
    snprintf(printed, sizeof printed, "%.*e", count - 1, value);
    ASSERT_EQ(read_back(text_of(rounded_double_decimal(value, count))), strtod(printed, nullptr))
        << value << " to " << count << " digits: " << printed;
  }
}

// A card's fields: the mnemonic, then words separated by one blank.
static std::vector<std::string> words_of(const char* text, size_t length) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < length; i++) {
    if (text[i] == ' ' || text[i] == '\n') {
      words.push_back(word);
      word.clear();
    } else {
      word += text[i];
    }
  }
  return words;
}

// A wire's card keeps every real's shortest text where the card fits; a
// card that would not fit has its reals cut, to no fewer digits than the
// floor, and still fits, on the longest numbers a card can have.
TEST(DeckCardText, FitsTheColumns) {
  struct CardCase {
    int32_t ints[2];
    double reals[7];
    int digits;  // the fewest significant digits a real may be cut to; 17: none cut
  };
  const double c30 = cos(M_PI / 6), s30 = 0.5000000000000001;
  const CardCase kCases[] = {
      // A dipole as typed: short texts, nothing cut.
      {{1, 11}, {0, 0, -0.25, 0, 0, 0.25, 0.001}, 17},
      // A wire turned by 30 degrees: 16 or 17 digits each would pass the
      // columns; 15 fit (one blank and 17 characters each, and "GW 12 25").
      {{12, 25}, {c30, s30, -c30, -s30 * c30, c30 * c30, 1 / 3.0, 2 / 3.0}, 15},
      // The longest integers and exponents there are.
      {{INT32_MIN, INT32_MAX},
       {-DBL_MIN, -DBL_MAX, -1.2345678901234567e-300, -DBL_MIN * 3, -DBL_MAX / 3,
        -7.654321098765432e-305, -DBL_MIN / 7},
       kDeckWireDigitsFloor},
  };
  for (const CardCase& c : kCases) {
    char text[kDeckCardRoom];
    size_t length = deck_card_text(text, "GW", c.ints, 2, c.reals, 7, kDeckWireDigitsFloor);
    ASSERT_LE(length, kNecCardColumns + 1);
    ASSERT_EQ(text[length - 1], '\n');
    std::string card(text, length);
    std::vector<std::string> words = words_of(text, length);
    ASSERT_EQ(words.size(), 10u) << card;
    EXPECT_EQ(words[0], "GW");
    EXPECT_EQ(strtoll(words[1].c_str(), nullptr, 10), c.ints[0]);
    EXPECT_EQ(strtoll(words[2].c_str(), nullptr, 10), c.ints[1]);
    for (int i = 0; i < 7; i++) {
      double got = read_back(words[3 + i]);
      if (c.digits == 17) {
        EXPECT_EQ(got, c.reals[i]) << card;
      } else {
        // Rounded to at least c.digits significant digits.
        EXPECT_LE(std::fabs(got - c.reals[i]), 0.5 * std::pow(10.0, 1 - c.digits) * std::fabs(c.reals[i]))
            << words[3 + i] << " in " << card;
        EXPECT_NE(got, 0.0);
      }
    }
  }
}
