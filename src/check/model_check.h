#ifndef WIREMESH_CHECK_MODEL_CHECK_H_
#define WIREMESH_CHECK_MODEL_CHECK_H_

#include <cstdint>

#include "check/geometry_store.h"
#include "check/neighbour_source.h"
#include "record/record_state.h"

struct CheckObserver;

// A model check: --check given the wires' radius, a frequency or a
// wavelength judges the mesh as a moment-method solver will see it: the
// segmentation rules as each copy is meshed (segmentation_rules.cpp), and
// at the end the geometry of all copies together (geometry_findings.cpp).
// A plain --check has none of it.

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

// A repeat record's finding of one rule: said once, for its first copy,
// with how many more spans of its copies break it.
struct HeldRule {
  bool held;
  int16_t wire;
  int span;
  double length;
  double other;  // kRuleStep: the previous span's segment length
  unsigned long long more;
};

struct ModelCheck {
  ModelLimits limits;
  RunEnd* end;  // the run whose working memory the model takes
  GeometryStore store;
  NeighbourSource neighbours;  // find null: the spatial index
  HeldRule held[kRuleCount];
  bool thick_said;  // the radius against the wavelength, said once
  // What geometry_findings found, for the summary.
  bool measured;
  unsigned long long junctions;
  unsigned long long free_ends;
  unsigned long long parts;
};

void model_check_open(ModelCheck& model, ModelLimits limits, RunEnd& end);
void model_check_close(ModelCheck& model);

// segmentation_rules.cpp: after each copy, and at each record's end.
void model_observe_copy(CheckObserver& check, const CopyView& copy);
void model_record_end(CheckObserver& check);

// geometry_findings.cpp: the geometric findings of the whole model, then
// (after the summary) its junctions, free ends and connected parts.
void model_finish(CheckObserver& check);
void model_summary(CheckObserver& check);

#endif  // WIREMESH_CHECK_MODEL_CHECK_H_
