#ifndef WIREMESH_DRIVER_REPORT_OBSERVER_H_
#define WIREMESH_DRIVER_REPORT_OBSERVER_H_

#include <cstdint>

#include "input/field_reader.h"
#include "input/text_input.h"
#include "mesh/vertex_table.h"
#include "record/record_state.h"

// What observes a run's reading and meshing. The record loop calls these
// at every step; a report run's observer keeps only where the record at
// hand stands (its head, its vertices), for the place of a diagnostic, so
// its loop compiles to the reads, the meshing and a few stores. A check
// run's observer (check/check_observer.h) has the same functions over its
// own state; observer_contract.h checks at compile time that an observer
// has them.
struct ReportObserver {
  InputPlace head;                   // the count of the record at hand
  bool repeat;                       // it is a repeat record
  InputPlace vertex[kMaxVertices];   // x of each vertex of the last explicit wire
};

// The field about to be read: a check run skips to it and returns its
// offset, for the place of what it says.
inline unsigned long long observe_field_start(ReportObserver&, TextInput&) { return 0; }
// Where the reader tells what its rules changed: nowhere, so the readers
// without a note are the ones called.
inline NoFieldNote field_note(ReportObserver&) { return NoFieldNote{}; }
inline void observe_real(ReportObserver&, TextInput&, Field, float, unsigned long long) {}
inline void observe_int(ReportObserver&, TextInput&, Field, int16_t, unsigned long long) {}
// A field that could not be read: kept holds its value and those of the
// later fields of its group, which keep theirs too.
inline void observe_field_stop(ReportObserver&, TextInput&, Field, const float*, int) {}
// Before a record head, before the count of a head that cannot be read,
// before a vertex.
inline void observe_head(ReportObserver& observer, TextInput& in) {
  observer.head = input_place(in);  // the loop has skipped the white space
}
inline void observe_head_stop(ReportObserver&, TextInput&) {}
inline void observe_vertex(ReportObserver& observer, TextInput& in, int index, int16_t) {
  // The reader skips white space itself; skipping it first changes nothing.
  input_skip_space(in);
  observer.vertex[index] = input_place(in);
}
inline void observe_record_start(ReportObserver& observer, bool repeat) {
  observer.repeat = repeat;
}
inline void observe_record_end(ReportObserver&) {}
inline void observe_copy(ReportObserver&, const CopyView&) {}
// After the terminator.
inline void observe_terminator(ReportObserver&, TextInput&) {}

#endif  // WIREMESH_DRIVER_REPORT_OBSERVER_H_
