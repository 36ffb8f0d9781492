#include "driver/run_diagnostic.h"

#include "check/finding_line.h"
#include "os/diagnostic.h"
#include "record/stop_text.h"

// The line's start: the program's name, as every diagnostic of a run
// begins (scripts look for it), then FILE:LINE:COLUMN, FILE quoted and
// shortened as a finding's is, so that a diagnostic and the check's
// findings name the same place alike.
static void start_placed(Line& line, const char* name, bool operand, InputPlace place) {
  OutStream unused;
  FindingOut said;
  finding_out_init(said, unused, name, operand);
  line_start(line, kLineMax);
  line_text(line, "wiremesh: ");
  line_bytes(line, said.name, said.name_length);
  line_text(line, ":");
  line_integer(line, place.line);
  line_text(line, ":");
  line_integer(line, place.column);
  line_text(line, ": ");
}

static void say_hint(RunEnd& end) {
  Line line;
  diagnostic_start(line);
  line_text(line, "--check gives every finding of the description, each at its place");
  diagnostic_write(end, line);
}

void say_stop(RunEnd& end, const Stop& stop, const char* name, bool operand, InputPlace place) {
  Line line;
  if (stop_is_fault(stop)) {
    render_stop(line, stop, kStopDiagnostic);
    diagnostic_write(end, line);
    return;
  }
  start_placed(line, name, operand, place);
  render_stop(line, stop, kStopPlaced);
  diagnostic_write(end, line);
  say_hint(end);
}

void say_missing_terminator(RunEnd& end, const char* name, bool operand, InputPlace place,
                            int found) {
  Line line;
  start_placed(line, name, operand, place);
  render_missing_terminator(line, found);
  diagnostic_write(end, line);
  say_hint(end);
}
