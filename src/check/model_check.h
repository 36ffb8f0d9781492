#ifndef WIREMESH_CHECK_MODEL_CHECK_H_
#define WIREMESH_CHECK_MODEL_CHECK_H_

#include <cstdint>

#include "check/finding.h"
#include "check/finding_line.h"
#include "check/geometry_store.h"
#include "check/neighbour_source.h"
#include "check/reading_findings.h"
#include "check/segment_cause.h"
#include "mesh/vertex_table.h"
#include "record/record_state.h"

struct CheckObserver;

// A model check: every --check judges the mesh as a moment-method solver
// will see it. The geometry of all copies together, at the end
// (geometry_findings.cpp), needs no option: its tolerances are fractions
// of the segments' own lengths. The wires' radius and a frequency or a
// wavelength add the segmentation rules, judged as each copy is meshed
// (model_check.cpp), and the surfaces.

struct ModelLimits {
  double radius;      // 0: not given
  double wavelength;  // in the description's unit; 0: not given
};

enum SegmentationRule {
  kRuleLong,        // longer than 0.1 wavelength
  kRuleShort,       // shorter than 0.001 wavelength
  kRuleFat,         // length under 8 radii
  kRuleVeryFat,     // length under 2 radii
  kRuleStep,        // adjacent spans' segments change by more than kStepRatio
  kRuleCount
};

constexpr double kLongWavelengths = 0.1;
constexpr double kShortWavelengths = 0.001;
constexpr double kThinRadii = 8;
constexpr double kExtendedRadii = 2;
constexpr double kStepRatio = 5;
constexpr double kThickCircumference = 0.1;  // 2 pi R / wavelength

struct ModelCheck {
  ModelLimits limits;
  RunEnd* end;  // the run whose working memory the model takes
  GeometryStore store;
  NeighbourSource neighbours;  // find null: the spatial index
  FindingGroup held[kRuleCount];  // a repeat record's findings of each rule
  SegmentCauses causes;           // the rules' findings held at their cause
  bool thick_said;  // the radius against the wavelength, said once
  // The last copy's vertices: a repeat copy with the same ones lies where
  // the wire it repeats lies (its offset is 0, or nothing in single
  // precision), which its duplicate finding says.
  float last_vertices[kMaxVertices][3];
  int last_count;
  // What geometry_findings found, for the summary.
  bool measured;
  unsigned long long junctions;
  unsigned long long free_ends;
  unsigned long long parts;
};

void model_check_open(ModelCheck& model, ModelLimits limits, RunEnd& end);
void model_check_close(ModelCheck& model);

// After each copy: its nodes kept, and the segmentation rules; at each
// record's end, a repeat record's findings of them.
void model_copy(ModelCheck& model, FindingOut& said, const ReadingCheck& reading,
                const CopyView& copy);
void model_record_end(ModelCheck& model, FindingOut& said);

// geometry_findings.cpp: the geometric findings of the whole model, then
// (after the summary) its junctions, free ends and connected parts.
void model_finish(CheckObserver& check);
// The search over a store, a description's or a deck's, and its findings
// said (grouped at the places the store keeps); false when it was skipped,
// which is said at place. steps: the junction step is judged, a
// segmentation rule. It leaves the joints made for count_joints.
bool search_geometry(FindingOut& said, GeometryStore& store, double radius, bool steps,
                     const NeighbourSource& neighbours, RunEnd& end, InputPlace place);
// The same search with no radius and its findings dropped: only the
// joints, as the check makes them, for --join. False when the store
// stopped or the search had no memory.
bool join_geometry(GeometryStore& store, RunEnd& end);
// The summary's model lines: the joints' counts, the rules that ran and
// the segments' range against the radius and the wavelength.
void model_summary(CheckObserver& check);

// Whether the segmentation rules run: the radius or the wavelength given.
inline bool segmentation_judged(const ModelLimits& limits) {
  return limits.radius > 0 || limits.wavelength > 0;
}

#endif  // WIREMESH_CHECK_MODEL_CHECK_H_
