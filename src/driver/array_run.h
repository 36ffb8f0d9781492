#ifndef WIREMESH_DRIVER_ARRAY_RUN_H_
#define WIREMESH_DRIVER_ARRAY_RUN_H_

#include "driver/formats.h"

// The mesh into the caller's arrays (report/array_sink.h), as the report
// run makes it: a run whose options name this format and whose setup
// gives the arrays. It is no row of kFormats: the command line has no
// arrays to fill. It refuses and faults where the report run does.
extern const Format kArrayFormat;

#endif  // WIREMESH_DRIVER_ARRAY_RUN_H_
