#ifndef WIREMESH_OS_SCRATCH_REGION_H_
#define WIREMESH_OS_SCRATCH_REGION_H_

#include <cstddef>

#include "os/process.h"

// Working memory taken from the kernel, not from malloc: one anonymous
// mapping reserved up to a stated cap, whose pages exist only once they
// are touched. A region that cannot grow says so (a null pointer); the
// caller decides what to skip. Closed by scratch_close, or with the
// process.
struct ScratchRegion {
  char* base;   // null when nothing could be reserved
  size_t cap;   // bytes reserved
  size_t used;  // bytes handed out
  // The run's other open regions: a run that ends early unmaps them all.
  RunEnd* end;
  ScratchRegion* next;
  ScratchRegion* previous;
};

// Reserves cap bytes of address space (none of it resident yet), as
// working memory of the run that end ends.
void scratch_open(ScratchRegion& region, size_t cap, RunEnd& end);
// The next bytes of the region, aligned to 16; null past the cap.
void* scratch_take(ScratchRegion& region, size_t bytes);
// Makes the region at least cap bytes, its contents kept and the bytes
// past them zero, by moving its pages where the system can (mremap) rather
// than copying them, so it may move and pointers into it are taken again;
// a region opened empty is mapped now. scratch_take then hands out from
// its start again. False, and the region as it was, when the kernel
// refuses.
bool scratch_grow(ScratchRegion& region, size_t cap);
void scratch_close(ScratchRegion& region);
// Asks for the region in large pages where the system has them, for
// memory read at random, whose every access would otherwise miss the
// address cache. Only an economy.
void scratch_large_pages(ScratchRegion& region);
// Closes every region of the run still open (end_run does).
void scratch_close_all(RunEnd& end);
// Hands the region's pages back to the kernel and starts it over, empty;
// its address space stays reserved.
void scratch_release(ScratchRegion& region);

#endif  // WIREMESH_OS_SCRATCH_REGION_H_
