// A deck's summary: what its cards make, the frequencies it runs at, its
// segments measured in wavelengths and radii, and the model's junctions,
// free ends and connected parts.

#include <algorithm>

#include "check/deck_check_state.h"
#include "deck/deck_geometry.h"

static void summary_line(Line& line) {
  line_start(line, kLineMax);
  line_text(line, "summary: ");
}

// The distinct tags, 0 (no tag) among them when a wire has it.
static unsigned long long count_tags(DeckCheck& check) {
  ScratchRegion region;
  scratch_open(region, 0, *check.setup.end);
  unsigned long long tags = 0;
  if (check.wire_count > 0 && scratch_grow(region, check.wire_count * sizeof(int32_t))) {
    int32_t* tag = reinterpret_cast<int32_t*>(region.base);
    for (uint64_t w = 0; w < check.wire_count; w++) tag[w] = check.wires[w].wire.tag;
    std::sort(tag, tag + check.wire_count);
    for (uint64_t w = 0; w < check.wire_count; w++) {
      if (w == 0 || tag[w] != tag[w - 1]) tags++;
    }
  }
  scratch_close(region);
  return tags;
}

void deck_summary(DeckCheck& check) {
  const Deck& deck = *check.deck;
  const DeckSettings& s = check.settings;
  long patches = deck_patches(deck);
  Line line;
  summary_line(line);
  put_count(line, static_cast<unsigned long long>(deck.card_count), "card", "cards");
  line_text(line, ", ");
  put_count(line, check.wire_count, "wire", "wires");
  line_text(line, ", ");
  put_count(line, check.segments, "segment", "segments");
  line_text(line, ", ");
  put_count(line, static_cast<unsigned long long>(patches), "patch", "patches");
  line_text(line, ", ");
  put_count(line, count_tags(check), "tag", "tags");
  line_text(line, ", ");
  put_count(line, static_cast<unsigned long long>(s.sources), "source", "sources");
  line_text(line, ", ");
  put_count(line, static_cast<unsigned long long>(s.loads), "load", "loads");
  line_text(line, ", ");
  put_count(line, static_cast<unsigned long long>(s.networks), "network", "networks");
  end_finding(check.said, line);

  summary_line(line);
  if (check.setup.limits.wavelength > 0) {
    line_text(line, "wavelength ");
    put_real(line, check.wave_short);
    line_text(line, " as given");
  } else if (s.frequencies == 0) {
    line_text(line, "no FR card: the solver's 299.8 MHz, wavelength ");
    put_real(line, check.wave_short);
  } else if (s.low_mhz == s.high_mhz) {
    line_text(line, "frequency ");
    put_real(line, s.low_mhz);
    line_text(line, " MHz, wavelength ");
    put_real(line, check.wave_short);
  } else {
    line_text(line, "frequencies ");
    put_real(line, s.low_mhz);
    line_text(line, " to ");
    put_real(line, s.high_mhz);
    line_text(line, " MHz (");
    put_count(line, static_cast<unsigned long long>(s.frequencies), "frequency",
              "frequencies");
    line_text(line, "), wavelengths ");
    put_real(line, check.wave_long);
    line_text(line, " to ");
    put_real(line, check.wave_short);
  }
  line_text(line, s.extended ? "; extended thin-wire kernel" : "; thin-wire kernel");
  if (!s.ground) {
    line_text(line, "; free space");
  } else {
    line_text(line, s.ground_flag == 1 ? "; over ground (GE 1: ends on it connected)"
                                       : "; over ground (ends on it left free)");
  }
  end_finding(check.said, line);

  summary_line(line);
  if (check.segments == 0) {
    line_text(line, "segments: none");
  } else {
    line_text(line, "segment length ");
    put_real(line, check.shortest / check.wave_long);
    line_text(line, " to ");
    put_real(line, check.longest / check.wave_short);
    line_text(line, " wavelength");
    if (check.fattest_ratio > 0) {
      line_text(line, ", ");
      put_real(line, check.fattest_ratio);
      line_text(line, " to ");
      put_real(line, check.thinnest_ratio);
      line_text(line, " radii");
    }
  }
  end_finding(check.said, line);

  summary_line(line);
  if (!check.measured) {
    line_text(line, "model: geometry not checked");
  } else {
    line_text(line, "model: ");
    put_count(line, check.junctions, "junction", "junctions");
    line_text(line, ", ");
    put_count(line, check.free_ends, "free end", "free ends");
    if (check.grounded_ends > 0) {
      line_text(line, ", ");
      put_count(line, check.grounded_ends, "end on the ground", "ends on the ground");
    }
    line_text(line, ", ");
    put_count(line, check.parts, "connected part", "connected parts");
  }
  end_finding(check.said, line);
}
