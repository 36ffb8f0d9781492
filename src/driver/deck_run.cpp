#include "driver/deck_run.h"

#include "driver/run.h"
#include "os/diagnostic.h"
#include "os/scratch_region.h"

// The text is read into a region that starts at this and doubles.
constexpr size_t kFirstTextRoom = size_t{1} << 16;

[[noreturn]] static void fail_too_large(RunEnd& end) {
  Line line;
  diagnostic_start(line);
  line_text(line, "the deck does not fit in memory");
  diagnostic_exit(end, line, kStatusRefused);
}

// The whole source into the region, one byte past it kept 0 so that a
// reader may stop at a NUL as well as at the size. The region's pages are
// the deck's: they are taken back when the run ends.
static void read_deck_text(Run& run, ScratchRegion& region, uint64_t* size) {
  scratch_open(region, kFirstTextRoom, run.end);
  if (region.base == nullptr) fail_too_large(run.end);
  size_t used = 0;
  for (;;) {
    if (region.cap - used < 2 && !scratch_grow(region, 2 * region.cap)) {
      fail_too_large(run.end);
    }
    size_t got = input_read_raw(run.input, region.base + used, region.cap - used - 1);
    if (got == 0) break;
    used += got;
  }
  region.base[used] = '\0';
  *size = used;
}

// Until the card reader is in, a deck is read and refused.
int deck_run(Run& run) {
  ScratchRegion text;
  uint64_t size = 0;
  read_deck_text(run, text, &size);
  scratch_close(text);
  Line line;
  diagnostic_start(line);
  line_text(line, "this wiremesh cannot read NEC-2 decks yet");
  diagnostic_write(run.end, line);
  return kStatusRefused;
}
