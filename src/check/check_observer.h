#ifndef WIREMESH_CHECK_CHECK_OBSERVER_H_
#define WIREMESH_CHECK_CHECK_OBSERVER_H_

#include <cstdint>

#include "check/copy_summary.h"
#include "check/finding_line.h"
#include "check/model_check.h"
#include "check/reading_findings.h"
#include "check/survey_sink.h"
#include "input/field_reader.h"
#include "input/text_input.h"
#include "os/out_stream.h"
#include "os/process.h"
#include "record/record_state.h"
#include "record/stop.h"

// --check: the description is read and meshed exactly as a report run does
// it (the same loop, readers and arithmetic, into a sink that only
// measures the report), and what a person should know about it is printed
// on standard output, one finding a line:
//   FILE:LINE:COLUMN: warning: TEXT   (the report run completes)
//   FILE:LINE:COLUMN: error: TEXT     (it refuses or faults; the check stops)
// then a summary of the report the description gives.
//
// The check's observer of the record loop is its parts side by side, each
// with its own state, start and hooks: the reading (reading_findings.h),
// the records and copies with the summary (copy_summary.h) and the model
// (model_check.h), its segmentation rules given a radius or a wavelength.
// The functions below have the names and the order of
// driver/report_observer.h and hand each step to the parts that hear it.
struct CheckObserver {
  FindingOut said;  // where the findings go (finding_line.h)
  ReadingCheck reading;
  CopySummary copies;
  ModelCheck* model;  // the model's part: model_state
  ModelCheck model_state;
};

// What a check run is given.
struct CheckSetup {
  OutStream* out;          // where its findings go
  const char* input_name;  // as its findings name it
  bool operand;            // input_name is the user's FILE, not standard input's name
  SurveySink* survey;      // the run's sink, opened
  const MeshCounts* counts;
  ModelLimits limits;  // both 0: the geometry alone
  RunEnd* end;
  NeighbourSource neighbours;  // the model's neighbour source; find null: its index
  FindingMarks* marks;  // where the findings go as values instead of text; null: none
};

// The check's start, before the header is read: every part, and the
// findings about the input's start.
void check_open(CheckObserver& check, const CheckSetup& setup, TextInput& in);
void check_close(CheckObserver& check);

inline unsigned long long observe_field_start(CheckObserver& check, TextInput& in) {
  return reading_field_start(check.reading, in);
}

inline FieldNote* field_note(CheckObserver& check) { return &check.reading.note; }

inline void observe_real(CheckObserver& check, TextInput& in, Field field, float value,
                         unsigned long long start) {
  reading_real(check.reading, check.said, in, field, value, start);
}

inline void observe_int(CheckObserver& check, TextInput& in, Field field, int16_t value,
                        unsigned long long start) {
  if (field.kind == kFirstNode) copies_first_node(check.copies, value);
  reading_int(check.reading, check.said, in, field, value, start);
}

inline void observe_field_stop(CheckObserver& check, TextInput& in, Field field,
                               const float* kept, int kept_count) {
  reading_field_stop(check.reading, check.said, in, field, kept, kept_count);
}

inline void observe_head(CheckObserver& check, TextInput& in) { reading_head(check.reading, in); }

inline void observe_head_stop(CheckObserver& check, TextInput& in) {
  reading_head_stop(check.reading, check.said, in);
}

inline void observe_vertex(CheckObserver& check, TextInput& in, int index, int16_t wire) {
  reading_vertex(check.reading, check.said, in, index, wire);
}

inline void observe_record_start(CheckObserver& check, bool repeat) {
  check.reading.repeat_record = repeat;
  // A minimum's findings take in the copies of its wire's repeat records.
  if (check.model && !repeat) close_minimum_causes(check.model->causes, check.said);
  copies_record_start(check.copies);
}

// After each record: findings held back to be said once for all its copies.
inline void observe_record_end(CheckObserver& check) {
  copies_record_end(check.copies, check.said);
  if (check.model) close_span_causes(check.model->causes, check.said);
  if (check.model) model_record_end(*check.model, check.said);
}

inline void observe_copy(CheckObserver& check, const CopyView& copy) {
  if (!check.reading.repeat_record) {
    reading_wire_end(check.reading, check.said, copy.count, copy.wire_number);
  }
  copies_copy(check.copies, check.said, check.reading, copy);
  if (check.model) model_copy(*check.model, check.said, check.reading, copy);
  copies_spans(check.copies, check.said, check.reading, copy);
}

inline void observe_terminator(CheckObserver& check, TextInput& in) {
  reading_terminator(check.said, in);
}

// A finding of the whole check, begun and ended as finding_line.h's.
void start_finding(CheckObserver& check, Line& line, InputPlace place, bool error);
void end_finding(CheckObserver& check, Line& line);

// --- The end (check_observer.cpp) ---

// The stop as an error finding, then the summary; returns the check's
// status (2).
int check_stopped(CheckObserver& check, const Stop& stop, const Header& header);
// The summary; returns the check's status (0 no finding, 1 warnings).
int check_finish(CheckObserver& check);
// A strict run's end, without a summary: the findings held for the last
// record are said, and the model's geometry when the description was read
// whole (stop is kStopNone); true when there was a warning.
bool check_warned(CheckObserver& check, const Stop& stop);

#endif  // WIREMESH_CHECK_CHECK_OBSERVER_H_
