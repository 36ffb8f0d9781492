#ifndef WIREMESH_DRIVER_RUN_DIAGNOSTIC_H_
#define WIREMESH_DRIVER_RUN_DIAGNOSTIC_H_

#include "input/text_input.h"
#include "os/out_stream.h"
#include "os/process.h"
#include "record/stop.h"

// What a report or export run of a description says when the description
// stops it: an arithmetic fault in the two lines the tool has always
// given; a refusal or a missing terminator at its FILE:LINE:COLUMN (FILE
// as the check names it), then one line pointing to --check, which says
// every finding of the description at its place.

// The stop at place; name is the input's name (the FILE operand or
// <stdin>), operand whether it is an operand.
void say_stop(RunEnd& end, const Stop& stop, const char* name, bool operand, InputPlace place);

// A description that ends without its terminator: the count of a head
// could not be read at place, where found stands (kInputEnd at the end).
void say_missing_terminator(RunEnd& end, const char* name, bool operand, InputPlace place,
                            int found);

#endif  // WIREMESH_DRIVER_RUN_DIAGNOSTIC_H_
