// Every float's shortest text against strtof, the C library's reader,
// which the code under test does not call:
//
//   single_shortest_exhaustive [STRIDE [OFFSET]] [--edges]
//
// checks bit patterns OFFSET, OFFSET + STRIDE, OFFSET + 2 STRIDE, ...
// (every one of the 2^32 when STRIDE is 1, the default), infinities and
// NaNs left out (the exports refuse them), on all the machine's cores.
// --edges adds, in every binade, the 4096 patterns at either end of its
// significands: the powers of two, whose interval is lopsided, the
// smallest subnormals and the largest finite values among them. Each text must read back as
// the same bits, have at most 9 significant digits, and no decimal with
// one significant digit fewer may read back as them: the two of those
// nearest the value, rounded down and up, are tried, which rules out all
// shorter ones (any shorter decimal reading back would put one of those two
// between it and the value, inside the interval that reads back).
// Exits 0 when every pattern passes, 1 otherwise.

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "number/shortest_single_text.h"

namespace {

float from_bits(uint32_t bits) {
  float value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

uint32_t bits_of(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

bool reads_back(const char* text, uint32_t bits) { return bits_of(strtof(text, nullptr)) == bits; }

// The text's significant digits (no leading or trailing zeros) as an
// integer, their count, and the decimal exponent of the first, read from
// the text itself.
struct Significant {
  uint64_t digits;
  int count;
  int exponent;
};

bool significant_of(const char* text, Significant* out) {
  const char* p = text;
  if (*p == '-') p++;
  uint64_t digits = 0;
  int count = 0;
  int point = -1;     // digits before the point
  int position = 0;   // digits seen
  int first = -1;     // position of the first non-zero digit
  for (; (*p >= '0' && *p <= '9') || *p == '.'; p++) {
    if (*p == '.') {
      point = position;
      continue;
    }
    if (first < 0 && *p == '0') {
      position++;
      continue;
    }
    if (first < 0) first = position;
    if (count >= 18) return false;
    digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    count++;
    position++;
  }
  if (point < 0) point = position;
  int exponent = 0;
  if (*p == 'e') exponent = atoi(p + 1);
  if (first < 0) return false;
  while (digits % 10 == 0) {
    digits /= 10;
    count--;
  }
  *out = Significant{digits, count, point - 1 - first + exponent};
  return true;
}

std::atomic<uint64_t> failures{0};

void report(uint32_t bits, const char* text, const char* why) {
  if (failures.fetch_add(1) < 20) {
    fprintf(stderr, "0x%08" PRIx32 " (%.9g): \"%s\" %s\n", bits,
            static_cast<double>(from_bits(bits)), text, why);
  }
}

void check(uint32_t bits) {
  float value = from_bits(bits);
  char out[kSingleShortestMax + 1];
  size_t length = format_shortest_single(value, out);
  if (length == 0 || length > kSingleShortestLongest) {
    out[0] = '\0';
    return report(bits, out, "has a length out of range");
  }
  out[length] = '\0';
  if (!reads_back(out, bits)) return report(bits, out, "does not read back");
  if ((bits << 1) == 0) return;
  Significant s;
  if (!significant_of(out, &s)) return report(bits, out, "is not a decimal");
  if (s.count > 9) return report(bits, out, "has more than 9 significant digits");
  if (s.count == 1) return;
  // The digits without their last: the candidates a and a + 1 of one
  // digit fewer, as a e (exponent - count + 2).
  uint64_t a = s.digits / 10;
  int scale = s.exponent - s.count + 2;
  for (uint64_t candidate = a; candidate <= a + 1; candidate++) {
    if (candidate == 0) continue;
    char shorter[48];
    snprintf(shorter, sizeof shorter, "%s%" PRIu64 "e%d", (bits >> 31) != 0 ? "-" : "",
             candidate, scale);
    if (reads_back(shorter, bits)) return report(bits, out, "has a shorter decimal");
  }
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t stride = 1;
  uint64_t offset = 0;
  bool edges = false;
  int positional = 0;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--edges") == 0) {
      edges = true;
    } else if (positional++ == 0) {
      stride = strtoull(argv[i], nullptr, 10);
    } else {
      offset = strtoull(argv[i], nullptr, 10);
    }
  }
  if (stride == 0) stride = 1;
  offset %= stride;
  unsigned threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  std::atomic<uint64_t> next{0};
  std::atomic<uint64_t> checked{0};
  constexpr uint64_t kChunk = 1 << 16;
  constexpr uint64_t kEdge = 4096;
  constexpr uint64_t kBinade = 1 << 23;
  constexpr uint64_t kPatterns = 1ull << 32;
  // A chunk lies inside one binade: the first or the last of its chunks
  // holds that end's edge.
  static_assert(kBinade % kChunk == 0 && kEdge <= kChunk, "edges inside chunks");
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; t++) {
    pool.emplace_back([&] {
      uint64_t count = 0;
      for (;;) {
        uint64_t start = next.fetch_add(kChunk);
        if (start >= kPatterns) break;
        if ((((start >> 23) & 0xff) == 0xff)) continue;  // infinities and NaNs
        // The first pattern of the slice in the chunk.
        uint64_t i = start + (offset + stride - start % stride) % stride;
        for (; i < start + kChunk; i += stride, count++) check(static_cast<uint32_t>(i));
        if (!edges) continue;
        uint64_t in_binade = start % kBinade;
        uint64_t from = in_binade == 0 ? start : start + kChunk - kEdge;
        if (in_binade != 0 && in_binade != kBinade - kChunk) continue;
        for (i = from; i < from + kEdge; i++) {
          if (i % stride == offset) continue;  // checked above
          check(static_cast<uint32_t>(i));
          count++;
        }
      }
      checked.fetch_add(count);
    });
  }
  for (std::thread& thread : pool) thread.join();
  uint64_t failed = failures.load();
  printf("%" PRIu64 " patterns failed of %" PRIu64 " checked (stride %" PRIu64 ", offset %" PRIu64
         "%s, %u threads)\n",
         failed, checked.load(), stride, offset, edges ? ", edges" : "", threads);
  return failed == 0 && checked.load() > 0 ? 0 : 1;
}
