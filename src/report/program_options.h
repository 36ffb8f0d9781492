#ifndef WIREMESH_REPORT_PROGRAM_OPTIONS_H_
#define WIREMESH_REPORT_PROGRAM_OPTIONS_H_

#include <cstdint>

#include "os/process.h"

// What the command line asks of a solver's run beyond the geometry: the
// feeds, the frequencies and the ground. The nec format writes them as
// program cards; a check judges the feeds against the mesh.

// A fixed table: the command line refuses more.
constexpr int kMaxFeeds = 64;

// A voltage source at a point, which must be a node or lie on a segment.
struct FeedPoint {
  double point[3];
  const char* text;  // the option's argument as given, for messages; null: the numbers
};

// FR: steps frequencies from start to stop in MHz, evenly; steps 0: none
// given, 1: start alone (stop is start).
struct FrequencySweep {
  double start;
  double stop;
  int steps;
};

enum GroundKind {
  kGroundNone,
  kGroundPerfect,  // GE 1 and GN 1
  kGroundReal,     // GE 1 and a Sommerfeld ground of the permittivity and conductivity
};

struct Ground {
  GroundKind kind;
  double permittivity;  // relative
  double conductivity;  // S/m
};

struct FeedVerdict;  // report/feed_points.h

// How a nec run says a feed the solver may model poorly: in the check's
// words (check/feed_check.h), handed down by the driver so that the
// formats need not know the check. segment and other_segment are the
// deck's numbers of the segments the source sits on.
typedef void (*FeedWarning)(RunEnd& end, const FeedVerdict& verdict, const double point[3],
                            uint64_t segment, uint64_t other_segment);

// The solver's run a nec format is asked for, as the command line gives it.
struct ProgramRequest {
  const FeedPoint* feeds;  // feed_count of them, in their order
  int feed_count;
  FrequencySweep frequency;
  Ground ground;
  bool strict;       // a feed warned about refuses the run
  FeedWarning warn;  // null: warnings go unsaid
};

// Whether it asks for program cards at all: without them the deck ends at
// GE 0, as it always has.
inline bool program_asked(const ProgramRequest& program) {
  return program.feed_count > 0 || program.frequency.steps > 0 ||
         program.ground.kind != kGroundNone;
}

#endif  // WIREMESH_REPORT_PROGRAM_OPTIONS_H_
