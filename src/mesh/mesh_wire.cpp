#include "mesh/mesh_wire.h"

#include <cmath>
#include <cstring>

#include "mesh/span_divisions.h"
#include "mesh/span_math.h"
#include "number/extended.h"
#include "number/general_format.h"
#include "number/wrap16.h"
#include "report/line_format.h"
#include "report/mesh_export.h"
#include "run_state.h"

// Where the nodes of a wire go: the report's node lines, the same lines
// with a check run's survey, or another format's body. Each sink gets its
// own copy of the meshing loop, chosen once per wire: no node pays for the
// choice, and all of them share the arithmetic.
enum NodeSink { kSinkReport, kSinkSurvey, kSinkVtk, kSinkMsh, kSinkNec, kSinkSvg };

// What a report or export run writes, chosen once before the first wire.
static OutputFormat mesh_output = kFormatReport;

void set_mesh_output(OutputFormat format) { mesh_output = format; }

// Interior points are computed a batch at a time, ahead of their lines:
// each point's divisions take longer than anything else in it, and in a
// batch they overlap instead of every line waiting on its own.
constexpr long kBatch = 64;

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

// One node; in a survey, also its place in the bounding box and whether
// its line reads like the node line before it (the first of a wire has none
// to compare with: compared is false).
template <NodeSink kSink>
static inline bool node(SpoolPair& spools, double x, double y, double z, int16_t wire,
                        int16_t number, WireSurvey* survey, bool compared = true) {
  if constexpr (kSink == kSinkReport) {
    write_node_line(spools, x, y, z, wire, number);
  } else if constexpr (kSink == kSinkSurvey) {
    count_node_line(spools, x, y, z, wire, number);
  } else if constexpr (kSink == kSinkVtk) {
    vtk_node(spools, x, y, z);
  } else if constexpr (kSink == kSinkMsh) {
    msh_node(spools, x, y, z);
  } else if constexpr (kSink == kSinkNec) {
    nec_node(spools, x, y, z);
  } else {
    svg_node(spools, x, y, z);
  }
  if constexpr (kSink == kSinkSurvey) {
    const double point[3] = {x, y, z};
    bool alike = compared;
    for (int axis = 0; axis < 3; axis++) {
      // Selects rather than branches (minimum and maximum instructions).
      survey->low[axis] = point[axis] < survey->low[axis] ? point[axis] : survey->low[axis];
      survey->high[axis] = point[axis] > survey->high[axis] ? point[axis] : survey->high[axis];
      alike = alike && print_alike(point[axis], survey->last[axis]);
      survey->last[axis] = point[axis];
    }
    return alike;
  } else {
    return false;
  }
}

template <NodeSink kSink>
static inline void note_same_text(bool same, int span, long offset, double x, double y, double z,
                                  WireSurvey* survey) {
  if constexpr (kSink == kSinkSurvey) {
    if (!same || ext_is_zero(survey->spans[span].length)) return;
    if (survey->same_text_pairs[span]++ != 0) return;
    survey->same_text_node[span] = offset;
    survey->same_text_point[span][0] = x;
    survey->same_text_point[span][1] = y;
    survey->same_text_point[span][2] = z;
  }
}

template <NodeSink kSink>
static long mesh(int count, const float* x, const float* y, const float* z,
                 int16_t min_divisions, int16_t wire_number, int16_t first_node,
                 SpoolPair& spools, WireSurvey* survey) {
  // The driver refuses longer wires before reading them.
  if (count > kMaxVertices) __builtin_trap();
  constexpr bool kSurvey = kSink == kSinkSurvey;
  if constexpr (kSurvey) {
    survey->failed_span = 0;
    for (int axis = 0; axis < 3; axis++) {
      survey->low[axis] = HUGE_VAL;
      survey->high[axis] = -HUGE_VAL;
    }
  }
  // Each span's divisions, all found before any is meshed: their square
  // roots and divisions then overlap too. Whichever span ends the run, the
  // report is not written.
  long span_division_counts[kMaxVertices];
  long total = 1;
  for (int s = 1; s < count; s++) {
    if constexpr (kSurvey) {
      SpanDivision division = survey_span(x[s - 1], y[s - 1], z[s - 1], x[s], y[s], z[s],
                                          max_segment_length, min_divisions);
      if (division.verdict != kSpanDivided) {
        survey->failed_span = s;
        survey->failure = division;
        return 0;
      }
      survey->spans[s] = division;
      survey->same_text_node[s] = 0;
      survey->same_text_pairs[s] = 0;
      span_division_counts[s] = division.divisions;
    } else {
      span_division_counts[s] = span_divisions(x[s - 1], y[s - 1], z[s - 1], x[s], y[s], z[s],
                                               max_segment_length, min_divisions, wire_number, s);
    }
    total += span_division_counts[s];
  }
  // The other formats number nodes themselves and learn a wire's node
  // count before its first node.
  if constexpr (kSink != kSinkReport && kSink != kSinkSurvey) {
    export_wire_start(mesh_output, spools, total);
  }
  node<kSink>(spools, x[0], y[0], z[0], wire_number, first_node, survey, false);
  long next = first_node + 1;
  for (int s = 1; s < count; s++) {
    long d = span_division_counts[s];
    ExtendedDivisor divisions = ext_divisor(ext_from_int64(d));
    double batch_x[kBatch];
    double batch_y[kBatch];
    double batch_z[kBatch];
    for (long first = 1; first < d; first += kBatch) {
      long n = d - first < kBatch ? d - first : kBatch;
      for (long i = 0; i < n; i++) {
        Extended steps = ext_from_int64(first + i);
        Extended rest = ext_sub(ext_pow2(0), ext_div_by(steps, divisions));
        batch_x[i] = interpolate(x[s - 1], x[s], rest, steps, divisions);
        batch_y[i] = interpolate(y[s - 1], y[s], rest, steps, divisions);
        batch_z[i] = interpolate(z[s - 1], z[s], rest, steps, divisions);
      }
      for (long i = 0; i < n; i++) {
        bool same = node<kSink>(spools, batch_x[i], batch_y[i], batch_z[i], wire_number,
                                  wrap16(next), survey);
        note_same_text<kSink>(same, s, next - first_node, batch_x[i], batch_y[i], batch_z[i],
                                survey);
        next++;
      }
    }
    bool same = node<kSink>(spools, x[s], y[s], z[s], wire_number, wrap16(next), survey);
    note_same_text<kSink>(same, s, next - first_node, x[s], y[s], z[s], survey);
    next++;
  }
  return total;
}

long mesh_wire(int count, const float* x, const float* y, const float* z,
               int16_t min_divisions, int16_t wire_number, int16_t first_node,
               SpoolPair& spools) {
  switch (mesh_output) {
    case kFormatReport:
      break;
    case kFormatVtk:
      return mesh<kSinkVtk>(count, x, y, z, min_divisions, wire_number, first_node, spools,
                            nullptr);
    case kFormatMsh:
      return mesh<kSinkMsh>(count, x, y, z, min_divisions, wire_number, first_node, spools,
                            nullptr);
    case kFormatNec:
      return mesh<kSinkNec>(count, x, y, z, min_divisions, wire_number, first_node, spools,
                            nullptr);
    case kFormatSvg:
      return mesh<kSinkSvg>(count, x, y, z, min_divisions, wire_number, first_node, spools,
                            nullptr);
  }
  return mesh<kSinkReport>(count, x, y, z, min_divisions, wire_number, first_node, spools,
                           nullptr);
}

long survey_wire(int count, const float* x, const float* y, const float* z,
                 int16_t min_divisions, int16_t wire_number, int16_t first_node,
                 SpoolPair& spools, WireSurvey* survey) {
  return mesh<kSinkSurvey>(count, x, y, z, min_divisions, wire_number, first_node, spools, survey);
}

void write_segments(int16_t first_node, long node_count, int16_t wire_number,
                    SpoolPair& spools) {
  if (mesh_output != kFormatReport) {
    export_wire_end(mesh_output, spools, node_count);
    return;
  }
  write_segment_prefix(spools);
  for (long k = 0; k + 1 < node_count; k++) {
    write_segment_line(spools, wrap16(first_node + k), wrap16(first_node + k + 1), wire_number);
  }
}
