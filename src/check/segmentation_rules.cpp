// A model check's segmentation rules, after the NEC-2 user's guide,
// section II (modelling guidelines): segments between 0.001 and 0.1
// wavelength, at least 8 radii long for the thin-wire kernel (2 for the
// extended one), a radius small beside the wavelength and no abrupt step
// in segment length. All segments of a span have one length, so each rule
// is said once for a span; a repeat record says each once for its copies.

#include <cmath>

#include "check/check_observer.h"
#include "check/finding_line.h"
#include "check/model_check.h"
#include "number/extended.h"

void model_check_open(ModelCheck& model, ModelLimits limits, RunEnd& end) {
  model.limits = limits;
  model.end = &end;
  geometry_store_open(model.store, end);
  model.neighbours = NeighbourSource{nullptr, nullptr};
  for (HeldRule& held : model.held) held.held = false;
  model.thick_said = false;
  model.measured = false;
  model.junctions = model.free_ends = model.parts = 0;
}

void model_check_close(ModelCheck& model) { geometry_store_close(model.store); }

static void say_rule(CheckObserver& check, SegmentationRule rule, const HeldRule& held,
                     InputPlace place) {
  const ModelLimits& limits = check.model->limits;
  Line line;
  start_span_finding(check, line, place, held.span, held.wire);
  line_text(line, "segments of ");
  put_real(line, held.length);
  switch (rule) {
    case kRuleLong:
    case kRuleShort:
      line_text(line, " are ");
      put_real(line, held.length / limits.wavelength);
      line_text(line, rule == kRuleLong
                          ? " wavelength, expected at most 0.1: too coarse for the solver's "
                            "current, which it takes at each segment's centre"
                          : " wavelength, expected at least 0.001: the solver's current "
                            "expansion loses its accuracy on segments this short");
      break;
    case kRuleFat:
    case kRuleVeryFat:
      line_text(line, " are ");
      put_real(line, held.length / limits.radius);
      line_text(line, rule == kRuleFat
                          ? " radii long, expected at least 8: the thin-wire kernel loses its "
                            "accuracy (the extended kernel holds down to 2)"
                          : " radii long, expected at least 2: too fat for either kernel, "
                            "even the extended thin-wire kernel");
      break;
    case kRuleStep:
      line_text(line, " follow segments of ");
      put_real(line, held.other);
      line_text(line, " in the span before, a step of more than 5 times: the solver "
                      "wants segment lengths to change gradually");
      break;
    case kRuleCount:
      break;
  }
  if (held.more != 0) {
    line_text(line, "; so do ");
    put_count(line, held.more, "more span", "more spans");
    line_text(line, " of the copies of this record");
  }
  end_finding(check, line);
}

static void note_rule(CheckObserver& check, SegmentationRule rule, int16_t wire, int span,
                      double length, double other) {
  HeldRule& held = check.model->held[rule];
  if (held.held) {
    held.more++;
    return;
  }
  held = HeldRule{true, wire, span, length, other, 0};
  if (!check.repeat_record) {
    say_rule(check, rule, held, check.vertex_places[span]);
    held.held = false;
  }
}

static void say_thick(CheckObserver& check, InputPlace place) {
  const ModelLimits& limits = check.model->limits;
  Line line;
  start_finding(check, line, place, false);
  line_text(line, "the radius ");
  put_real(line, limits.radius);
  line_text(line, " is ");
  put_real(line, 2 * M_PI * limits.radius / limits.wavelength);
  line_text(line, " wavelength around, expected at most 0.1: the thin-wire kernel wants "
                  "wires much thinner than the wavelength");
  end_finding(check, line);
}

void model_observe_copy(CheckObserver& check, const CopyView& copy) {
  ModelCheck& model = *check.model;
  geometry_copy_end(model.store, copy.count, check.repeat_record, check.vertex_places,
                    check.head_place);
  const ModelLimits& limits = model.limits;
  if (!model.thick_said && limits.radius > 0 && limits.wavelength > 0 && copy.count > 1) {
    model.thick_said = true;
    if (2 * M_PI * limits.radius / limits.wavelength > kThickCircumference) {
      say_thick(check, check.repeat_record ? check.head_place : check.vertex_places[0]);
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
        note_rule(check, kRuleLong, copy.wire_number, s, length, 0);
      } else if (length < kShortWavelengths * limits.wavelength) {
        note_rule(check, kRuleShort, copy.wire_number, s, length, 0);
      }
    }
    if (limits.radius > 0) {
      if (length < kExtendedRadii * limits.radius) {
        note_rule(check, kRuleVeryFat, copy.wire_number, s, length, 0);
      } else if (length < kThinRadii * limits.radius) {
        note_rule(check, kRuleFat, copy.wire_number, s, length, 0);
      }
    }
    if (previous > 0 && (length > kStepRatio * previous || previous > kStepRatio * length)) {
      note_rule(check, kRuleStep, copy.wire_number, s, length, previous);
    }
    previous = length;
  }
}

void model_record_end(CheckObserver& check) {
  for (int rule = 0; rule < kRuleCount; rule++) {
    HeldRule& held = check.model->held[rule];
    if (held.held) say_rule(check, static_cast<SegmentationRule>(rule), held, check.head_place);
    held.held = false;
  }
}
