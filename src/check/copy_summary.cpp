// What a check run finds in the records and wire copies it meshes: spans
// of length 0, consecutive nodes that read alike, node and wire numbers
// past 32767; and the totals the summary gives.

#include "check/copy_summary.h"

#include <cmath>

#include "number/extended.h"
#include "number/wrap16.h"

void copy_summary_init(CopySummary& copies, const SurveySink& survey, const MeshCounts& counts) {
  copies.survey = &survey;
  copies.counts = &counts;
  copies.explicit_wires = copies.copies = 0;
  copies.next_node = 1;
  copies.next_wire = 1;
  copies.node_wrap_said = copies.wire_wrap_said = false;
  for (int axis = 0; axis < 3; axis++) {
    copies.low[axis] = HUGE_VAL;
    copies.high[axis] = -HUGE_VAL;
  }
  copies.nan_seen = copies.nan_said = false;
  copies.shortest = SegmentEnd{false, 0, 0, 0};
  copies.longest = SegmentEnd{false, 0, 0, 0};
  copies.zero.open = false;
  copies.alike.open = false;
  copies.export_stop = false;
}

// A lone vertex can hold a NaN (in a span it would fault): the report
// writes it, but it has no place in a bounding box. A repeat record says
// it once, for its first copy, as its copies keep it.
static void say_not_a_number(CopySummary& copies, FindingOut& said, const ReadingCheck& reading,
                             const CopyView& copy) {
  const float* axes[3] = {copy.table->x, copy.table->y, copy.table->z};
  for (int axis = 0; axis < 3; axis++) {
    float value = axes[axis][0];
    if (!std::isnan(value)) continue;
    copies.nan_seen = true;
    if (copies.nan_said) continue;
    Finding finding = make_finding(kFindingNotANumber, span_place(reading, 0));
    finding.field = Field{kVertex, axis, 0, copy.wire_number};
    finding.value = value;
    say_finding(said, finding);
  }
  if (reading.repeat_record) copies.nan_said = true;
}

void copies_record_start(CopySummary& copies) {
  copies.nan_said = false;
  copies.zero.open = false;
  copies.alike.open = false;
}

// The record's two groups said in the order of their places.
void copies_record_end(CopySummary& copies, FindingOut& said) {
  const InputPlace& zero = copies.zero.first.place;
  const InputPlace& alike = copies.alike.first.place;
  bool alike_first =
      copies.alike.open && copies.zero.open &&
      (alike.line < zero.line || (alike.line == zero.line && alike.column < zero.column));
  if (alike_first) close_group(said, copies.alike);
  close_group(said, copies.zero);
  close_group(said, copies.alike);
}

static void note_segment(SegmentEnd* end, double length, int16_t wire, int span, bool shorter) {
  if (end->set && (shorter ? !(length < end->length) : !(length > end->length))) return;
  *end = SegmentEnd{true, length, wire, span};
}

// The 16-bit numbers of the report repeat from here on.
static void say_wrap(FindingOut& said, const ReadingCheck& reading, FindingKind kind,
                     int16_t wire_number, long long number, long long printed) {
  Finding finding = make_finding(kind, reading.head_place);
  finding.wire.number = wire_number;
  finding.number = number;
  finding.kept_number = printed;
  say_finding(said, finding);
}

void copies_copy(CopySummary& copies, FindingOut& said, const ReadingCheck& reading,
                 const CopyView& copy) {
  const WireSurvey& survey = copies.survey->survey;
  if (reading.repeat_record) {
    copies.copies++;
  } else {
    copies.explicit_wires++;
  }
  bool summarises = copies.survey->measures;  // a strict run needs no summary
  for (int axis = 0; summarises && axis < 3; axis++) {
    copies.low[axis] = survey.low[axis] < copies.low[axis] ? survey.low[axis] : copies.low[axis];
    copies.high[axis] =
        survey.high[axis] > copies.high[axis] ? survey.high[axis] : copies.high[axis];
  }
  if (!copies.wire_wrap_said && copies.next_wire > 32767) {
    copies.wire_wrap_said = true;
    say_wrap(said, reading, kFindingWireWrap, copy.wire_number, copies.next_wire,
             copy.wire_number);
  }
  long long last_node = copies.next_node + copy.node_count - 1;
  if (!copies.node_wrap_said && last_node > 32767) {
    copies.node_wrap_said = true;
    long long number = copies.next_node > 32767 ? copies.next_node : 32768;
    say_wrap(said, reading, kFindingNodeWrap, copy.wire_number, number,
             wrap16(static_cast<long>(number)));
  }
  if (copy.count == 1) say_not_a_number(copies, said, reading, copy);
  copies.next_node += copy.node_count;
  copies.next_wire++;
}

// A span's finding, held for the record: a repeat record's copies, or an
// explicit wire's spans, said once at the first with their count.
static void note_span_finding(FindingOut& said, FindingGroup& group, const Finding& finding,
                              bool repeat) {
  Finding held = finding;
  if (!repeat) held.cause = kCauseSpans;
  note_finding(said, group, held, true);
}

// The distance between adjacent single-precision values at value.
static double single_spacing(double value) {
  int exponent;
  std::frexp(value, &exponent);
  // Below 2^-126 the spacing is that of the subnormals.
  return std::ldexp(1.0, exponent - 24 < -149 ? -149 : exponent - 24);
}

// A span of length 0 whose vertices were typed apart: single precision
// made them one point, on the axis of the largest such coordinate.
static void note_collapse(Finding& finding, const ReadingCheck& reading,
                          const VertexTable& table, int s) {
  const float* axes[3] = {table.x, table.y, table.z};
  for (int axis = 0; axis < 3; axis++) {
    double apart;
    if (!typed_apart(reading, s - 1, s, axis, &apart)) continue;
    double value = axes[axis][s];
    if (finding.collapsed && !(std::fabs(value) > std::fabs(finding.value))) continue;
    finding.collapsed = true;
    finding.field.axis = axis;
    finding.value = value;
    finding.other = apart;
    finding.ratio = single_spacing(value);
  }
}

// The spans of the copy just meshed: the summary's segment lengths, and
// the findings of each span.
void copies_spans(CopySummary& copies, FindingOut& said, const ReadingCheck& reading,
                  const CopyView& copy) {
  const WireSurvey& survey = copies.survey->survey;
  const VertexTable& table = *copy.table;
  for (int s = 1; s < copy.count; s++) {
    const SpanDivision& span = copy.spans->span[s];
    if (copies.survey->measures) {
      double length = ext_to_double(ext_div(span.length, ext_from_int64(span.divisions)));
      note_segment(&copies.shortest, length, copy.wire_number, s, true);
      note_segment(&copies.longest, length, copy.wire_number, s, false);
    }
    if (ext_is_zero(span.length)) {
      Finding finding = make_finding(kFindingZeroSpan, span_place(reading, s));
      finding.wire.number = copy.wire_number;
      finding.span = s;
      finding.point[0] = table.x[s];
      finding.point[1] = table.y[s];
      finding.point[2] = table.z[s];
      finding.divisions = span.divisions;
      note_collapse(finding, reading, table, s);
      note_span_finding(said, copies.zero, finding, reading.repeat_record);
    }
    if (survey.same_text_pairs[s] != 0) {
      Finding finding = make_finding(kFindingAlike, span_place(reading, s));
      finding.wire.number = copy.wire_number;
      finding.span = s;
      for (int axis = 0; axis < 3; axis++) finding.point[axis] = survey.same_text_point[s][axis];
      long node = survey.same_text_node[s];
      finding.number = wrap16(copy.first_node + node - 1);
      finding.kept_number = wrap16(copy.first_node + node);
      finding.pairs = survey.same_text_pairs[s];
      if (copies.survey->text == kNodeTextSingle) finding.format = copies.survey->format_name;
      note_span_finding(said, copies.alike, finding, reading.repeat_record);
    }
  }
}

// --- The summary ---

// One corner of the box; an axis on which no node has a number has none.
static void put_corner(Line& line, const CopySummary& copies, const double* corner) {
  line_text(line, "(");
  for (int axis = 0; axis < 3; axis++) {
    if (axis > 0) line_text(line, ", ");
    if (copies.low[axis] > copies.high[axis]) {
      line_text(line, "none");
    } else {
      put_real(line, corner[axis]);
    }
  }
  line_text(line, ")");
}

static void summary_line(Line& line) {
  line_start(line, kLineMax);
  line_text(line, "summary: ");
}

static void put_segment_end(Line& line, const SegmentEnd& end) {
  put_real(line, end.length);
  line_text(line, " (wire ");
  line_integer(line, end.wire);
  line_text(line, ", span ");
  line_integer(line, end.span);
  line_text(line, ")");
}

void print_summary(const CopySummary& copies, FindingOut& said) {
  const SpoolPair& spools = copies.survey->spools;
  Line line;
  summary_line(line);
  put_count(line, copies.explicit_wires, "explicit wire", "explicit wires");
  line_text(line, ", ");
  put_count(line, copies.copies, "copy", "copies");
  line_text(line, ", ");
  put_count(line, copies.counts->nodes, "node", "nodes");
  line_text(line, ", ");
  put_count(line, copies.counts->segments, "segment", "segments");
  if (said.any_error) line_text(line, " before the error");
  end_finding(said, line);

  summary_line(line);
  if (said.any_error && copies.export_stop) {
    line_text(line, "no output: an export run stops at the error");
  } else if (said.any_error) {
    line_text(line, "no report: a report run stops at the error");
  } else {
    line_text(line, "report ");
    put_count(line, report_bytes(spools), "byte", "bytes");
    line_text(line, ", temporary files ");
    put_count(line, spool_pair_bytes(spools), "byte", "bytes");
  }
  end_finding(said, line);

  summary_line(line);
  if (copies.counts->nodes == 0) {
    line_text(line, "bounding box: none, no nodes");
  } else {
    line_text(line, "bounding box ");
    put_corner(line, copies, copies.low);
    line_text(line, " to ");
    put_corner(line, copies, copies.high);
    if (copies.nan_seen) line_text(line, ", leaving out coordinates that are not numbers");
  }
  end_finding(said, line);

  summary_line(line);
  if (!copies.shortest.set) {
    line_text(line, "segments: none");
  } else {
    line_text(line, "shortest segment ");
    put_segment_end(line, copies.shortest);
    line_text(line, ", longest ");
    put_segment_end(line, copies.longest);
  }
  end_finding(said, line);
}
