#ifndef WIREMESH_CHECK_FEED_CHECK_H_
#define WIREMESH_CHECK_FEED_CHECK_H_

#include <cstdint>

#include "check/finding_line.h"
#include "check/reading_findings.h"
#include "check/survey_sink.h"
#include "report/feed_points.h"
#include "report/sink.h"

// --check with --feed: a sink beside the check's survey that follows each
// feed point over the segments (report/feed_points.h), and at the end the
// findings a nec run of the same options would warn about or refuse.

struct FeedCheckSink {
  FeedTallies tallies;
  const SurveySink* survey;     // its span is the one being meshed
  const ReadingCheck* reading;  // the spans' places
  float last[3];
  bool has_last;
  uint64_t index;
};

void feed_check_open(FeedCheckSink& sink, const FeedPoint* feeds, int count, bool ground,
                     const SurveySink& survey, const ReadingCheck& reading);

inline void sink_wire_start(FeedCheckSink& sink, const WireCopy&) { sink.has_last = false; }
void sink_node(FeedCheckSink& sink, const WireCopy& copy, double x, double y, double z,
               int16_t number);
inline void sink_wire_end(FeedCheckSink&, const WireCopy&) {}
inline void sink_finish(FeedCheckSink&, const MeshCounts&) {}
inline void sink_close(FeedCheckSink&) {}

// The finding of a feed's verdict (a nec run says it too), at place.
Finding make_feed_finding(const FeedVerdict& verdict, const double point[3], InputPlace place);

// A nec run's warning of a feed the solver may model poorly, on standard
// error in the check's words, naming the deck's segments (the nec format
// is handed it as its FeedWarning).
void say_feed_warning(RunEnd& end, const FeedVerdict& verdict, const double point[3],
                      uint64_t segment, uint64_t other_segment);

// The findings, in the feeds' order; a feed at no node and on no segment is
// an error at nowhere, which is the header's place. True when there was one,
// which the summary does not count: the report run goes on.
bool say_feed_findings(const FeedCheckSink& sink, FindingOut& said, InputPlace nowhere);

#endif  // WIREMESH_CHECK_FEED_CHECK_H_
