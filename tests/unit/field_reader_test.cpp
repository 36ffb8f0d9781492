// Text input and the %d / %f field readers on top of it.

#include "input/field_reader.h"
#include "input/text_input.h"
#include "number/real_convert.h"
#include "extended_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include "test_numbers.h"

// The input the tests read, and where a failed read would end the run.
static TextInput& in() {
  static TextInput input;
  return input;
}

static RunEnd& end() {
  static RunEnd run_end;
  run_end_init(run_end, STDERR_FILENO, nullptr);
  return run_end;
}

static void attach(const char* text, size_t size) { input_attach_memory(in(), text, size, end()); }
static void attach_fd(int fd) { input_attach_fd(in(), fd, nullptr, end()); }

namespace {

using test_numbers::float_bits;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kEnd = kInputEnd;

std::string describe(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return "\"" + out + "\"";
}

std::string describe_next(int c) {
  if (c == kEnd) return "end";
  return describe(std::string(1, static_cast<char>(c)));
}

// --- Text input -----------------------------------------------------------

TEST(TextInput, PeekDoesNotConsume) {
  static const char text[] = "ab";
  attach(text, 2);
  EXPECT_EQ(input_peek(in()), 'a');
  EXPECT_EQ(input_peek(in()), 'a');
  input_advance(in());
  EXPECT_EQ(input_peek(in()), 'b');
  input_advance(in());
  EXPECT_EQ(input_peek(in()), kEnd);
  EXPECT_EQ(input_peek(in()), kEnd);
}

TEST(TextInput, CarriageReturnsAreDroppedAndCtrlZEnds) {
  struct Case {
    std::string text;
    std::string seen;  // the characters the readers get, in order
  } cases[] = {
      {"", ""},
      {"\r", ""},
      {"\r\r\r", ""},
      {"a\r\nb\r\n", "a\nb\n"},
      {"\ra\rb\r", "ab"},
      {"a\x1a" "b", "a"},
      {"\x1a" "abc", ""},
      {"a\r\x1a\r" "b", "a"},
      {"a\n\x1a\n\n", "a\n"},
      // Other control and high bytes are ordinary characters.
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\x7f\x80\xff\x1b", "\x7f\x80\xff\x1b"},
  };
  for (const auto& c : cases) {
    attach(c.text.data(), c.text.size());
    std::string seen;
    for (int guard = 0; guard < 100 && input_peek(in()) != kEnd; ++guard) {
      int ch = input_peek(in());
      ASSERT_GE(ch, 0) << describe(c.text);
      ASSERT_LE(ch, 255) << describe(c.text);
      seen += static_cast<char>(ch);
      input_advance(in());
    }
    EXPECT_EQ(seen, c.seen) << describe(c.text);
  }
}

TEST(TextInput, SkipSpaceSkipsTheFiveSpaceCharacters) {
  static const char text[] = " \t\n\v\f\r \n x";
  attach(text, sizeof text - 1);
  input_skip_space(in());
  EXPECT_EQ(input_peek(in()), 'x');
  // Other control bytes are not space.
  static const char other[] = " \x1b ";
  attach(other, sizeof other - 1);
  input_skip_space(in());
  EXPECT_EQ(input_peek(in()), 0x1b);
  static const char only[] = " \n\t";
  attach(only, sizeof only - 1);
  input_skip_space(in());
  EXPECT_EQ(input_peek(in()), kEnd);
}

TEST(TextInput, LineNumbers) {
  struct Case {
    std::string text;
    int advances;  // characters consumed before asking
    long line;
  } cases[] = {
      {"", 0, 1},
      {"a", 0, 1},
      {"a", 1, 1},
      {"a\nb", 1, 1},   // next is the line feed, still on line 1
      {"a\nb", 2, 2},   // next is 'b'
      {"a\nb", 3, 2},   // at the end: line of 'b'
      {"a\n", 2, 1},    // a final line feed does not start a line
      {"a\n\n", 3, 2},
      {"\n", 1, 1},
      {"\n\n\n", 3, 3},
      {"\n\n\nx", 3, 4},
      {"a\r\nb\r\n", 4, 2},  // carriage returns do not count
      {"\r\r\r", 0, 1},
      {"a\n\x1a\n\n", 2, 1},  // nothing after Ctrl-Z counts
  };
  for (const auto& c : cases) {
    attach(c.text.data(), c.text.size());
    for (int i = 0; i < c.advances; ++i) {
      ASSERT_NE(input_peek(in()), kEnd) << describe(c.text);
      input_advance(in());
    }
    EXPECT_EQ(input_line(in()), c.line) << describe(c.text) << " after " << c.advances;
  }
}

TEST(TextInput, LineNumbersFollowFieldReads) {
  static const char text[] = "1\n\n2 3\r\n4\n";
  attach(text, sizeof text - 1);
  int16_t v = 0;
  const long lines[] = {1, 3, 3, 4};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(read_int_field(in(), &v));
    EXPECT_EQ(v, i + 1);
    EXPECT_EQ(input_line(in()), lines[i]) << "after field " << i + 1;
  }
  EXPECT_FALSE(read_int_field(in(), &v));
  EXPECT_EQ(input_line(in()), 4);  // the final line feed is on line 4
}

// --- Field tables -----------------------------------------------------------
//
// Every row of the field tables runs twice: as written, and with a space
// after it. The scanner in field_reader.cpp takes a field straight from the
// input block only when a character other than a carriage return or Ctrl-Z
// ends it inside the block: a field that ends at the end of the input goes
// to the character-by-character reader, so the rows as written test that
// reader. With the space, and the input well inside one block, the scanner
// takes every row except those it always leaves to the other reader: a
// carriage return or Ctrl-Z in the field, the words INF and NAN, more than
// 18 mantissa digits (leading zeros counted), an 'e' without exponent digits
// or with eight or more, and failed fields. So both readers meet the same
// rows and must agree with the same expectations.

// What follows the field when the row has a space after it: the space,
// unless the input ends before it (a Ctrl-Z) or the read skipped it as
// white space (the row holds nothing else).
int next_with_space(const std::string& text, int next) {
  if (next != kEnd) return next;
  if (text.find('\x1a') != std::string::npos) return kEnd;
  if (text.find_first_not_of(" \t\n\v\f\r") == std::string::npos) return kEnd;
  return ' ';
}

// --- Integer fields -------------------------------------------------------

struct IntCase {
  std::string text;
  bool ok;
  int16_t value;  // when ok
  int next;       // input_peek(in()) afterwards
};

TEST(ReadIntField, Table) {
  const IntCase cases[] = {
      {"0", true, 0, kEnd},
      {"7", true, 7, kEnd},
      {"+7", true, 7, kEnd},
      {"-7", true, -7, kEnd},
      {"-0", true, 0, kEnd},
      {"00012", true, 12, kEnd},
      {"-00012", true, -12, kEnd},
      {" \t\n\v\f\r-5", true, -5, kEnd},
      {"32767", true, 32767, kEnd},
      {"32768", true, -32768, kEnd},
      {"-32768", true, -32768, kEnd},
      {"-32769", true, 32767, kEnd},
      {"40000", true, -25536, kEnd},
      {"65535", true, -1, kEnd},
      {"65536", true, 0, kEnd},
      {"65537", true, 1, kEnd},
      {"99999", true, -31073, kEnd},
      {"123456", true, -7616, kEnd},
      {"-123456", true, 7616, kEnd},
      // Accumulated in 32 bits unsigned, so higher digits wrap there first.
      {"4294967295", true, -1, kEnd},
      {"4294967296", true, 0, kEnd},
      {"4294967297", true, 1, kEnd},
      {"-4294967295", true, 1, kEnd},
      {"12345678901234567890", true, 2770, kEnd},
      {"00000000000000000007", true, 7, kEnd},
      {"-0000000000000065537", true, -1, kEnd},
      {"1000000000000000000000000000000", true, 0, kEnd},
      // The first non-digit ends the field and stays.
      {"3.5", true, 3, '.'},
      {"12abc", true, 12, 'a'},
      {"7 8", true, 7, ' '},
      {"7\n", true, 7, '\n'},
      {"-12-3", true, -12, '-'},
      {"1e5", true, 1, 'e'},
      {"1\r2", true, 12, kEnd},
      {"1\x1a" "2", true, 1, kEnd},
      {"5\xff", true, 5, 0xff},
      // Failures: what was consumed stays consumed.
      {"", false, 0, kEnd},
      {" \n\t", false, 0, kEnd},
      {"\x1a" "5", false, 0, kEnd},
      {"x", false, 0, 'x'},
      {" x", false, 0, 'x'},
      {".5", false, 0, '.'},
      {"-", false, 0, kEnd},
      {"- 5", false, 0, ' '},
      {"-x", false, 0, 'x'},
      {"+-5", false, 0, '-'},
      {"++5", false, 0, '+'},
      {"\xff", false, 0, 0xff},
  };
  // Through the reader a report run calls and the one that fills a note.
  for (const auto& c : cases) {
    for (int form = 0; form < 4; ++form) {
      bool spaced = form & 1, noted = form & 2;
      std::string text = spaced ? c.text + " " : c.text;
      int next = spaced ? next_with_space(c.text, c.next) : c.next;
      attach(text.data(), text.size());
      const int16_t untouched = 4321;
      int16_t v = untouched;
      FieldNote note;
      bool ok = noted ? read_int_field(in(), &v, &note) : read_int_field(in(), &v);
      EXPECT_EQ(ok, c.ok) << describe(text) << (noted ? " (noted)" : "");
      EXPECT_EQ(v, c.ok ? c.value : untouched) << describe(text);
      EXPECT_EQ(input_peek(in()), next) << describe(text) << ": next is "
                                    << describe_next(input_peek(in()));
    }
  }
}

TEST(ReadIntField, ThenRealReadsTheRest) {
  static const char text[] = "3.5";
  attach(text, sizeof text - 1);
  int16_t i = 0;
  float f = 0;
  ASSERT_TRUE(read_int_field(in(), &i));
  ASSERT_TRUE(read_real_field(in(), &f));
  EXPECT_EQ(i, 3);
  EXPECT_EQ(f, 0.5f);
  EXPECT_EQ(input_peek(in()), kEnd);
}

// A failed field leaves its offending character for the next read.
TEST(ReadIntField, FailureLeavesCharacterForNextRead) {
  static const char text[] = "12 x 5";
  attach(text, sizeof text - 1);
  int16_t a = 0, b = 99;
  EXPECT_FALSE(read_int_field(in(), &a) && read_int_field(in(), &b));  // stops at 'x'
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 99);
  EXPECT_FALSE(read_int_field(in(), &b));
  EXPECT_EQ(input_peek(in()), 'x');
}

// --- Real fields ----------------------------------------------------------

struct RealCase {
  std::string text;
  bool ok;
  float value;  // when ok, compared bit for bit
  int next;
};

// Each row as written and with a space after it (see above).
void run_real_cases(const RealCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const RealCase& c = cases[i];
    // Through the reader a report run calls and the one that fills a note.
    for (int form = 0; form < 4; ++form) {
      bool spaced = form & 1, noted = form & 2;
      std::string text = spaced ? c.text + " " : c.text;
      int next = spaced ? next_with_space(c.text, c.next) : c.next;
      attach(text.data(), text.size());
      const float untouched = 42.25f;
      float v = untouched;
      FieldNote note;
      bool ok = noted ? read_real_field(in(), &v, &note) : read_real_field(in(), &v);
      float want = c.ok ? c.value : untouched;
      EXPECT_EQ(ok, c.ok) << describe(text) << (noted ? " (noted)" : "");
      EXPECT_EQ(float_bits(v), float_bits(want))
          << describe(text) << ": got " << std::hexfloat << v << ", want " << want;
      EXPECT_EQ(input_peek(in()), next) << describe(text) << ": next is "
                                    << describe_next(input_peek(in()));
    }
  }
}

TEST(ReadRealField, Syntax) {
  const RealCase cases[] = {
      {"5", true, 5.0f, kEnd},
      {"5.", true, 5.0f, kEnd},
      {".5", true, 0.5f, kEnd},
      {"+.5", true, 0.5f, kEnd},
      {"-.5", true, -0.5f, kEnd},
      {"-0", true, -0.0f, kEnd},
      {"+0.0", true, 0.0f, kEnd},
      {"007.50", true, 7.5f, kEnd},
      {" \t\n\v\f\r3", true, 3.0f, kEnd},
      {"1.2", true, 0x1.333334p+0f, kEnd},
      {"-0.1", true, -0x1.99999ap-4f, kEnd},
      {"1e5", true, 100000.0f, kEnd},
      {"1E+5", true, 100000.0f, kEnd},
      {"1e-5", true, 0x1.4f8b58p-17f, kEnd},
      {"12.5e-1", true, 1.25f, kEnd},
      {"5.e3", true, 5000.0f, kEnd},
      {".1e1", true, 1.0f, kEnd},
      {"1e0000000000000000000000000005", true, 100000.0f, kEnd},
      // The first character that cannot continue the number stays.
      {"5.x", true, 5.0f, 'x'},
      {"5 6", true, 5.0f, ' '},
      {"1.2.3", true, 0x1.333334p+0f, '.'},
      {".5.", true, 0.5f, '.'},
      {"2e3.5", true, 2000.0f, '.'},
      {"1e5e5", true, 100000.0f, 'e'},
      {"1-2", true, 1.0f, '-'},
      // An exponent marker without digits is consumed and ignored.
      {"1e", true, 1.0f, kEnd},
      {"1e+", true, 1.0f, kEnd},
      {"1E-", true, 1.0f, kEnd},
      {"1e+x", true, 1.0f, 'x'},
      {"1.5e ", true, 1.5f, ' '},
      {"1e-\n", true, 1.0f, '\n'},
      // Carriage returns vanish, Ctrl-Z ends the input.
      {"1\r2", true, 12.0f, kEnd},
      {"1.\r5", true, 1.5f, kEnd},
      {"1\x1a" "2", true, 1.0f, kEnd},
      {"1e\x1a" "5", true, 1.0f, kEnd},
      // Failures.
      {"", false, 0, kEnd},
      {"  \n", false, 0, kEnd},
      {"x", false, 0, 'x'},
      {"e5", false, 0, 'e'},
      {". ", false, 0, ' '},
      {".x", false, 0, 'x'},
      {".", false, 0, kEnd},
      {".e5", false, 0, 'e'},
      {"- ", false, 0, ' '},
      {"-", false, 0, kEnd},
      {"+.x", false, 0, 'x'},
      {"+-5", false, 0, '-'},
      {"--5", false, 0, '-'},
  };
  run_real_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(ReadRealField, InfinityAndNanWords) {
  const RealCase cases[] = {
      {"+INF", true, kInf, kEnd},
      {"-INF", true, -kInf, kEnd},
      {" +INF 1", true, kInf, ' '},
      {"+INFx", true, kInf, 'x'},
      {"-INF5", true, -kInf, '5'},
      // Only directly after an explicit sign, and only in upper case.
      {"INF", false, 0, 'I'},
      {"NAN", false, 0, 'N'},
      {"+inf", false, 0, 'i'},
      {"-nan", false, 0, 'n'},
      {"+ INF", false, 0, ' '},
      {"+Inf", false, 0, 'n'},
      // A partial word stays consumed.
      {"+IN ", false, 0, ' '},
      {"+I", false, 0, kEnd},
      {"-NA", false, 0, kEnd},
      {"-NAX", false, 0, 'X'},
      {"+INX", false, 0, 'X'},
  };
  run_real_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(ReadRealField, NanKeepsItsSign) {
  static const char text[] = "+NAN -NAN";
  attach(text, sizeof text - 1);
  float p = 0, m = 0;
  ASSERT_TRUE(read_real_field(in(), &p));
  EXPECT_EQ(input_peek(in()), ' ');
  ASSERT_TRUE(read_real_field(in(), &m));
  EXPECT_EQ(input_peek(in()), kEnd);
  EXPECT_TRUE(std::isnan(p));
  EXPECT_FALSE(std::signbit(p));
  EXPECT_TRUE(std::isnan(m));
  EXPECT_TRUE(std::signbit(m));
}

std::string zeros(int n) { return std::string(static_cast<size_t>(n), '0'); }

TEST(ReadRealField, SignificantDigitsAndExponents) {
  const RealCase cases[] = {
      // Leading zeros are not significant, before or after the point.
      {"0." + zeros(100) + "1234e104", true, 1234.0f, kEnd},
      {zeros(60) + "12345", true, 12345.0f, kEnd},
      {"-" + zeros(30) + "." + zeros(30) + "5e30", true, -0.5f, kEnd},
      // Digits past the 18th still count for the point's position.
      {"1" + zeros(50) + "e-50", true, 1.0f, kEnd},
      {"1" + zeros(50) + "." + zeros(20) + "e-50", true, 1.0f, kEnd},
      {"123456789012345678901234 ", true, 0x1.a249b2p+76f, ' '},
      {"0.1" + zeros(40) + "9999", true, 0x1.99999ap-4f, kEnd},
      // Digits are taken eight at a time: runs that end on and across
      // those boundaries, and the 18-digit limit met in the fraction.
      {"12345678", true, 12345678.0f, kEnd},
      {"1125899906842624 ", true, 0x1p50f, ' '},
      {"112589990684262.4e1", true, 0x1p50f, kEnd},
      {"-0000000000000000.5", true, -0.5f, kEnd},
      {"0.000000000000000001e18", true, 1.0f, kEnd},
      {"1e0000001", true, 10.0f, kEnd},
      {"1e00000001", true, 10.0f, kEnd},
      {"-2.5e-0000001", true, -0.25f, kEnd},
      // A long mantissa is consumed whole.
      {"3.14159265358979323846264338327950288x", true, 0x1.921fb6p+1f, 'x'},
      // Exponents far beyond any range.
      {"1e999999999999999999999", true, kInf, kEnd},
      {"-1e999999999999999999999", true, -kInf, kEnd},
      {"1e+99999999999999999999999999999999999999999", true, kInf, kEnd},
      {"1e-999999999999999999", true, 0.0f, kEnd},
      {"-1e-999999999999", true, -0.0f, kEnd},
      {"0e999999999", true, 0.0f, kEnd},
      {"-0e999999999", true, -0.0f, kEnd},
      {"0.0e-99999999999999999999999", true, 0.0f, kEnd},
      {"1" + zeros(30) + "e-999999999999999999", true, 0.0f, kEnd},
      {"0." + zeros(30) + "1e999999999999999999", true, kInf, kEnd},
  };
  run_real_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(ReadRealField, RoundingAndRangeRules) {
  const RealCase cases[] = {
      // Exact ties between singles go to even.
      {"16777217", true, 16777216.0f, kEnd},
      {"16777219", true, 16777220.0f, kEnd},
      {"1073741888", true, 1073741824.0f, kEnd},
      {"1073742016", true, 1073742080.0f, kEnd},
      {"16777217.000000001", true, 16777218.0f, kEnd},
      // Later digits are dropped, not rounded: the 19th digit would lift
      // these above the tie.
      {"16777217.0000000000001", true, 16777216.0f, kEnd},
      {"1.000000059604644779", true, 1.0f, kEnd},
      {"1.00000005960464477539", true, 1.0f, kEnd},
      // 1 + 3 * 2^-24 written out in full is cut below the tie, so it is
      // nearest to 1 + 2^-23.
      {"1.000000178813934326171875", true, 0x1.000002p+0f, kEnd},
      // Rounded to extended first: within half an extended ulp above a tie,
      // the tie then goes to even, below the direct rounding.
      {"1.10223692217914504e-6", true, 0x1.27e124p-20f, kEnd},
      {"-1.10223692217914504e-6", true, -0x1.27e124p-20f, kEnd},
      {"0.000000954479958181764232", true, 0x1.00375cp-20f, kEnd},
      // ... and within half an extended ulp below one, above it.
      {"1.30472943737913738e-6", true, 0x1.5e3c54p-20f, kEnd},
      {"1881825642281009290000000000000", true, 0x1.7c081cp+100f, kEnd},
      // [2^127, 2^128) truncates toward zero, 2^128 and up is infinite.
      {"3.4028236e38", true, FLT_MAX, kEnd},
      {"-3.4028236e38", true, -FLT_MAX, kEnd},
      {"1.70141218954686038e38", true, 0x1.000002p+127f, kEnd},
      {"1.70141178429480912e38", true, 0x1p+127f, kEnd},
      {"340282366920938463463374607431768211456", true, FLT_MAX, kEnd},  // 2^128 cut to 18 digits
      {"3.40282366920938464e38", true, kInf, kEnd},
      {"1e39", true, kInf, kEnd},
      {"-1e39", true, -kInf, kEnd},
      {"1e38", true, 0x1.2ced32p+126f, kEnd},
      // Below 2^-126 becomes a zero of the same sign.
      {"1.17549435e-38", true, 0.0f, kEnd},
      {"-1.17549435e-38", true, -0.0f, kEnd},
      {"1.17549436e-38", true, 0x1p-126f, kEnd},
      {"1.1754943508222875079687365372222456778186655567720875215087517062784172594547271728515625e-38",
       true, 0.0f, kEnd},  // exactly 2^-126, cut to 18 digits
      {"1.17549435082228751e-38", true, 0x1p-126f, kEnd},
      {"2.5e-38", true, 0x1.1039d4p-125f, kEnd},
      {"1e-39", true, 0.0f, kEnd},
      {"-1e-39", true, -0.0f, kEnd},
      {"-1.4e-45", true, -0.0f, kEnd},
  };
  run_real_cases(cases, sizeof cases / sizeof cases[0]);
}

// Random spellings of the same numbers: leading zeros, point positions,
// exponents and more than 18 digits. The expected value comes from glibc's
// correctly rounded strtof on the first 18 significant digits, written in a
// canonical form; extended values that are themselves single ties (which
// strtof would round differently) are skipped.
TEST(ReadRealField, MatchesReferenceOnRandomSpellings) {
  std::mt19937_64 rng(2718);
  int failures = 0, checked = 0;
  std::string text;
  for (int iter = 0; iter < 50000; ++iter) {
    int significant = 1 + static_cast<int>(rng() % 30);
    std::string sig;
    sig += static_cast<char>('1' + rng() % 9);
    for (int i = 1; i < significant; ++i) sig += static_cast<char>('0' + rng() % 10);
    int lead = static_cast<int>(rng() % 4) == 0 ? static_cast<int>(rng() % 25) : 0;
    int point = static_cast<int>(rng() % (lead + significant + 2)) - 1;  // -1: no point
    int exp10 = static_cast<int>(rng() % 61) - 30;
    bool negative = rng() & 1;

    std::string mant = zeros(lead) + sig;
    text.clear();
    if (negative) text += '-';
    else if (rng() & 1) text += '+';
    int int_digits;
    if (point < 0) {
      text += mant;
      int_digits = static_cast<int>(mant.size());
    } else {
      text += mant.substr(0, static_cast<size_t>(point)) + "." +
              mant.substr(static_cast<size_t>(point));
      int_digits = point;
    }
    if (exp10 != 0 || (rng() & 1)) {
      text += (rng() & 1) ? 'e' : 'E';
      if (exp10 >= 0 && (rng() & 1)) text += '+';
      text += std::to_string(exp10);
    }
    // Value = 0.sig * 10^(int_digits - lead + exp10), first 18 digits only.
    int64_t scale = static_cast<int64_t>(int_digits) - lead + exp10;
    std::string kept = sig.substr(0, 18);
    char canonical[96];
    std::snprintf(canonical, sizeof canonical, "%s0.%se%lld", negative ? "-" : "",
                  kept.c_str(), static_cast<long long>(scale));
    Extended a = reference_extended(std::stoull(kept), scale - static_cast<int64_t>(kept.size()));
    if (ext_less(a, ext_pow2(-125)) || ext_less_equal(ext_pow2(126), a)) continue;
    // A single tie: the 40 bits below a single's 24 are exactly one half.
    if ((ext_encoding(a).significand & ((1ull << 40) - 1)) == (1ull << 39)) continue;
    float want = std::strtof(canonical, nullptr);

    text += ' ';
    attach(text.data(), text.size());
    float got = 0;
    bool ok = read_real_field(in(), &got);
    ++checked;
    if ((!ok || float_bits(got) != float_bits(want) || input_peek(in()) != ' ') &&
        ++failures <= 20) {
      ADD_FAILURE() << describe(text) << " (as " << canonical << "): got " << std::hexfloat
                    << got << ", want " << want << ", ok " << ok;
    }
  }
  EXPECT_GT(checked, 30000);
  EXPECT_EQ(failures, 0);
}

TEST(ReadRealField, ChainedFieldsStopAtFirstFailure) {
  static const char text[] = "1 2 x 3";
  attach(text, sizeof text - 1);
  float x = 0, y = 0, z = 7;
  EXPECT_FALSE(read_real_field(in(), &x) && read_real_field(in(), &y) && read_real_field(in(), &z));
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_EQ(z, 7.0f);
  EXPECT_EQ(input_peek(in()), 'x');
}

// --- Reading from a file descriptor ---------------------------------------

// Many blocks' worth of text through a pipe, written in uneven pieces, with
// CR LF line ends so that carriage returns fall on block edges somewhere.
TEST(TextInputFd, LargePipedInput) {
  std::string text;
  long expected_sum = 0;
  int count = 0;
  std::mt19937 rng(3);
  while (text.size() < 3000000) {
    int v = static_cast<int>(rng() % 20000) - 10000;
    text += std::to_string(v);
    text += (rng() % 5 == 0) ? "\r\n" : (rng() % 2 ? " " : "\r\r\t");
    expected_sum += v;
    ++count;
  }
  long expected_lines = 1;
  for (size_t i = 0; i + 1 < text.size(); ++i) expected_lines += text[i] == '\n';

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    size_t pos = 0, piece = 1;
    while (pos < text.size()) {
      size_t n = std::min(piece, text.size() - pos);
      ssize_t w = write(fds[1], text.data() + pos, n);
      if (w <= 0) break;
      pos += static_cast<size_t>(w);
      piece = piece * 7 % 100003 + 1;
    }
    close(fds[1]);
  });
  attach_fd(fds[0]);
  long sum = 0;
  int got = 0;
  int16_t v;
  while (read_int_field(in(), &v)) {
    sum += v;
    ++got;
  }
  int last = input_peek(in());
  long line = input_line(in());
  // Closing first lets the writer finish even if reading stopped early.
  close(fds[0]);
  writer.join();
  EXPECT_EQ(got, count);
  EXPECT_EQ(sum, expected_sum);
  EXPECT_EQ(last, kEnd);
  EXPECT_EQ(line, expected_lines);
}

// After the last field is read, the file offset is given back to just after
// it, so that whatever runs next on the same file starts there.
TEST(TextInputFd, ReleaseGivesBackReadAhead) {
  std::string text = "12\n34 tail";
  text += std::string(300000, 'z');
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  int fd = fileno(f);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  attach_fd(fd);
  int16_t a = 0, b = 0;
  ASSERT_TRUE(read_int_field(in(), &a) && read_int_field(in(), &b));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  input_release(in());
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 5);
  char rest[5] = {};
  ASSERT_EQ(read(fd, rest, 5), 5);
  EXPECT_EQ(std::string(rest, 5), " tail");
  std::fclose(f);
}

}  // namespace
