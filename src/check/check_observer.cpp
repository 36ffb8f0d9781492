// A check run's start and end: its parts opened together, and at the end
// the error finding of what stops a report run, the geometry of a model
// and the summary.

#include "check/check_observer.h"

#include <cstring>

#include "os/diagnostic.h"
#include "record/stop_text.h"

void check_open(CheckObserver& check, const CheckSetup& setup, TextInput& in) {
  finding_out_init(check.said, *setup.out, setup.input_name, setup.operand);
  check.said.marks = setup.marks;
  reading_check_init(check.reading);
  copy_summary_init(check.copies, *setup.survey, *setup.counts);
  // Every check is a model check: the geometry needs no option.
  check.model = &check.model_state;
  model_check_open(check.model_state, setup.limits, *setup.end);
  check.model_state.neighbours = setup.neighbours;
  setup.survey->geometry = &check.model_state.store;
  reading_input_start(check.said, in);
}

void check_close(CheckObserver& check) {
  if (check.model) model_check_close(*check.model);
}

void start_finding(CheckObserver& check, Line& line, InputPlace place, bool error) {
  start_finding(check.said, line, place, error);
}

void end_finding(CheckObserver& check, Line& line) { end_finding(check.said, line); }

// The segmentation findings held at their causes, said once the records
// they gather are all read.
static void close_causes(CheckObserver& check) {
  if (!check.model) return;
  close_span_causes(check.model->causes, check.said);
  close_minimum_causes(check.model->causes, check.said);
  close_maximum_causes(check.model->causes, check.said);
}

// The value that would pass, written in the refusal's words before what
// a report run does, which ends the line (its status last).
static void insert_cause(Line& line, size_t words, const Finding& cause) {
  size_t split = line.length;
  for (size_t i = words; i + 1 < line.length; i++) {
    if (line.data[i] == ';' && line.data[i + 1] == ' ') split = i;
  }
  char tail[kLineMax];
  size_t tail_length = line.length - split;
  memcpy(tail, line.data + split, tail_length);
  line.length = split;
  put_cause_end(line, cause);
  line_bytes(line, tail, tail_length);
}

int check_stopped(CheckObserver& check, const Stop& stop, const Header& header) {
  // Findings held for the record come first: they are about what came
  // before the stop.
  observe_record_end(check);
  close_causes(check);
  InputPlace place = check.reading.head_place;
  switch (stop_place(stop)) {
    case kAtMaximum:
      place = header.maximum_place;
      break;
    case kAtMinimum:
      place = check.reading.wire_minimum_place;
      break;
    case kAtSpan:
      place = span_place(check.reading, stop.span);
      break;
    case kAtRecord:
      break;
  }
  // What only a format refuses stops its run, not the report run.
  check.copies.export_stop = stop.kind == kStopNotFinite || stop.kind == kStopZeroLength ||
                             stop.kind == kStopWireCount;
  // Too many divisions: said at the maximum or minimum that asked for them.
  Finding cause;
  bool caused = refused_at_cause(check.reading, stop, &cause);
  if (caused) place = cause.place;
  Line line;
  start_finding(check.said, line, place, true);
  size_t words = line.length;
  render_stop(line, stop, kStopFinding);
  if (caused) insert_cause(line, words, cause);
  end_finding(check.said, line);
  print_summary(check.copies, check.said);
  return kCheckErrors;
}

bool check_warned(CheckObserver& check, const Stop& stop) {
  if (stop.kind == kStopNone) {
    observe_record_end(check);
    close_causes(check);
    if (check.model) model_finish(check);
  } else {
    // The model's findings only once the description has been read whole.
    copies_record_end(check.copies, check.said);
    close_causes(check);
  }
  return check.said.any_warning;
}

int check_finish(CheckObserver& check) {
  observe_record_end(check);
  close_causes(check);
  if (check.model) model_finish(check);
  print_summary(check.copies, check.said);
  if (check.model) model_summary(check);
  return check.said.any_warning ? kCheckWarnings : kCheckClean;
}
