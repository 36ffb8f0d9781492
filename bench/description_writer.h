#ifndef WIREMESH_BENCH_DESCRIPTION_WRITER_H_
#define WIREMESH_BENCH_DESCRIPTION_WRITER_H_

// Buffered writing of generated descriptions. Numbers are formatted by hand:
// the generator should cost little next to the run being measured.

#include <stdio.h>

#include <string>
#include <vector>

struct DescriptionWriter {
  std::string path;
  FILE* file = nullptr;
  std::vector<char> buffer;
  long long bytes = 0;  // written so far
};

// Creates the file (or dies); close_description() must follow.
void open_description(DescriptionWriter& out, const std::string& path);
void close_description(DescriptionWriter& out);

void put_text(DescriptionWriter& out, const char* s, size_t n);
void put_text(DescriptionWriter& out, const char* s);
void put_char(DescriptionWriter& out, char c);
void put_int(DescriptionWriter& out, long long v);
// A value given in thousandths, written with three decimals ("-12.345").
void put_milli(DescriptionWriter& out, long long milli);
// n bytes that repeat pattern.
void put_repeated(DescriptionWriter& out, const std::string& pattern, long long n);

#endif  // WIREMESH_BENCH_DESCRIPTION_WRITER_H_
