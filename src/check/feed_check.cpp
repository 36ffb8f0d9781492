#include "check/feed_check.h"

#include <cstring>

#include "os/diagnostic.h"

void feed_check_open(FeedCheckSink& sink, const FeedPoint* feeds, int count, bool ground,
                     const SurveySink& survey, const ReadingCheck& reading) {
  feed_tallies_start(sink.tallies, feeds, count, ground);
  sink.survey = &survey;
  sink.reading = &reading;
  sink.has_last = false;
  sink.index = 0;
}

void sink_node(FeedCheckSink& sink, const WireCopy& copy, double x, double y, double z,
               int16_t) {
  if (sink.tallies.count == 0) return;
  // In single precision, as the nec format writes the nodes.
  float point[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  if (sink.has_last) {
    FeedSegment segment;
    memset(&segment, 0, sizeof segment);
    memcpy(segment.a, sink.last, sizeof segment.a);
    memcpy(segment.b, point, sizeof segment.b);
    segment.index = sink.index++;
    segment.wire = copy.ordinal;
    segment.wire_number = copy.wire_number;
    segment.span = sink.survey->span;
    segment.place = span_place(*sink.reading, segment.span);
    feed_tally_segment(sink.tallies, segment);
  }
  memcpy(sink.last, point, sizeof point);
  sink.has_last = true;
}

Finding make_feed_finding(const FeedVerdict& verdict, const double point[3], InputPlace place) {
  static const FindingKind kinds[] = {kFindingFeedNowhere, kFindingFeedNowhere,
                                      kFindingFeedNowhere, kFindingFeedUnequal,
                                      kFindingFeedBend,    kFindingFeedFreeEnd,
                                      kFindingFeedNowhere, kFindingFeedJunction};
  Finding f = make_finding(kinds[verdict.kind], place);
  memcpy(f.point, point, sizeof f.point);
  f.number = verdict.touches;
  const FeedSegment* segments[2] = {verdict.first, verdict.second};
  FindingWire* wires[2] = {&f.wire, &f.other_wire};
  int* spans[2] = {&f.span, &f.other_span};
  double* lengths[2] = {&f.value, &f.other};
  for (int i = 0; i < 2; i++) {
    if (segments[i] == nullptr) continue;
    wires[i]->number = segments[i]->wire_number;
    wires[i]->tag = static_cast<int32_t>(segments[i]->wire);
    *spans[i] = segments[i]->span;
    *lengths[i] = segment_length(*segments[i]);
  }
  return f;
}

bool say_feed_findings(const FeedCheckSink& sink, FindingOut& said, InputPlace nowhere) {
  // The summary is the report run's, which no feed stops: only the nec
  // run refuses a feed at nowhere, and the caller says so by the status.
  bool report_stops = said.any_error;
  bool error = false;
  for (int f = 0; f < sink.tallies.count; f++) {
    FeedVerdict verdict = feed_verdict(sink.tallies, f);
    bool refused = verdict.kind == kFeedNowhere;
    if (!refused && !feed_verdict_warns(verdict.kind)) continue;
    Finding finding = make_feed_finding(verdict, sink.tallies.feeds[f].point,
                                        refused ? nowhere : verdict.first->place);
    Line line;
    start_finding(said, line, finding.place, refused);
    render_finding(line, finding);
    end_finding(said, line);
    error = error || refused;
  }
  said.any_error = report_stops;
  return error;
}

void say_feed_warning(RunEnd& end, const FeedVerdict& verdict, const double point[3],
                      uint64_t segment, uint64_t other_segment) {
  Finding f = make_feed_finding(verdict, point, InputPlace{0, 0});
  f.wire.deck = true;
  f.other_wire.deck = true;
  f.wire.first_segment = f.wire.last_segment = segment;
  f.other_wire.first_segment = f.other_wire.last_segment = other_segment;
  Line line;
  diagnostic_start(line);
  line_text(line, "warning: ");
  render_finding(line, f);
  diagnostic_write(end, line);
}
