// A model check's state, from its open to its close, and what it does as
// each copy is meshed: the copy's nodes kept for the geometry at the end
// (geometry_findings.cpp), and the segmentation rules, after the NEC-2
// user's guide, section II (modelling guidelines): segments between 0.001
// and 0.1 wavelength, at least 8 radii long for the thin-wire kernel (2
// for the extended one), a radius small beside the wavelength and no
// abrupt step in segment length. All segments of a span have one length,
// so each rule is said once for a span; a repeat record says each once
// for its copies. Without the radius and the wavelength none is judged:
// the copies' nodes are still kept for the geometry.

#include "check/model_check.h"

#include <cmath>

#include "number/extended.h"

static_assert(kFindingRuleStep - kFindingRuleLong == kRuleStep,
              "the rules' finding kinds follow SegmentationRule");

void model_check_open(ModelCheck& model, ModelLimits limits, RunEnd& end) {
  model.limits = limits;
  model.end = &end;
  geometry_store_open(model.store, end);
  model.neighbours = NeighbourSource{nullptr, nullptr};
  for (FindingGroup& held : model.held) held.open = false;
  segment_causes_init(model.causes);
  model.thick_said = false;
  model.last_count = 0;
  model.measured = false;
  model.junctions = model.free_ends = model.parts = 0;
}

void model_check_close(ModelCheck& model) { geometry_store_close(model.store); }

static void note_rule(ModelCheck& model, FindingOut& said, const ReadingCheck& reading,
                      SegmentationRule rule, int16_t wire, int span, double length,
                      double other) {
  const ModelLimits& limits = model.limits;
  Finding finding =
      make_finding(static_cast<FindingKind>(kFindingRuleLong + rule), span_place(reading, span));
  finding.wire.number = wire;
  finding.span = span;
  finding.value = length;
  finding.other = other;
  if (rule == kRuleLong || rule == kRuleShort) finding.ratio = length / limits.wavelength;
  if (rule == kRuleFat || rule == kRuleVeryFat) finding.ratio = length / limits.radius;
  static constexpr double kFactor[kRuleStep] = {kLongWavelengths, kShortWavelengths,
                                                 kThinRadii, kExtendedRadii};
  if (rule != kRuleStep) {
    double scale = rule == kRuleLong || rule == kRuleShort ? limits.wavelength : limits.radius;
    if (note_at_cause(model.causes, reading, finding, kFactor[rule] * scale, rule == kRuleLong)) {
      return;
    }
  }
  note_finding(said, model.held[rule], finding, reading.repeat_record);
}

// Whether the copy's vertices are the last copy's, and they kept for the
// next.
static bool same_vertices(ModelCheck& model, const CopyView& copy) {
  const VertexTable& table = *copy.table;
  bool same = copy.count == model.last_count;
  for (int v = 0; v < copy.count; v++) {
    float* last = model.last_vertices[v];
    same = same && last[0] == table.x[v] && last[1] == table.y[v] && last[2] == table.z[v];
    last[0] = table.x[v];
    last[1] = table.y[v];
    last[2] = table.z[v];
  }
  model.last_count = copy.count;
  return same;
}

void model_copy(ModelCheck& model, FindingOut& said, const ReadingCheck& reading,
                const CopyView& copy) {
  bool unmoved = same_vertices(model, copy) && reading.repeat_record;
  geometry_copy_end(model.store, copy.count, CopyKind{reading.repeat_record, unmoved},
                    copy.first_node, reading.vertex_places, reading.head_place);
  model.causes.copy = &copy;
  const ModelLimits& limits = model.limits;
  if (!segmentation_judged(limits)) return;
  if (!model.thick_said && limits.radius > 0 && limits.wavelength > 0 && copy.count > 1) {
    model.thick_said = true;
    double around = 2 * M_PI * limits.radius / limits.wavelength;
    if (around > kThickCircumference) {
      Finding finding = make_finding(kFindingThick, span_place(reading, 0));
      finding.value = limits.radius;
      finding.ratio = around;
      say_finding(said, finding);
    }
  }
  double previous = 0;
  for (int s = 1; s < copy.count; s++) {
    const SpanDivision& span = copy.spans->span[s];
    if (ext_is_zero(span.length)) {
      previous = 0;
      continue;  // said already, as a span of length 0
    }
    double length = ext_to_double(ext_div(span.length, ext_from_int64(span.divisions)));
    if (limits.wavelength > 0) {
      if (length > kLongWavelengths * limits.wavelength) {
        note_rule(model, said, reading, kRuleLong, copy.wire_number, s, length, 0);
      } else if (length < kShortWavelengths * limits.wavelength) {
        note_rule(model, said, reading, kRuleShort, copy.wire_number, s, length, 0);
      }
    }
    if (limits.radius > 0) {
      if (length < kExtendedRadii * limits.radius) {
        note_rule(model, said, reading, kRuleVeryFat, copy.wire_number, s, length, 0);
      } else if (length < kThinRadii * limits.radius) {
        note_rule(model, said, reading, kRuleFat, copy.wire_number, s, length, 0);
      }
    }
    if (previous > 0 && (length > kStepRatio * previous || previous > kStepRatio * length)) {
      note_rule(model, said, reading, kRuleStep, copy.wire_number, s, length, previous);
    }
    previous = length;
  }
}

void model_record_end(ModelCheck& model, FindingOut& said) {
  for (FindingGroup& held : model.held) close_group(said, held);
}
