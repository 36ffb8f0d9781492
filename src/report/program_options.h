#ifndef WIREMESH_REPORT_PROGRAM_OPTIONS_H_
#define WIREMESH_REPORT_PROGRAM_OPTIONS_H_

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

#endif  // WIREMESH_REPORT_PROGRAM_OPTIONS_H_
