#ifndef WIREMESH_REPORT_NEC_PROGRAM_H_
#define WIREMESH_REPORT_NEC_PROGRAM_H_

#include <cstddef>

#include "os/out_stream.h"
#include "os/spool_file.h"
#include "report/program_options.h"

// The deck's end when the command line asks for a solver's run: the GW
// cards with the feeds' sources made where the solver puts them, GE, then
// GN, EX, FR, XQ and EN as asked.
//
// A source is a segment's, at its centre. A feed at a node between two
// segments in line (the centre of every symmetric element, as spans have
// an even number of segments) gets one: the k segments on either side of
// the node (up to 3, as far as the wire runs straight, in equal segments,
// with no other wire joined at the nodes that move) are written as 2k + 1
// equal segments, the middle one centred on the node. Between unequal
// segments the source segment is two thirds of the shorter, centred on
// the node. Any other feed's source is the segment it lies on or ends at.

struct NecProgramSetup {
  OutStream* out;
  Spool* cards;  // the GW cards, one segment each, as written
  const char* head;  // the comment cards before them
  size_t head_length;
  const char* radius_text;
  size_t radius_length;
  RunEnd* end;  // a feed the run refuses ends it here, before any card is out
  const ProgramRequest* program;
};

// The cards from the spool and the program cards, or the refusal of a feed
// at no node and on no segment (status 2, before anything is written);
// a feed the solver may model poorly is warned about on standard error.
void nec_write_program(const NecProgramSetup& setup);

#endif  // WIREMESH_REPORT_NEC_PROGRAM_H_
