#ifndef WIREMESH_DRIVER_DECK_MESH_H_
#define WIREMESH_DRIVER_DECK_MESH_H_

#include <cmath>
#include <cstdint>

#include "deck/deck_structure.h"
#include "number/wrap16.h"
#include "record/record_state.h"
#include "record/stop.h"
#include "report/deck_cells.h"
#include "report/sink.h"
#include "report/sink_contract.h"

// A deck's wires handed to a sink as the mesher hands a description's
// copies: one DeckWire is one wire of the report, its nodes numbered on
// from the run's node number, its pieces' segments cut as equal parts in
// double precision. Templated on the walk over the wires (the structure's
// cursor, whose deck_next_wire and deck_next_piece are found by argument
// lookup, or a test's table), on the sink and on what the export writes
// beside each segment (DeckCells, or NoCells).

// Nothing beside the segments: the report and svg.
struct NoCells {};
inline bool cells_accept(const NoCells&, const DeckPiece&) { return true; }
inline void cells_put(NoCells&, const DeckWire&, uint64_t, const DeckPiece&) {}

// vtk and msh: the piece's tag, wire and radius, once a segment; the
// radius written in single precision must be finite there.
inline bool cells_accept(const DeckCells&, const DeckPiece& piece) {
  return std::isfinite(static_cast<float>(piece.radius));
}
inline void cells_put(DeckCells& cells, const DeckWire& wire, uint64_t ordinal,
                      const DeckPiece& piece) {
  deck_cells_put(cells, wire.tag, ordinal, static_cast<float>(piece.radius),
                 static_cast<uint64_t>(piece.segments));
}

// Node k of the piece's n, from 1: a + (b - a) k / n; node n is b itself.
inline double piece_node(double a, double b, int32_t k, int32_t n) {
  if (k == n) return b;
  return a + (b - a) * k / n;
}

// Whether every node of the piece is finite: its ends, and their
// difference, from which the nodes between are made.
inline bool piece_finite(const DeckPiece& piece) {
  for (int axis = 0; axis < 3; axis++) {
    if (!std::isfinite(piece.b[axis] - piece.a[axis])) return false;
  }
  return true;
}

// Every wire of the walk into the sink, counted in state as the mesher
// counts a description's copies. False, with the stop, at a node the
// format cannot hold or past its count of wires (the sink is then closed
// unfinished, and nothing was written).
template <typename Walk, typename Sink, typename Cells>
bool deck_mesh(Walk& walk, RecordState& state, Sink& sink, Cells& cells, Stop* stop) {
  static_assert(mesher_sink_contract<Sink>());
  const FormatLimits& limits = state.limits;
  DeckWire wire;
  while (deck_next_wire(walk, &wire)) {
    if (state.counts.wires >= limits.max_wires) {
      *stop = no_stop();
      stop->kind = kStopWireCount;
      stop->wire = state.wire_number;
      stop->ordinal = state.counts.wires + 1;
      stop->format = state.format_name;
      stop->wire_limit = limits.max_wires;
      return false;
    }
    long nodes = static_cast<long>(wire.segments) + 1;
    state.counts.wires++;
    const WireCopy copy = {state.wire_number, state.node_number, nodes, state.counts.wires,
                           state.counts.nodes};
    sink_wire_start(sink, copy);
    int16_t number = state.node_number;
    bool first = true;
    DeckPiece piece;
    while (deck_next_piece(walk, &piece)) {
      if (limits.finite_only && (!piece_finite(piece) || !cells_accept(cells, piece))) {
        *stop = no_stop();
        stop->kind = kStopNotFinite;
        stop->wire = state.wire_number;
        stop->ordinal = state.counts.wires;
        stop->format = state.format_name;
        return false;
      }
      // The pieces of a wire follow on: each starts where the one before ends.
      if (first) {
        sink_node(sink, copy, piece.a[0], piece.a[1], piece.a[2], number);
        number = wrap16(number + 1);
        first = false;
      }
      int32_t n = piece.segments;
      for (int32_t k = 1; k <= n; k++) {
        sink_node(sink, copy, piece_node(piece.a[0], piece.b[0], k, n),
                  piece_node(piece.a[1], piece.b[1], k, n),
                  piece_node(piece.a[2], piece.b[2], k, n), number);
        number = wrap16(number + 1);
      }
      cells_put(cells, wire, copy.ordinal, piece);
    }
    state.counts.nodes += static_cast<uint64_t>(nodes);
    state.counts.segments += static_cast<uint64_t>(nodes - 1);
    sink_wire_end(sink, copy);
    state.node_number = wrap16(state.node_number + nodes);
    state.wire_number = wrap16(state.wire_number + 1);
    if (state.poll_end != nullptr) run_poll(*state.poll_end, static_cast<uint64_t>(nodes));
  }
  return true;
}

#endif  // WIREMESH_DRIVER_DECK_MESH_H_
