#include "number/shortest_single_text.h"

#include <cstdint>
#include <cstring>

#include "number/digit_pairs.h"
#include "number/shortest_single.h"

// The second stage for a float: the text of its shortest digits, in the
// fixed or the exponent form, whichever is shorter. The text is built in a
// 128-bit register, without loops over the digits: the eight digit places
// of the first stage's head are split into bytes by arithmetic on lanes of
// one 64-bit word, its tail is the ninth, and the leading and trailing
// zeros are counted from the zero bytes.

namespace {

typedef SingleTextWord U128;

// Sixteen ASCII zeros.
constexpr uint64_t kZeros8 = 0x3030303030303030ull;
constexpr U128 kZeros = static_cast<U128>(kZeros8) << 64 | kZeros8;

// Per byte count n: the mask of the low n bytes.
struct TextMasks {
  U128 low[17];
};

constexpr TextMasks make_text_masks() {
  TextMasks masks{};
  for (int n = 0; n <= 16; n++) {
    masks.low[n] = n == 16 ? ~static_cast<U128>(0) : (static_cast<U128>(1) << (8 * n)) - 1;
  }
  return masks;
}

constexpr TextMasks kTextMasks = make_text_masks();

// value < 10^8 as its eight decimal digits, one a byte (digit values 0 to
// 9, not ASCII), the first in the low byte. Two halves of four digits go
// in the two 32-bit lanes, each lane is split into hundreds and the rest
// in 16-bit lanes, and those into tens and units in bytes: x * 10486 >> 20
// is x / 100 for every x below 10^4 and x * 103 >> 10 is x / 10 for every
// x below 100 (both checked below), and no lane's product reaches the
// next lane.
inline uint64_t eight_digit_bytes(uint32_t value) {
  uint64_t merged = (value / 10000) | (static_cast<uint64_t>(value % 10000) << 32);
  uint64_t hundreds = ((merged * 10486) >> 20) & 0x0000007f0000007full;
  uint64_t pairs = ((merged - 100 * hundreds) << 16) | hundreds;
  uint64_t tens = ((pairs * 103) >> 10) & 0x000f000f000f000full;
  return tens | ((pairs - 10 * tens) << 8);
}

constexpr bool lane_divisions_hold() {
  for (uint64_t x = 0; x < 10000; x++) {
    if (((x * 10486) >> 20) != x / 100) return false;
  }
  for (uint64_t x = 0; x < 100; x++) {
    if (((x * 103) >> 10) != x / 10) return false;
  }
  return true;
}
static_assert(lane_divisions_hold(), "the lanes' divisions by 100 and by 10");

// digits with a point inserted after its first `whole` bytes (1 to 15;
// the top byte is lost), on the 64-bit halves: the point lands in the low
// one for every value below 10^7, so one branch spares the 128-bit masks.
inline U128 insert_point(U128 digits, int whole) {
  uint64_t low = static_cast<uint64_t>(digits);
  uint64_t high = static_cast<uint64_t>(digits >> 64);
  if (whole < 8) {
    uint64_t keep = (1ull << (8 * whole)) - 1;
    uint64_t new_low = (low & keep) | ((low & ~keep) << 8) | static_cast<uint64_t>('.') << (8 * whole);
    return static_cast<U128>((high << 8) | (low >> 56)) << 64 | new_low;
  }
  uint64_t keep = (1ull << (8 * (whole - 8))) - 1;
  uint64_t new_high = (high & keep) | ((high & ~keep) << 8) | static_cast<uint64_t>('.') << (8 * (whole - 8));
  return static_cast<U128>(new_high) << 64 | low;
}

}  // namespace

SingleTextWord shortest_single_word(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  unsigned sign = bits >> 31;
  U128 text;
  int length;
  if ((bits << 1) == 0) {
    text = '0';
    length = 1;
  } else {
    SingleDecimal decimal = shortest_single_digits(bits & ~(1u << 31));
    // The nine digit places of 10 head + tail, first lowest (head's
    // eight from its own number, which the first stage has before it
    // settles the tail), then shifted down past the leading zero places
    // (the low zero bytes).
    uint64_t head = eight_digit_bytes(decimal.head);
    int lead = head != 0 ? __builtin_ctzll(head) / 8 : 8;  // tail is then not 0
    // The trailing zero places: none when the tail is a non-zero digit,
    // otherwise it and the top zero bytes of head (which is not 0).
    // (A mask: the compiler makes a branch of a select, and half the tails
    // are 0.)
    int trail = (1 + __builtin_clzll(head | 1) / 8) & -static_cast<int>(decimal.tail == 0);
    int count = 9 - lead - trail;  // significant digits
    int exponent = 8 - lead + decimal.scale;  // of the first digit
    // The digits in ASCII with zeros after them (the trailing zeros of a
    // large value's fixed form among them).
    U128 digits = ((static_cast<U128>(decimal.tail) << 64 | head) >> (8 * lead)) | kZeros;
    // A float's exponent is -45 to 38: two digits.
    int exponent_form = count + (count > 1 ? 1 : 0) + 4;
    if (exponent >= 0) {
      // ddd.ddd, or ddd000 when no digit is left for after the point,
      // which then lies past the text's end.
      length = count - 1 <= exponent ? exponent + 1 : count + 1;
      if (length <= exponent_form) {
        text = insert_point(digits, exponent + 1);
        goto signed_text;
      }
    } else {
      // 0.000ddd: "0." and -exponent - 1 zeros.
      int lead = 1 - exponent;
      length = count + lead;
      if (length <= exponent_form) {
        text = digits << (8 * lead) | (static_cast<U128>(0x30303030302e30ull) & kTextMasks.low[lead]);
        goto signed_text;
      }
    }
    {
      // d.ddde-XX, the point only when digits follow it.
      int mantissa_length = count > 1 ? count + 1 : 1;
      U128 mantissa = insert_point(digits, 1) & kTextMasks.low[mantissa_length];
      uint32_t magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
      uint64_t tail = 'e' | static_cast<uint64_t>(exponent < 0 ? '-' : '+') << 8 |
                      pair_bits(magnitude) << 16;
      text = mantissa | static_cast<U128>(tail) << (8 * mantissa_length);
      length = mantissa_length + 4;
    }
  }
signed_text:
  // The text is at most 14 bytes before the sign, which is put in by a
  // shift of 0 or 8 bits of the two halves rather than a branch (signs are
  // a coin toss), and the length goes in the top byte.
  uint64_t low = static_cast<uint64_t>(text);
  uint64_t high = static_cast<uint64_t>(text >> 64);
  uint64_t negative = 0 - static_cast<uint64_t>(sign);
  unsigned shift = 8 * sign;
  high = ((high << shift) | ((low >> 56) & negative)) & 0x00ffffffffffffffull;
  low = (low << shift) | ('-' & negative);
  high |= static_cast<uint64_t>(static_cast<unsigned>(length) + sign) << 56;
  return static_cast<U128>(high) << 64 | low;
}

size_t format_shortest_single(float value, char* out) {
  SingleTextWord word = shortest_single_word(value);
  static_assert(sizeof word == kSingleShortestMax, "the text goes out in one store");
  memcpy(out, &word, sizeof word);
  return single_word_length(word);
}
