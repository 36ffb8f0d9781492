#include "driver/run.h"

#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "check/check_observer.h"
#include "check/feed_check.h"
#include "check/finding_marks.h"
#include "check/survey_sink.h"
#include "driver/deck_run.h"
#include "driver/description_join.h"
#include "driver/feed_check_run.h"
#include "driver/record_loop.h"
#include "driver/report_observer.h"
#include "driver/run_diagnostic.h"
#include "os/diagnostic.h"
#include "record/stop_text.h"
#include "report/msh_sink.h"
#include "report/nec_sink.h"
#include "report/report_sink.h"
#include "report/sink_contract.h"
#include "report/svg_sink.h"
#include "report/tee_sink.h"
#include "report/vtk_sink.h"

RunSetup standard_run_setup() {
  return RunSetup{STDIN_FILENO, nullptr, 0,       STDOUT_FILENO,
                  STDERR_FILENO, nullptr, 0,       nullptr,
                  NeighbourSource{nullptr, nullptr},
                  RunPoll{nullptr, nullptr},
                  nullptr,
                  nullptr};
}

RunOptions default_run_options() {
  RunOptions options = {"<stdin>", false, false, false, &kFormats[0], 0, nullptr, 0, &kReaders[0],
                        {}, 0, FrequencySweep{0, 0, 0}, Ground{kGroundNone, 0, 0}};
  return options;
}

SinkSetup sink_setup(Run& run) {
  const RunOptions& o = *run.options;
  ProgramRequest program = {o.feeds,  o.feed_count, o.frequency,
                            o.ground, o.strict,     say_feed_warning};
  return SinkSetup{&run.out, &run.end,          &run.cap, o.input_name, o.radius,
                   run.header.first_node, o.join, program};
}

bool input_is_operand(const Run& run) {
  return strcmp(run.options->input_name, default_run_options().input_name) != 0;
}

// Where a diagnostic names the stop: where the check says it, given the
// head of the record at hand and the place of its span.
InputPlace stop_at(const Stop& stop, const Header& header, InputPlace head, InputPlace span) {
  switch (stop_place(stop)) {
    case kAtMaximum:
      return header.maximum_place;
    case kAtMinimum:  // at the record's head, whose second field it is
      break;
    case kAtSpan:
      return span;
    case kAtRecord:
      break;
  }
  return head;
}

void say_stopped(Run& run, const Stop& stop, InputPlace place) {
  say_stop(run.end, stop, run.options->input_name, input_is_operand(run), place);
}

// The stop of a run that the check's observer read: said where the check
// says it.
static void say_check_stopped(Run& run, const CheckObserver& check, const Stop& stop) {
  const ReadingCheck& reading = check.reading;
  say_stopped(run, stop,
              stop_at(stop, run.header, reading.head_place, span_place(reading, stop.span)));
}

// A written run's end: the output finished, then its status, with the
// diagnostic of a missing terminator (the output is already out; this
// tells scripts it may be incomplete).
template <typename Sink>
static int finish_written(Run& run, Sink& sink, const LoopEnd& end) {
  sink_finish(sink, run.records.counts);
  out_flush(run.out);
  input_release(run.input);
  sink_close(sink);
  if (end.terminated) return kStatusComplete;
  say_missing_terminator(run.end, run.options->input_name, input_is_operand(run),
                         InputPlace{end.stop_line, end.stop_column}, end.stop_found);
  return kStatusIncomplete;
}

// A report or export run: the report or the format written once the
// description has been read, or the diagnostic of what stopped it.
// With --join the mesher's nodes go to the join's stage first, and reach
// the sink once the description has been read and its joints found.
template <typename Sink, void (*open)(Sink&, const SinkSetup&)>
static int report_run(Run& run) {
  static_assert(output_sink_contract<Sink>());
  ReportObserver observer{};
  read_header(run.input, run.header, observer);
  run.records.node_number = run.header.first_node;
  Sink sink;
  open(sink, sink_setup(run));
  bool joined = run.options->join;
  DescriptionJoin join;
  if (joined) description_join_open(join, run.records.spans, run.end);
  LoopEnd end = joined ? run_records(run.input, run.header, run.records, observer, join)
                       : run_records(run.input, run.header, run.records, observer, sink);
  if (end.stop.kind != kStopNone) {
    if (joined) description_join_close(join);
    sink_close(sink);
    InputPlace span = observer.repeat ? observer.head : observer.vertex[end.stop.span];
    say_stopped(run, end.stop, stop_at(end.stop, run.header, observer.head, span));
    return stop_status(end.stop);
  }
  if (joined) {
    description_join_connect(join);
    description_join_replay(join, sink);
    description_join_close(join);
  }
  return finish_written(run, sink, end);
}

// The check's observer over out and its survey, and the header read as
// the check reads it; a strict run's survey does not measure the report.
// The wires' radius or a wavelength makes it a model check too.
static void start_check(Run& run, CheckObserver& check, OutStream& out, SurveySink& survey,
                        bool measures, FindingMarks* marks = nullptr) {
  const char* name = run.options->input_name;
  bool operand = input_is_operand(run);
  survey_sink_open(survey, sink_setup(run), run.records.spans, measures);
  // Nodes read alike as the chosen format writes them.
  survey.text = run.options->format->text;
  survey.format_name = run.options->format->name;
  check_open(check,
             CheckSetup{&out, name, operand, &survey, &run.records.counts,
                        ModelLimits{run.options->radius, run.options->wavelength}, &run.end,
                        run.neighbours, marks},
             run.input);
  read_header(run.input, run.header, check);
  run.records.node_number = run.header.first_node;
}

// A strict run: a report or export run observed as a check run would be,
// in one pass. Whatever the check would warn about refuses the run (status
// 2): its findings go to standard error in the check's form, and nothing
// to standard output. The check's survey needs no measuring here.
template <typename Sink, void (*open)(Sink&, const SinkSetup&)>
static int strict_run(Run& run) {
  static_assert(output_sink_contract<Sink>());
  SurveySink survey;
  Sink sink;
  // Findings wait in a stream of their own on the error descriptor.
  OutStream findings;
  out_init(findings, run.end.error_fd, run.end);
  CheckObserver check;
  start_check(run, check, findings, survey, false);
  // Once a warning is said the run is refused: from then on its output is
  // not built, and the run costs what the check's pass costs.
  const bool* refused = &check.said.any_warning;
  RefusableTee<SurveySink, Sink> tee = {&survey, &sink, refused, true};
  DescriptionJoin join;
  RefusableTee<SurveySink, DescriptionJoin> tee_join = {&survey, &join, refused, true};
  bool joined = run.options->join;
  open(sink, sink_setup(run));
  if (joined) description_join_open(join, run.records.spans, run.end);
  LoopEnd end = joined ? run_records(run.input, run.header, run.records, check, tee_join)
                       : run_records(run.input, run.header, run.records, check, tee);
  bool warned = check_warned(check, end.stop);
  check_close(check);
  out_flush(findings);
  if (joined && (end.stop.kind != kStopNone || warned)) description_join_close(join);
  if (end.stop.kind != kStopNone) {
    sink_close(tee);
    say_check_stopped(run, check, end.stop);
    return stop_status(end.stop);
  }
  // A description without its terminator is warned about too.
  if (warned) {
    sink_close(tee);
    return kStatusRefused;
  }
  if (joined) {
    description_join_connect(join);
    description_join_replay(join, sink);
    description_join_close(join);
  }
  sink_finish(tee, run.records.counts);
  out_flush(run.out);
  input_release(run.input);
  sink_close(tee);
  return kStatusComplete;
}

// A check run: the same loop over the same reads, meshing into a sink that
// only measures; findings and a summary instead of the report. With a
// format, the mesher refuses what that format would (its limits, set by
// run_wiremesh), so one check serves every format.
static int check_run(Run& run) {
  SurveySink sink;
  CheckObserver check;
  start_check(run, check, run.out, sink, true);
  const RunOptions& options = *run.options;
  // The feeds' sink beside the survey, in every check, so that the record
  // loop has one instance for the check; without --feed it follows none.
  FeedCheckSink feeds;
  feed_check_open(feeds, options.feeds, options.feed_count, options.ground.kind != kGroundNone,
                  sink, check.reading);
  LoopEnd end = feed_check_records(run, check, sink, feeds);
  int status;
  if (end.stop.kind != kStopNone) {
    status = check_stopped(check, end.stop, run.header);
  } else {
    bool refused = options.feed_count > 0 &&
                   say_feed_findings(feeds, check.said, run.header.maximum_place);
    status = check_finish(check);
    if (refused) status = kCheckErrors;
  }
  check_close(check);
  out_flush(run.out);
  input_release(run.input);
  sink_close(sink);
  return status;
}

// An svg run given the model check's options: the check runs beside the
// picture in the same pass, and its findings are drawn as marks (values,
// not their text) over the wires. The status is the picture's.
static int svg_run(Run& run) {
  const RunOptions& options = *run.options;
  if (options.radius == 0 && options.wavelength == 0 && options.feed_count == 0) {
    return report_run<SvgSink, svg_sink_open>(run);
  }
  FindingMarks marks;
  finding_marks_init(marks);
  marks.checked = true;
  SurveySink survey;
  SvgSink sink;
  TeeSink<SurveySink, SvgSink> tee = {&survey, &sink};
  CheckObserver check;
  // No finding is written: with marks, the findings' stream is not used.
  start_check(run, check, run.out, survey, false, &marks);
  svg_sink_open(sink, sink_setup(run));
  sink.marks = &marks;
  LoopEnd end = run_records(run.input, run.header, run.records, check, tee);
  if (end.stop.kind == kStopNone) {
    check_warned(check, end.stop);
    if (check.model->measured) mark_free_ends(marks, check.model->store);
    for (int f = 0; f < options.feed_count; f++) mark_feed(marks, options.feeds[f].point);
  }
  check_close(check);
  if (end.stop.kind != kStopNone) {
    sink_close(tee);
    say_check_stopped(run, check, end.stop);
    return stop_status(end.stop);
  }
  return finish_written(run, tee, end);
}

int run_wiremesh(const RunSetup& setup, const RunOptions& options) {
  // Its blocks are left as they are: each is written before it is read.
  Run run;
  run.options = &options;
  run.neighbours = setup.neighbours;
  run.arrays = setup.arrays;
  run_end_init(run.end, setup.error_fd, setup.run_end_hook);
  run.end.poll = setup.poll;
  run_end_remove_path(run.end, setup.output_temp_path);
  run.cap = SpoolCap{setup.spool_cap, 0};
  if (setup.input_data != nullptr) {
    input_attach_memory(run.input, setup.input_data, setup.input_size, run.end);
  } else {
    // Read errors name the FILE operand; standard input keeps its words.
    bool named = strcmp(options.input_name, default_run_options().input_name) != 0;
    input_attach_fd(run.input, setup.input_fd, named ? options.input_name : nullptr, run.end);
  }
  out_init(run.out, setup.output_fd, run.end);
  if (options.output_name != nullptr) run.out.name = options.output_name;
  run.out.finding_tap = setup.finding_tap;
  record_state_init(run.records);
  if (setup.poll.stop != nullptr) run.records.poll_end = &run.end;
  const Format& format = *options.format;
  run.records.limits = format.limits;
  run.records.format_name = format.name;
  return options.reader->run(run);
}

// A description's run: the check, the strict run or the report run of
// the format.
static int description_run(Run& run) {
  const RunOptions& options = *run.options;
  if (options.check) return check_run(run);
  return options.strict ? options.format->strict(run) : options.format->report(run);
}

// The formats (driver/formats.h), one row each. A new format is its sink
// (its header and source, with an opening function and the functions of
// report/sink.h) and one row here; the command line, --help and the
// completion's test take it from the row.
//
//   name      radius  --join  limits: finite, no length 0, wires
//   report run, strict run, a deck's run, shows the check, how it writes
//   coordinates
const Format kFormats[] = {
    {"report", false, false, kNoLimits,
     report_run<ReportSink, report_sink_open>, strict_run<ReportSink, report_sink_open>,
     deck_report_run, false, kNodeTextReport},
    {"vtk", false, true, {true, false, UINT64_MAX},
     report_run<VtkSink, vtk_sink_open>, strict_run<VtkSink, vtk_sink_open>, deck_vtk_run, false,
     kNodeTextSingle},
    {"msh", false, true, {true, false, UINT64_MAX},
     report_run<MshSink, msh_sink_open>, strict_run<MshSink, msh_sink_open>, deck_msh_run, false,
     kNodeTextSingle},
    {"nec", true, false, {true, true, kNecMaxWires},
     report_run<NecSink, nec_sink_open>, strict_run<NecSink, nec_sink_open>, deck_nec_run, false,
     kNodeTextSingle},
    {"svg", false, false, {true, false, UINT64_MAX},
     svg_run, strict_run<SvgSink, svg_sink_open>, deck_svg_run, true, kNodeTextNone},
};
const size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

const Format* format_named(const char* text) {
  for (const Format& format : kFormats) {
    if (strcmp(text, format.name) == 0) return &format;
  }
  return nullptr;
}

// The input languages (driver/readers.h), one row each. A new language is
// its run (reading its input, then each format's and the check's run of
// what it read) and one row here; the command line, --help and the
// completion's test take it from the row.
//
//   name           FILE's ending  what --help says      own radii  run
const Reader kReaders[] = {
    {"description", nullptr, nullptr, false, description_run},
    {"nec", ".nec", "a NEC-2 card deck", true, deck_run},
};
const size_t kReaderCount = sizeof kReaders / sizeof kReaders[0];

const Reader* reader_named(const char* text) {
  for (const Reader& reader : kReaders) {
    if (strcmp(text, reader.name) == 0) return &reader;
  }
  return nullptr;
}

const Reader* reader_for_file(const char* name) {
  size_t length = strlen(name);
  for (const Reader& reader : kReaders) {
    if (reader.ending == nullptr) continue;
    size_t ending = strlen(reader.ending);
    if (length >= ending && strcasecmp(name + length - ending, reader.ending) == 0) {
      return &reader;
    }
  }
  return &kReaders[0];
}
