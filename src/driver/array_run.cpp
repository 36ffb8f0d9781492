#include "driver/array_run.h"

#include "deck/deck.h"
#include "deck/deck_geometry.h"
#include "driver/deck_mesh.h"
#include "driver/record_loop.h"
#include "driver/report_observer.h"
#include "driver/run.h"
#include "driver/run_diagnostic.h"
#include "os/diagnostic.h"
#include "record/stop_text.h"
#include "report/array_sink.h"

// A description's nodes into the arrays; the diagnostic of what stopped
// it, or of the missing terminator, as the report run writes them.
static int array_run(Run& run) {
  ReportObserver observer;
  read_header(run.input, run.header, observer);
  run.records.node_number = run.header.first_node;
  ArraySink sink;
  array_sink_open(sink, *run.arrays, run.end, false, run.header.first_node);
  LoopEnd end = run_records(run.input, run.header, run.records, observer, sink);
  if (end.stop.kind != kStopNone) {
    InputPlace span = observer.repeat ? observer.head : observer.vertex[end.stop.span];
    say_stopped(run, end.stop, stop_at(end.stop, run.header, observer.head, span));
    return stop_status(end.stop);
  }
  input_release(run.input);
  if (end.terminated) return kStatusComplete;
  say_missing_terminator(run.end, run.options->input_name, input_is_operand(run),
                         InputPlace{end.stop_line, end.stop_column}, end.stop_found);
  return kStatusIncomplete;
}

// A deck's pieces hand the arrays their tags and radii.
struct ArrayCells {
  ArraySink* sink;
};
inline bool cells_accept(const ArrayCells&, const DeckPiece&) { return true; }
inline void cells_put(ArrayCells& cells, const DeckWire& wire, uint64_t, const DeckPiece& piece) {
  array_sink_piece(*cells.sink, wire.tag, piece.radius, piece.segments);
}

static int array_deck_run(Run& run, const Deck& deck) {
  ArraySink sink;
  array_sink_open(sink, *run.arrays, run.end, true, run.header.first_node);
  ArrayCells cells = {&sink};
  DeckCursor cursor;
  deck_cursor_start(cursor, *deck.structure);
  Stop stop;
  if (!deck_mesh(cursor, run.records, sink, cells, &stop)) {
    Line line;
    render_stop(line, stop, kStopDiagnostic);
    diagnostic_write(run.end, line);
    return stop_status(stop);
  }
  return kStatusComplete;
}

const Format kArrayFormat = {"arrays", false, false, kNoLimits, array_run, array_run,
                             array_deck_run, false, kNodeTextReport};
