#include "os/scratch_region.h"

#include <sys/mman.h>

#include <cstring>

// Reserved address space is not a commitment where the system allows it:
// only what the run touches is ever resident.
#ifdef MAP_NORESERVE
constexpr int kReserveFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
#else
constexpr int kReserveFlags = MAP_PRIVATE | MAP_ANONYMOUS;
#endif

void scratch_open(ScratchRegion& region, size_t cap, RunEnd& end) {
  region.used = 0;
  region.cap = 0;
  region.base = nullptr;
  region.end = &end;  // kept for a later scratch_grow even when nothing is mapped
  if (cap == 0) return;
  void* base = mmap(nullptr, cap, PROT_READ | PROT_WRITE, kReserveFlags, -1, 0);
  if (base == MAP_FAILED) return;
  region.base = static_cast<char*>(base);
  region.cap = cap;
  // Into the run's list, so that a run ending early unmaps it.
  region.previous = nullptr;
  region.next = end.regions;
  if (end.regions != nullptr) end.regions->previous = &region;
  end.regions = &region;
}

void* scratch_take(ScratchRegion& region, size_t bytes) {
  size_t start = (region.used + 15) & ~static_cast<size_t>(15);
  if (region.base == nullptr || start > region.cap || bytes > region.cap - start) return nullptr;
  region.used = start + bytes;
  return region.base + start;
}

void scratch_release(ScratchRegion& region) {
  if (region.base != nullptr && region.used != 0) {
    // Only an economy: where the kernel keeps the pages, they stay.
    madvise(region.base, region.used, MADV_DONTNEED);
  }
  region.used = 0;
}

bool scratch_grow(ScratchRegion& region, size_t cap) {
  if (cap <= region.cap) return region.base != nullptr || cap == 0;
  if (region.base == nullptr) {
    if (region.end == nullptr) return false;  // never opened
    scratch_open(region, cap, *region.end);
    return region.base != nullptr;
  }
#ifdef WIREMESH_HAVE_MREMAP
  void* base = mremap(region.base, region.cap, cap, MREMAP_MAYMOVE);
  if (base == MAP_FAILED) return false;
#else
  void* base = mmap(nullptr, cap, PROT_READ | PROT_WRITE, kReserveFlags, -1, 0);
  if (base == MAP_FAILED) return false;
  std::memcpy(base, region.base, region.cap);
  munmap(region.base, region.cap);
#endif
  region.base = static_cast<char*>(base);
  region.cap = cap;
  region.used = 0;
  return true;
}

void scratch_large_pages(ScratchRegion& region) {
#ifdef MADV_HUGEPAGE
  if (region.base != nullptr) madvise(region.base, region.cap, MADV_HUGEPAGE);
#else
  (void)region;
#endif
}

void scratch_close(ScratchRegion& region) {
  if (region.base != nullptr) {
    munmap(region.base, region.cap);
    RunEnd& end = *region.end;
    if (region.previous != nullptr) {
      region.previous->next = region.next;
    } else {
      end.regions = region.next;
    }
    if (region.next != nullptr) region.next->previous = region.previous;
  }
  region.base = nullptr;
  region.cap = region.used = 0;
}

void scratch_close_all(RunEnd& end) {
  while (end.regions != nullptr) scratch_close(*end.regions);
}
