#include "description_writer.h"

#include <errno.h>
#include <string.h>

#include <algorithm>

#include "bench_files.h"

void open_description(DescriptionWriter& out, const std::string& path) {
  out.path = path;
  out.bytes = 0;
  out.file = fopen(path.c_str(), "wb");
  if (!out.file) die("cannot create " + path + ": " + strerror(errno));
  out.buffer.resize(1 << 22);
  setvbuf(out.file, out.buffer.data(), _IOFBF, out.buffer.size());
}

void close_description(DescriptionWriter& out) {
  if (!out.file) return;
  bool failed = ferror(out.file) != 0;
  if (fclose(out.file) != 0 || failed) die("write failed on " + out.path);
  out.file = nullptr;
}

void put_text(DescriptionWriter& out, const char* s, size_t n) {
  fwrite(s, 1, n, out.file);
  out.bytes += static_cast<long long>(n);
}

void put_text(DescriptionWriter& out, const char* s) { put_text(out, s, strlen(s)); }

void put_char(DescriptionWriter& out, char c) {
  putc(c, out.file);
  ++out.bytes;
}

void put_int(DescriptionWriter& out, long long v) {
  char tmp[24];
  char* end = tmp + sizeof tmp;
  char* p = end;
  unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (v < 0) *--p = '-';
  put_text(out, p, static_cast<size_t>(end - p));
}

void put_milli(DescriptionWriter& out, long long milli) {
  if (milli < 0) {
    put_char(out, '-');
    milli = -milli;
  }
  put_int(out, milli / 1000);
  char frac[4] = {'.', static_cast<char>('0' + milli / 100 % 10),
                  static_cast<char>('0' + milli / 10 % 10), static_cast<char>('0' + milli % 10)};
  put_text(out, frac, 4);
}

// Written in blocks of about 1 MiB, so that 100 MB costs a hundred writes.
void put_repeated(DescriptionWriter& out, const std::string& pattern, long long n) {
  std::vector<char> block;
  size_t copies = std::max<size_t>(1, (1u << 20) / pattern.size());
  block.reserve(copies * pattern.size());
  for (size_t i = 0; i < copies; ++i) block.insert(block.end(), pattern.begin(), pattern.end());
  while (n > 0) {
    size_t take = static_cast<size_t>(std::min<long long>(n, static_cast<long long>(block.size())));
    put_text(out, block.data(), take);
    n -= static_cast<long long>(take);
  }
}
