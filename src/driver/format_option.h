#ifndef WIREMESH_DRIVER_FORMAT_OPTION_H_
#define WIREMESH_DRIVER_FORMAT_OPTION_H_

#include "report/output_format.h"

// The values of --format and --radius.

// False when text names no format.
bool parse_format_name(const char* text, OutputFormat* format);

// True for a positive finite number written as a whole (surrounding white
// space, hexadecimal, "inf" or trailing text are refused).
bool parse_radius(const char* text, double* radius);

#endif  // WIREMESH_DRIVER_FORMAT_OPTION_H_
