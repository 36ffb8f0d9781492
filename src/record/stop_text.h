#ifndef WIREMESH_RECORD_STOP_TEXT_H_
#define WIREMESH_RECORD_STOP_TEXT_H_

#include "os/line_text.h"
#include "record/stop.h"

// The words of every refusal and fault, for both kinds of run. A report
// run says a stop as its diagnostic; a check run as an error finding that
// also tells what a report run would do.

enum StopForm {
  kStopDiagnostic,  // the whole of a report run's diagnostic, from its start
  kStopFinding,     // a check run's text after "FILE:LINE:COLUMN: error: "
  kStopPlaced,      // a refusal's text after a report run's "FILE:LINE:COLUMN: "
};

// Where a check run's finding of the stop stands.
enum StopPlace {
  kAtRecord,   // the record's head
  kAtSpan,     // the span's vertex, or a lone vertex (the head, in a repeat record)
  kAtMaximum,  // the header's maximum
  kAtMinimum,  // the record's minimum divisions, which ask for too many
};

StopPlace stop_place(const Stop& stop);

// The exit status of a report run that meets the stop: 2 or 3.
int stop_status(const Stop& stop);

// Puts the stop in the form's words. The diagnostic form starts the line
// itself.
void render_stop(Line& line, const Stop& stop, StopForm form);

// Whether the stop is an arithmetic fault, whose diagnostic is the two
// lines the tool has always given, with no place.
bool stop_is_fault(const Stop& stop);

// The diagnostic of a report run whose description ends without its
// terminator, after its "FILE:LINE:COLUMN: ": the count of a head could
// not be read there, at the character found (kInputEnd at the end of the
// input).
void render_missing_terminator(Line& line, int found);

// A value as the report would write it, for the texts of a check run too.
void line_general(Line& line, double value);

#endif  // WIREMESH_RECORD_STOP_TEXT_H_
