#ifndef WIREMESH_REPORT_FEED_POINTS_H_
#define WIREMESH_REPORT_FEED_POINTS_H_

#include <cstdint>

#include "input/text_input.h"
#include "report/program_options.h"

// Where each --feed point falls on the mesh, found segment by segment in
// single precision, as the solver reads the deck: at a node (within 0.001
// of a segment's length of one of its ends, the solver's own tolerance
// for joining ends) or inside a segment (within that distance of its
// axis), and what the segments there say about the source.

constexpr double kFeedTolerance = 1e-3;

struct FeedSegment {
  float a[3];
  float b[3];
  uint64_t index;     // from 0, in the order the deck writes the segments
  uint64_t wire;      // the wire copy's ordinal, the deck's tag
  int16_t wire_number;  // the report's, for a check's words
  uint64_t copy;      // a repeat record's copy, 0 for an explicit wire
  int span;           // from 1
  InputPlace place;   // the span's in the description; 0:0 when unknown
};

// What one feed has met so far.
struct FeedTally {
  int touches;              // segment ends at the point
  FeedSegment touching[2];  // the first two of them
  bool inside_found;
  FeedSegment inside;  // the first segment holding the point inside
};

struct FeedTallies {
  const FeedPoint* feeds;
  int count;
  bool ground;  // ends on z = 0 are joined to the ground
  FeedTally tally[kMaxFeeds];
};

void feed_tallies_start(FeedTallies& tallies, const FeedPoint* feeds, int count, bool ground);

// One segment of the mesh, each once.
void feed_tally_segment(FeedTallies& tallies, const FeedSegment& segment);

// True when the point is an end of the segment by the solver's tolerance.
bool feed_at_end(const double point[3], const float end[3], double length);
double segment_length(const FeedSegment& segment);

enum FeedVerdictKind {
  kFeedNowhere,    // at no node and on no segment: an error
  kFeedInside,     // inside a segment, which gets the source
  kFeedCentred,    // a node between two segments in line, of one length
  kFeedUnequal,    // a node between two segments in line, of two lengths
  kFeedBend,       // a node between two segments not in line
  kFeedFreeEnd,    // the end of one segment, joined to nothing
  kFeedGroundEnd,  // the end of one segment on the ground, which joins it
  kFeedJunction,   // a node of three or more segment ends
};

struct FeedVerdict {
  FeedVerdictKind kind;
  const FeedSegment* first;   // the segment that gets the source, or the first of two
  const FeedSegment* second;  // kFeedCentred, kFeedUnequal, kFeedBend: the other
  int touches;
};

FeedVerdict feed_verdict(const FeedTallies& tallies, int feed);

// The verdicts a check warns about (kFeedNowhere is an error).
inline bool feed_verdict_warns(FeedVerdictKind kind) {
  return kind == kFeedUnequal || kind == kFeedBend || kind == kFeedFreeEnd ||
         kind == kFeedJunction;
}

// Whether v goes on in u's direction, turning by under 0.001 rad.
bool feed_in_line(const double u[3], const double v[3]);

// The far end of a segment from the feed's node (the other end).
const float* feed_far_end(const FeedSegment& segment, const double point[3]);

#endif  // WIREMESH_REPORT_FEED_POINTS_H_
