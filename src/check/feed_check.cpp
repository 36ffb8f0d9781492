#include "check/feed_check.h"

#include <cstring>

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

static void name_wire(FindingWire& wire, int& span, const FeedSegment& segment) {
  wire.number = segment.wire_number;
  span = segment.span;
}

bool say_feed_findings(const FeedCheckSink& sink, FindingOut& said, InputPlace nowhere) {
  static const FindingKind kinds[] = {kFindingFeedNowhere, kFindingFeedNowhere,
                                      kFindingFeedNowhere, kFindingFeedUnequal,
                                      kFindingFeedBend,    kFindingFeedFreeEnd,
                                      kFindingFeedNowhere, kFindingFeedJunction};
  bool error = false;
  for (int f = 0; f < sink.tallies.count; f++) {
    FeedVerdict verdict = feed_verdict(sink.tallies, f);
    bool refused = verdict.kind == kFeedNowhere;
    if (!refused && !feed_verdict_warns(verdict.kind)) continue;
    Finding finding =
        make_finding(kinds[verdict.kind], refused ? nowhere : verdict.first->place);
    memcpy(finding.point, sink.tallies.feeds[f].point, sizeof finding.point);
    finding.number = verdict.touches;
    if (verdict.first != nullptr) {
      name_wire(finding.wire, finding.span, *verdict.first);
      finding.value = segment_length(*verdict.first);
    }
    if (verdict.second != nullptr) {
      name_wire(finding.other_wire, finding.other_span, *verdict.second);
      finding.other = segment_length(*verdict.second);
    }
    Line line;
    start_finding(said, line, finding.place, refused);
    render_finding(line, finding);
    end_finding(said, line);
    error = error || refused;
  }
  return error;
}
