#ifndef WIREMESH_REPORT_REPORT_SINK_H_
#define WIREMESH_REPORT_REPORT_SINK_H_

#include <cstdint>

#include "report/line_format.h"
#include "report/sink.h"
#include "report/spool_pair.h"

// The two-section report: node lines and segment blocks in the spool pair,
// copied out between their frames once the description has been read.
struct ReportSink {
  SpoolPair spools;
  OutStream* out;
  AxisText axes[3];
};

void report_sink_open(ReportSink& sink, const SinkSetup& setup);

inline void sink_wire_start(ReportSink&, const WireCopy&) {}

inline void sink_node(ReportSink& sink, const WireCopy& copy, double x, double y, double z,
                      int16_t number) {
  write_node_line(sink.spools.node_spool, sink.axes, x, y, z, copy.wire_number, number);
}

// The wire's segment block.
void sink_wire_end(ReportSink& sink, const WireCopy& copy);

// The node section, then the segment section.
void sink_finish(ReportSink& sink, const MeshCounts& counts);

void sink_close(ReportSink& sink);

#endif  // WIREMESH_REPORT_REPORT_SINK_H_
