// Where a segmentation finding is caused, and the value that would pass.
// A span of length L gets d = trunc(L / maximum) + 1 divisions, raised to
// the minimum and made even, so its segments are L / d: a span whose
// segments are too long wants an even D >= L / threshold, which a maximum
// of at most L / (D - 2) gives; one whose segments are too short wants an
// even D <= L / threshold, which a maximum above L / D gives, unless the
// minimum asks for more, when a minimum of at most D does.

#include "check/segment_cause.h"

#include <cmath>

#include "mesh/span_divisions.h"
#include "number/extended.h"
#include "record/stop_text.h"

void segment_causes_init(SegmentCauses& causes) {
  causes.copy = nullptr;
  for (int r = 0; r < kCauseRules; r++) {
    causes.at_maximum[r].open = false;
    causes.at_minimum[r].open = false;
    causes.at_spans[r].open = false;
  }
}

// The segments' length of span s cut into d, as the rules measure it.
static double segment_length(const SpanDivision& span, long d) {
  return ext_to_double(ext_div(span.length, ext_from_int64(d)));
}

static bool passes(double length, double threshold, bool too_long) {
  return too_long ? !(length > threshold) : !(length < threshold);
}

// The even division count nearest the threshold on the passing side: the
// fewest that pass a too-long span, the most that pass a too-short one
// (0 when even 2 are too short).
static long passing_divisions(const SpanDivision& span, double threshold, bool too_long) {
  double quotient = ext_to_double(span.length) / threshold;
  if (!(quotient < 4.0 * kMaxDivisions)) return too_long ? kMaxDivisions + 2 : kMaxDivisions;
  long d = 2 * static_cast<long>(quotient / 2);
  if (d < 2) d = 2;
  if (too_long) {
    while (d > 2 && passes(segment_length(span, d - 2), threshold, true)) d -= 2;
    while (!passes(segment_length(span, d), threshold, true)) d += 2;
    return d;
  }
  while (passes(segment_length(span, d + 2), threshold, false)) d += 2;
  while (d >= 2 && !passes(segment_length(span, d), threshold, false)) d -= 2;
  return d < 2 ? 0 : d;
}

// Whether a maximum typed as value passes the span from a to b, read and
// divided as a report run does it (the minimum left out: its cause is its
// own).
static bool maximum_passes(const float* a, const float* b, double value, double threshold,
                           bool too_long) {
  SpanDivision span = divide_span(a[0], a[1], a[2], b[0], b[1], b[2],
                                  static_cast<float>(value), 0);
  if (span.verdict != kSpanDivided) return false;
  return passes(segment_length(span, span.divisions), threshold, too_long);
}

// A value of three significant digits beyond bound on the passing side
// (at most it for a too-long span, above it for a too-short one), tried
// on the binding span until it passes there.
static double passing_maximum(const CauseGroup& group, double threshold, bool too_long) {
  double bound = group.bound;
  if (!(bound > 0) || !std::isfinite(bound)) return 0;
  double step = std::pow(10.0, std::floor(std::log10(bound)) - 2);
  double value = too_long ? std::floor(bound / step) * step : std::ceil(bound / step) * step;
  if (!too_long && !(value > bound)) value += step;
  for (int tries = 0; tries < 20; tries++) {
    if (value > 0 && maximum_passes(group.from, group.to, value, threshold, too_long)) {
      return value;
    }
    value += too_long ? -step : step;
  }
  return 0;
}

// Holds finding in group, keeping the bound that binds.
static void hold(CauseGroup& group, const Finding& finding, double bound, bool smaller,
                 const CopyView& copy, int s) {
  if (!group.open) {
    group.open = true;
    group.first = finding;
    group.bound = bound;
  } else {
    group.first.more++;
    if (!(smaller ? bound < group.bound : bound > group.bound)) return;
    group.bound = bound;
  }
  const VertexTable& table = *copy.table;
  group.from[0] = table.x[s - 1];
  group.from[1] = table.y[s - 1];
  group.from[2] = table.z[s - 1];
  group.to[0] = table.x[s];
  group.to[1] = table.y[s];
  group.to[2] = table.z[s];
}

bool note_at_cause(SegmentCauses& causes, const ReadingCheck& reading, const Finding& finding,
                   double threshold, bool too_long) {
  const CopyView& copy = *causes.copy;
  int s = finding.span;
  int r = finding.kind - kFindingRuleLong;
  const SpanDivision& span = copy.spans->span[s];
  long want = passing_divisions(span, threshold, too_long);
  if (want == 0 || want > kMaxDivisions || (too_long && want < 4)) {
    if (reading.repeat_record) return false;
    CauseGroup& group = causes.at_spans[r];
    if (group.open) {
      group.first.more++;
    } else {
      group.open = true;
      group.first = finding;
      group.first.cause = kCauseSpans;
    }
    return true;
  }
  const VertexTable& table = *copy.table;
  SpanDivision by_maximum = divide_span(table.x[s - 1], table.y[s - 1], table.z[s - 1],
                                        table.x[s], table.y[s], table.z[s], reading.maximum, 0);
  Finding held = finding;
  double length = ext_to_double(span.length);
  if (too_long) {
    // want >= 4: two divisions fail, or the span would pass.
    held.cause = kCauseMaximum;
    held.place = reading.maximum_place;
    held.cause_value = reading.maximum;
    hold(causes.at_maximum[r], held, length / static_cast<double>(want - 2), true, copy, s);
  } else if (by_maximum.divisions > want) {
    held.cause = kCauseMaximum;
    held.place = reading.maximum_place;
    held.cause_value = reading.maximum;
    hold(causes.at_maximum[r], held, length / static_cast<double>(want), false, copy, s);
  } else {
    held.cause = kCauseMinimum;
    held.place = reading.wire_minimum_place;
    held.cause_value = reading.wire_minimum;
    hold(causes.at_minimum[r], held, static_cast<double>(want), true, copy, s);
  }
  CauseGroup* groups = held.cause == kCauseMaximum ? causes.at_maximum : causes.at_minimum;
  groups[r].threshold = threshold;
  groups[r].too_long = too_long;
  return true;
}

static void close_cause(CauseGroup& group, FindingOut& said, bool maximum) {
  if (!group.open) return;
  group.open = false;
  Finding& f = group.first;
  f.pass = maximum ? passing_maximum(group, group.threshold, group.too_long) : group.bound;
  say_finding(said, f);
}

void close_span_causes(SegmentCauses& causes, FindingOut& said) {
  for (CauseGroup& group : causes.at_spans) {
    if (group.open) say_finding(said, group.first);
    group.open = false;
  }
}

void close_minimum_causes(SegmentCauses& causes, FindingOut& said) {
  for (CauseGroup& group : causes.at_minimum) close_cause(group, said, false);
}

void close_maximum_causes(SegmentCauses& causes, FindingOut& said) {
  for (CauseGroup& group : causes.at_maximum) close_cause(group, said, true);
}

// The count refused is trunc(L / maximum) + 1 raised to the minimum: a
// maximum above L / kMaxDivisions keeps the whole part below the limit,
// tried as it would be read; a minimum above the limit is its own cause.
bool refused_at_cause(const ReadingCheck& reading, const Stop& stop, Finding* cause) {
  if (stop.kind != kStopSpan || stop.division.verdict != kSpanTooManyDivisions) return false;
  *cause = make_finding(kFindingRuleLong, reading.maximum_place);
  Extended length = stop.division.length;
  if (stop_place(stop) == kAtMinimum) {
    cause->cause = kCauseMinimum;
    cause->place = reading.wire_minimum_place;
    cause->pass = kMaxDivisions;
    return true;
  }
  cause->cause = kCauseMaximum;
  double bound = ext_to_double(length) / kMaxDivisions;
  if (!(bound > 0) || !std::isfinite(bound)) return true;
  double step = std::pow(10.0, std::floor(std::log10(bound)) - 2);
  double value = std::ceil(bound / step) * step;
  for (int tries = 0; tries < 20; tries++, value += step) {
    Extended quotient = ext_div(length, ext_from_float(static_cast<float>(value)));
    if (value > bound && ext_to_int64(quotient) < kMaxDivisions) {
      cause->pass = value;
      cause->kind = kFindingRuleShort;  // "at least"
      return true;
    }
  }
  return true;
}
