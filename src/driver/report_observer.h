#ifndef WIREMESH_DRIVER_REPORT_OBSERVER_H_
#define WIREMESH_DRIVER_REPORT_OBSERVER_H_

#include <cstdint>

#include "input/field_reader.h"
#include "input/text_input.h"
#include "record/record_state.h"

// What observes a run's reading and meshing. The record loop calls these
// at every step; a report run's observer does nothing, so its loop
// compiles to the reads and the meshing alone. A check run's observer
// (check/check_observer.h) has the same functions over its own state;
// observer_contract.h checks at compile time that an observer has them.
struct ReportObserver {};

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
inline void observe_head(ReportObserver&, TextInput&) {}
inline void observe_head_stop(ReportObserver&, TextInput&) {}
inline void observe_vertex(ReportObserver&, TextInput&, int, int16_t) {}
inline void observe_record_start(ReportObserver&, bool) {}
inline void observe_record_end(ReportObserver&) {}
inline void observe_copy(ReportObserver&, const CopyView&) {}
// After the terminator.
inline void observe_terminator(ReportObserver&, TextInput&) {}

#endif  // WIREMESH_DRIVER_REPORT_OBSERVER_H_
