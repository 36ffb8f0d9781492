#ifndef WIREMESH_REPORT_NEC_SINK_H_
#define WIREMESH_REPORT_NEC_SINK_H_

#include <cstddef>
#include <cstdint>

#include "report/export_text.h"
#include "report/sink.h"

// NEC-2 geometry cards: a comment naming the description, one GW card per
// segment (tag = wire number, one segment, both ends, the radius), then GE.
// The program cards (excitation, frequency, execution) are the user's to
// append, unless the command line gives them (report/nec_program.h). Cards are written in the free-field form, fields separated by
// spaces, as the shortest round-trip coordinates do not fit fixed columns.
// The coordinates and the radius are written in single precision, which is
// what a solver reads them in; a segment of length 0 there is refused, as
// no solver can hold it.

// "X Y Z" of one node.
constexpr size_t kNecPointMax = 3 * kSingleShortestLongest + 2;

// A solver reads 132 columns of a card.
constexpr size_t kNecCardColumns = 132;

// Tags are the wires' ordinals, at most 9 digits: they fit the 32-bit
// integers a solver reads them into, and the card its columns.
constexpr uint64_t kNecMaxWires = 999999999;
constexpr size_t kNecTagDigits = 9;
static_assert(kNecMaxWires < 1000000000ull && kNecMaxWires <= 2147483647ull,
              "the tag has kNecTagDigits digits and fits 32 bits");

// The longest card: "GW TAG 1 X1 Y1 Z1 X2 Y2 Z2 R", each coordinate and the
// radius at their longest text.
constexpr size_t kNecCardLongest =
    3 + kNecTagDigits + 2 + 2 * (1 + kNecPointMax) + 1 + kSingleShortestLongest;
static_assert(kNecCardLongest <= kNecCardColumns, "every card fits the solver's columns");

struct NecSink {
  Spool cards;
  OutStream* out;
  const char* input_name;
  CoordinateTexts texts;
  char radius_text[kSingleShortestMax];
  size_t radius_length;
  DecimalCount tag;
  // Whether the wire has had a node: the texts of its coordinates, in the
  // cache, are then the first end of the next card.
  bool has_previous;
  bool wire_has_cards;  // a wire of one node has no card
  ProgramRequest program;
  RunEnd* end;
};

void nec_sink_open(NecSink& sink, const SinkSetup& setup);

inline void sink_wire_start(NecSink& sink, const WireCopy& copy) {
  count_follow(sink.tag, copy.ordinal);
  sink.has_previous = false;
  sink.wire_has_cards = copy.node_count > 1;
}

void sink_node(NecSink& sink, const WireCopy& copy, double x, double y, double z, int16_t number);

inline void sink_wire_end(NecSink&, const WireCopy&) {}
void sink_finish(NecSink& sink, const MeshCounts& counts);
void sink_close(NecSink& sink);

#endif  // WIREMESH_REPORT_NEC_SINK_H_
