#ifndef WIREMESH_CHECK_SURVEY_SINK_H_
#define WIREMESH_CHECK_SURVEY_SINK_H_

#include <cstdint>

#include "check/geometry_store.h"
#include "mesh/mesh_wire.h"
#include "mesh/vertex_table.h"
#include "report/line_format.h"
#include "report/sink.h"
#include "report/spool_pair.h"

// A check run's sink: it measures the report a report run would write
// (counting spools: every line's exact length, node lines never built)
// and surveys each wire copy, its nodes that read alike judged in the text
// of the format the run is for.

// What the sink learns of the copy being meshed.
struct WireSurvey {
  // For span s (1 to count - 1): the first node of the span whose line
  // reads exactly as the line before it, as an offset from the copy's first
  // node; 0 when there is none. Spans of length 0 are not looked at: all
  // their nodes coincide.
  long same_text_node[kMaxVertices];
  long same_text_pairs[kMaxVertices];       // how many such pairs the span has
  double same_text_point[kMaxVertices][3];  // the first such node
  double last[3];  // the node written last
  double low[3];   // the copy's bounding box, over its node lines
  double high[3];
};

// One sink for every check, with or without --format: what the format
// refuses is its limits' (the mesher checks them), not the survey's.
struct SurveySink {
  // Whether the report and the copies' bounds are measured: a check run's
  // summary gives them; a strict run needs only the findings.
  bool measures;
  SpoolPair spools;
  AxisLength axes[3];
  const WireSpans* spans;  // the verdicts on the copy's spans
  WireSurvey survey;
  // Where the next node of the copy stands: its offset from the first
  // node, its span, and how many more nodes that span has.
  long offset;
  int span;
  long left_in_span;
  GeometryStore* geometry;  // a model check keeps the nodes here; else null
  // How the format judged writes coordinates (the report's unless told),
  // and its name.
  NodeText text;
  const char* format_name;
};

void survey_sink_open(SurveySink& sink, const SinkSetup& setup, const WireSpans& spans,
                      bool measures);

void sink_wire_start(SurveySink& sink, const WireCopy& copy);
void sink_node(SurveySink& sink, const WireCopy& copy, double x, double y, double z,
               int16_t number);
void sink_wire_end(SurveySink& sink, const WireCopy& copy);
inline void sink_finish(SurveySink&, const MeshCounts&) {}
inline void sink_close(SurveySink&) {}

#endif  // WIREMESH_CHECK_SURVEY_SINK_H_
