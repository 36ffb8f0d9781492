#ifndef WIREMESH_PLATFORM_SPOOL_FILE_H_
#define WIREMESH_PLATFORM_SPOOL_FILE_H_

#include <cstddef>

// Scratch files that hold report data until the description has been read.
// They have no name from the start (or lose it at once), so they vanish
// however the run ends. Written in large blocks, read back once.

constexpr size_t kSpoolBlock = 1 << 16;

struct Spool {
  int fd;
  size_t used;  // bytes waiting in block
  alignas(4096) char block[kSpoolBlock];
};

// Creates the file in $TMPDIR, or /tmp when that is unset or empty.
void spool_create(Spool* spool);
// Writes out what the block holds.
void spool_flush(Spool* spool);

// Room for length bytes (at most kSpoolBlock) at the end of the block; the
// caller fills it and then calls spool_commit with what it used. Lets the
// line formats build lines in place.
inline char* spool_reserve(Spool* spool, size_t length) {
  if (kSpoolBlock - spool->used < length) spool_flush(spool);
  return spool->block + spool->used;
}

inline void spool_commit(Spool* spool, size_t length) { spool->used += length; }

// Flushes and rewinds, ready to be read back from spool->fd.
void spool_rewind(Spool* spool);

// Copies the rewound spool to the output. When the output is a regular
// file, the spool's storage is given back to the file system as it goes:
// nothing reads a spool twice, and a large report then never holds two
// copies of itself in the page cache.
void spool_copy_out(Spool* spool);

void spool_close(Spool* spool);

// Caps the bytes all spools together may take; a run that needs more ends
// with kStatusOverLimit. Lets a fuzzer skip descriptions whose report would
// be gigabytes long; 0 removes the cap.
void spool_set_limit(unsigned long long bytes);

#endif  // WIREMESH_PLATFORM_SPOOL_FILE_H_
