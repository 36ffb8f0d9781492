#ifndef WIREMESH_CHECK_GEOMETRY_FINDING_H_
#define WIREMESH_CHECK_GEOMETRY_FINDING_H_

#include <cstddef>
#include <cstdint>

#include "check/geometry_store.h"

struct FindingOut;

// What the geometric search finds, kept until the end of the search so
// that the findings can be said in the order of the description and
// grouped (geometry_text.cpp), whatever order the search met them in.

enum GeometryKind : uint8_t {
  kNearMiss,
  kOneSided,
  kOnSegment,
  kCrossing,
  kOverlap,
  kDuplicate,
  kSurface,
  kJunctionStep,
};

struct GeometryFinding {
  uint32_t place;   // the group it is said in: its wire's place
  uint32_t wire;    // index of the wire it is said at
  uint32_t node;    // its own node (an end) or segment (its first node)
  uint32_t other;   // the other wire's node or segment
  uint8_t kind;
  uint8_t end;      // 0 or 1 for an end's finding
  uint32_t count;   // the findings of its group it stands for (geometry_finding_list.h)
  double value;     // a distance, or a length
};

// Sorts the findings by where they are said and says them, one a group
// (a span of an explicit wire, an end, or a repeat record) with how many
// more there are.
void say_geometry_findings(FindingOut& said, const GeometryStore& store,
                           GeometryFinding* findings, size_t count);

#endif  // WIREMESH_CHECK_GEOMETRY_FINDING_H_
