#ifndef WIREMESH_NUMBER_GENERAL_TEXT_H_
#define WIREMESH_NUMBER_GENERAL_TEXT_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "number/digit_pairs.h"
#include "number/general_digits.h"

// The second stage of %G: the text of six digits and their exponent, and
// its length. Forced inline, as the link-time inliner's budget may leave it
// out of line: it runs for every coordinate of the report.

// Bytes write_general() stores: the text and scratch after it.
constexpr size_t kGeneralTextStore = 16;

namespace general_text_detail {

typedef unsigned __int128 U128;

inline U128 low_bytes(U128 text, int count) {
  return text & ((static_cast<U128>(1) << (8 * count)) - 1);
}

}  // namespace general_text_detail

// The layout of d's text, and with kText the text itself: the writer and
// the length counter are this one function, so that every choice of form
// and length is made in one place. (A layout handed from one function to
// another would be branched on twice per number.) The text is built in a
// 128-bit register and stored whole: kGeneralTextStore bytes at out are written,
// those past the length being scratch, which saves a branch on the length
// per number. Without kText, out is not used.
template <bool kText>
[[gnu::always_inline]] inline size_t general_text(bool negative, GeneralDigits d, char* out) {
  typedef general_text_detail::U128 U128;
  uint32_t digits = d.digits;
  int exponent = d.exponent;
  // Every digit pair indexes the table: six digits and a three-digit exponent.
  assert(digits >= 100000 && digits <= 999999 && exponent >= -999 && exponent <= 999);
  uint32_t high = digits / 10000;
  uint32_t rest = digits % 10000;
  uint32_t middle = rest / 100;
  uint32_t low = rest % 100;
  // The six digits, first in the low byte.
  uint64_t six = 0;
  int significant = 6;  // less the trailing zeros of the six digits
  if (kText) {
    six = pair_bits(high) | (pair_bits(middle) << 16) | (pair_bits(low) << 32);
    // From the pair values the text needs anyway (selects, not branches):
    // high is at least 10, so it has at most one.
    significant -= low != 0 ? (low % 10 == 0) : middle != 0 ? 2 + (middle % 10 == 0) : 4 + (high % 10 == 0);
  } else if (digits % 10 == 0) {
    // A length alone is cheaper from the last digit, which nine values in
    // ten end with a non-zero.
    for (uint32_t rest_digits = digits / 10; rest_digits % 10 == 0; rest_digits /= 10) significant--;
    significant--;
  }

  U128 text = 0;
  int length;
  if (exponent >= 0 && exponent < 6) {
    // Plain: the digits with a point after the whole part; when nothing
    // follows the point, the length stops before it.
    int whole = exponent + 1;
    if (kText) {
      uint64_t head = six & ((1ull << (8 * whole)) - 1);
      text = head | (static_cast<uint64_t>('.') << (8 * whole)) | ((six >> (8 * whole)) << (8 * whole + 8));
    }
    length = significant > whole ? significant + 1 : whole;
  } else if (exponent < 0 && exponent >= -4) {
    // "0." and -exponent - 1 zeros, then the digits.
    int lead = 1 - exponent;
    if (kText) {
      U128 zeros_text = 0x303030302E30ull;  // "0.0000"
      text = general_text_detail::low_bytes(zeros_text, lead) | (static_cast<U128>(six) << (8 * lead));
    }
    length = lead + significant;
  } else {
    // Exponent form: one digit, the point and the rest when there is a
    // rest, then "E", the sign and two or three digits.
    length = significant > 1 ? significant + 1 : 1;
    uint32_t magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
    int tail_length = magnitude >= 100 ? 5 : 4;
    if (kText) {
      uint64_t mantissa = (six & 0xff) | (static_cast<uint64_t>('.') << 8) | ((six >> 8) << 16);
      mantissa &= (1ull << (8 * length)) - 1;
      uint64_t tail = static_cast<uint64_t>('E') | (static_cast<uint64_t>(exponent < 0 ? '-' : '+') << 8);
      if (magnitude >= 100) {
        tail |= static_cast<uint64_t>('0' + magnitude / 100) << 16;
        magnitude %= 100;
      }
      tail |= pair_bits(magnitude) << (8 * (tail_length - 2));
      text = mantissa | (static_cast<U128>(tail) << (8 * length));
    }
    length += tail_length;
  }
  unsigned sign = negative;
  length += static_cast<int>(sign);
  if (kText) {
    // Signs are a coin toss too: shift by 0 or 8 bits rather than branch.
    text = (text << (8 * sign)) | static_cast<U128>(sign * '-');
    static_assert(sizeof text == kGeneralTextStore, "the text goes out in one store");
    memcpy(out, &text, sizeof text);
  }
  return static_cast<size_t>(length);
}

// The text of d; writes kGeneralTextStore bytes at out and returns the
// text's length.
[[gnu::always_inline]] inline size_t write_general(bool negative, GeneralDigits d, char* out) {
  return general_text<true>(negative, d, out);
}

// The length write_general() returns, without the text.
inline size_t general_text_length(bool negative, GeneralDigits d) {
  return general_text<false>(negative, d, nullptr);
}

// The text of a value without digits, padded to four bytes, and its length.
struct GeneralWordText {
  char text[4];
  size_t length;
};

inline GeneralWordText general_word_text(GeneralKind kind, bool negative) {
  switch (kind) {
    case kGeneralNan:
      return negative ? GeneralWordText{{'-', 'N', 'A', 'N'}, 4} : GeneralWordText{{'+', 'N', 'A', 'N'}, 4};
    case kGeneralInfinity:
      return negative ? GeneralWordText{{'-', 'I', 'N', 'F'}, 4} : GeneralWordText{{'+', 'I', 'N', 'F'}, 4};
    case kGeneralZero:
    case kGeneralNumber:
      break;
  }
  return GeneralWordText{{'0', 0, 0, 0}, 1};  // zero of either sign
}

#endif  // WIREMESH_NUMBER_GENERAL_TEXT_H_
