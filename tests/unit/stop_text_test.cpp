// The words of the stops an export format makes, in both forms: a report
// run's diagnostic and a check run's finding. Expected texts from the
// wording rules: "wire W" names the copy's place in the run (the format's
// own wire number), and the finding adds which run refuses: the run of the
// format whose limit it is, not the report run, which writes both.

#include "record/stop_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string render(const Stop& stop, StopForm form) {
  Line line;
  line_start(line, kLineMax);
  render_stop(line, stop, form);
  return std::string(line.data, line.length);
}

TEST(StopText, ExportFormatRefusals) {
  Stop zero = no_stop();
  zero.kind = kStopZeroLength;
  zero.wire = -32768;  // the report's wrapped number is not the one named
  zero.ordinal = 32769;
  zero.span = 7;
  zero.format = "nec";
  Stop many = no_stop();
  many.kind = kStopWireCount;
  many.ordinal = 1000000000;
  many.wire_limit = 999999999;
  many.format = "nec";
  struct TextCase {
    Stop stop;
    StopForm form;
    const char* text;
  };
  const TextCase kCases[] = {
      {zero, kStopDiagnostic,
       "wiremesh: wire 32769, span 7: a segment of length 0 in single precision, which the nec "
       "format cannot hold"},
      {zero, kStopFinding,
       "wire 32769, span 7: a segment of length 0 in single precision, which the nec format "
       "cannot hold; a --format=nec run refuses the description (status 2)"},
      {many, kStopDiagnostic,
       "wiremesh: wire 1000000000: more than 999999999 wires, which the nec format cannot "
       "number"},
      {many, kStopFinding,
       "wire 1000000000: more than 999999999 wires, which the nec format cannot number; a "
       "--format=nec run refuses the description (status 2)"},
  };
  for (const TextCase& c : kCases) {
    EXPECT_EQ(render(c.stop, c.form), c.text);
    EXPECT_EQ(stop_status(c.stop), 2);
  }
}

}  // namespace
