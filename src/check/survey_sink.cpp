#include "check/survey_sink.h"

#include <cmath>
#include <cstring>

#include "number/general_format.h"

void survey_sink_open(SurveySink& sink, const SinkSetup& setup, const WireSpans& spans,
                      bool measures) {
  sink.measures = measures;
  sink.text = kNodeTextReport;
  sink.format_name = "report";
  sink.spans = &spans;
  sink.geometry = nullptr;
  for (AxisLength& axis : sink.axes) axis = AxisLength{0, 0};
  create_counting_spool_pair(sink.spools, *setup.end, *setup.cap);
}

void sink_wire_start(SurveySink& sink, const WireCopy& copy) {
  if (sink.geometry) geometry_copy_start(*sink.geometry, copy.wire_number);
  sink.offset = 0;
  sink.span = 0;
  sink.left_in_span = 0;
  for (int axis = 0; axis < 3; axis++) {
    sink.survey.low[axis] = HUGE_VAL;
    sink.survey.high[axis] = -HUGE_VAL;
  }
}

// Whether two coordinates print alike in a node line. Their texts can
// match only if they differ by at most one unit in the sixth significant
// digit, 10^-5 of the larger with a margin, so most pairs are told apart
// without formatting either.
static bool print_alike(double a, double b) {
  if (a == b && std::signbit(a) == std::signbit(b)) return true;
  // With a not-a-number the test below fails whichever is taken as the
  // larger, so a plain select serves (fmax is a library call).
  double larger = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
  if (std::fabs(a - b) > 2e-5 * larger) return false;
  char text_a[kGeneralMax];
  char text_b[kGeneralMax];
  size_t length = format_general(a, text_a);
  return length == format_general(b, text_b) && memcmp(text_a, text_b, length) == 0;
}

// The same in a format that writes the shortest text of the
// single-precision value: the texts match when the values do.
static bool single_alike(double a, double b) {
  float fa = static_cast<float>(a);
  float fb = static_cast<float>(b);
  return fa == fb && std::signbit(fa) == std::signbit(fb);
}

static bool write_alike(NodeText text, double a, double b) {
  if (text == kNodeTextSingle) return single_alike(a, b);
  if (text == kNodeTextNone) return false;
  return print_alike(a, b);
}

void sink_node(SurveySink& sink, const WireCopy& copy, double x, double y, double z,
               int16_t number) {
  WireSurvey& survey = sink.survey;
  const double point[3] = {x, y, z};
  if (sink.measures) {
    spool_reserve(&sink.spools.node_spool);
    spool_commit(&sink.spools.node_spool,
                 node_line_length(sink.axes, x, y, z, copy.wire_number, number));
    for (int axis = 0; axis < 3; axis++) {
      // Selects rather than branches (minimum and maximum instructions).
      survey.low[axis] = point[axis] < survey.low[axis] ? point[axis] : survey.low[axis];
      survey.high[axis] = point[axis] > survey.high[axis] ? point[axis] : survey.high[axis];
    }
  }
  // The first node of a copy has no line before it to read like.
  bool first = sink.offset == 0;
  if (!first && sink.left_in_span == 0) {
    sink.span++;
    sink.left_in_span = sink.spans->span[sink.span].divisions;
    survey.same_text_node[sink.span] = 0;
    survey.same_text_pairs[sink.span] = 0;
  }
  bool alike = !first;
  for (int axis = 0; axis < 3; axis++) {
    alike = alike && write_alike(sink.text, point[axis], survey.last[axis]);
    survey.last[axis] = point[axis];
  }
  if (!first) {
    sink.left_in_span--;
    int s = sink.span;
    if (alike && !ext_is_zero(sink.spans->span[s].length) && survey.same_text_pairs[s]++ == 0) {
      survey.same_text_node[s] = sink.offset;
      survey.same_text_point[s][0] = x;
      survey.same_text_point[s][1] = y;
      survey.same_text_point[s][2] = z;
    }
  }
  sink.offset++;
  if (sink.geometry) geometry_node(*sink.geometry, first ? 0 : sink.span, x, y, z);
}

void sink_wire_end(SurveySink& sink, const WireCopy& copy) {
  if (!sink.measures) return;
  write_segment_block(sink.spools.segment_spool, copy.first_node, copy.node_count,
                      copy.wire_number);
}
