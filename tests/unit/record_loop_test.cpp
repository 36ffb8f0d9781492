// The record loop alone: a description read from memory, its nodes handed
// to a sink that only counts them, and what stops it returned as a value.
// Every expectation is worked out by hand from the reading rules.

#include "driver/record_loop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "driver/report_observer.h"

namespace {

struct CountingSink {
  long nodes = 0;
};

void sink_wire_start(CountingSink&, const WireCopy&) {}
void sink_node(CountingSink& sink, const WireCopy&, double, double, double, int16_t) {
  sink.nodes++;
}
void sink_wire_end(CountingSink&, const WireCopy&) {}

struct Loop {
  TextInput input;
  RunEnd end;
  Header header;
  RecordState state;
  CountingSink sink;
  LoopEnd result;
};

// Reads the header and runs the loop on the description.
void run(Loop& loop, const char* description) {
  run_end_init(loop.end, STDERR_FILENO, nullptr);
  input_attach_memory(loop.input, description, strlen(description), loop.end);
  record_state_init(loop.state);
  loop.sink.nodes = 0;
  ReportObserver observer;
  read_header(loop.input, loop.header, observer);
  loop.state.node_number = loop.header.first_node;
  loop.result = run_records(loop.input, loop.header, loop.state, observer, loop.sink);
}

Loop& loop() {
  static Loop the_loop;  // large: the input's block
  return the_loop;
}

TEST(RecordLoop, CopiesAndNumbersAcrossRecords) {
  // Maximum 1: the explicit wire has one span of 2 divisions (3 nodes);
  // each of the two copies has 3 more; the lone vertex one.
  run(loop(), "1 5\n2 0  0 0 0  1 0 0\n-2 0  0 1 0\n1 0  9 9 9\n0");
  const LoopEnd& end = loop().result;
  EXPECT_TRUE(end.terminated);
  EXPECT_EQ(end.stop.kind, kStopNone);
  EXPECT_EQ(loop().sink.nodes, 10);
  EXPECT_EQ(loop().state.counts.wires, 4u);
  EXPECT_EQ(loop().state.counts.segments, 6u);
  EXPECT_EQ(loop().state.node_number, 15);  // from 5, after 10 nodes
  EXPECT_EQ(loop().state.wire_number, 5);
  EXPECT_EQ(loop().state.table.y[0], 9);  // the lone vertex overwrote entry 0
  EXPECT_EQ(loop().state.table.y[1], 2);  // entry 1 keeps the last copy
}

TEST(RecordLoop, EndWithoutTerminatorSaysWhere) {
  run(loop(), "1 1\n2 0  0 0 0  1 0 0\nx");
  EXPECT_FALSE(loop().result.terminated);
  EXPECT_EQ(loop().result.stop.kind, kStopNone);
  EXPECT_EQ(loop().result.stop_line, 3);
  EXPECT_EQ(loop().result.stop_found, 'x');
  EXPECT_EQ(loop().sink.nodes, 3);
}

TEST(RecordLoop, StopsAreValuesWithTheirNumbers) {
  {
    run(loop(), "1 1\n\n-1 0  0 0 1\n0");
    const Stop& stop = loop().result.stop;
    EXPECT_EQ(stop.kind, kStopEarlyRepeat);
    EXPECT_EQ(stop.line, 3);
  }
  {
    run(loop(), "1 1  1 0  0 0 0  101 0");
    const Stop& stop = loop().result.stop;
    EXPECT_EQ(stop.kind, kStopVertexCount);
    EXPECT_EQ(stop.wire, 2);
    EXPECT_EQ(stop.count, 101);
  }
  {
    // 3e38 + 3e38 passes the single-precision range at the first copy's
    // x of vertex 1; its wire would have been wire 2.
    run(loop(), "1 1  1 0  3e38 0 0  -2 0  3e38 0 0  0");
    const Stop& stop = loop().result.stop;
    EXPECT_EQ(stop.kind, kStopShift);
    EXPECT_EQ(stop.fault, kShiftOverflow);
    EXPECT_EQ(stop.copy, 1);
    EXPECT_EQ(stop.index, 0);
    EXPECT_EQ(stop.axis, 0);
    EXPECT_EQ(stop.value, stop.offset);  // both read from "3e38"
    EXPECT_EQ(stop.wire, 2);
    EXPECT_EQ(loop().sink.nodes, 1);
  }
  {
    // A maximum of 0 on its second line stops at the first span, naming
    // the maximum's line.
    run(loop(), "\n0 1\n2 0  0 0 0  1 0 0\n0");
    const Stop& stop = loop().result.stop;
    EXPECT_EQ(stop.kind, kStopSpan);
    EXPECT_EQ(stop.division.verdict, kSpanZeroMaximum);
    EXPECT_EQ(stop.span, 1);
    EXPECT_EQ(stop.line, 2);
    EXPECT_EQ(loop().sink.nodes, 0);
  }
}

}  // namespace
