#ifndef WIREMESH_DRIVER_FORMAT_OPTION_H_
#define WIREMESH_DRIVER_FORMAT_OPTION_H_

// The value of --radius (--format's names are the rows of driver/formats.h).

// True for a positive finite number written as a whole (surrounding white
// space, hexadecimal, "inf" or trailing text are refused).
bool parse_radius(const char* text, double* radius);

// True when the radius is neither 0 nor infinite rounded to single
// precision, in which the nec format writes it (as a solver reads it).
bool radius_fits_single(double radius);

#endif  // WIREMESH_DRIVER_FORMAT_OPTION_H_
