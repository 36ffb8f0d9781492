#include "record/stop_text.h"

#include <cmath>

#include "input/text_input.h"
#include "mesh/span_divisions.h"
#include "mesh/vertex_table.h"
#include "number/extended.h"
#include "number/general_format.h"
#include "os/diagnostic.h"

void line_general(Line& line, double value) {
  char text[kGeneralMax];
  line_bytes(line, text, format_general(value, text));
}

StopPlace stop_place(const Stop& stop) {
  // Only a lone vertex can be not finite without a span stopping first.
  if (stop.kind == kStopNotFinite) return kAtSpan;
  if (stop.kind != kStopSpan) return kAtRecord;
  switch (stop.division.verdict) {
    case kSpanZeroOverZero:
    case kSpanZeroMaximum:
    case kSpanInfiniteOverInfinite:
    case kSpanNegativeMaximum:
      return kAtMaximum;
    case kSpanNoInteger:
      return std::isnan(stop.maximum) ? kAtMaximum : kAtSpan;
    case kSpanTooManyDivisions:
      // Too many divisions come from the minimum when the span over the
      // maximum alone would fit, and from the maximum else: said there.
      return ext_to_int64(stop.division.quotient) < kMaxDivisions ? kAtMinimum : kAtMaximum;
    default:
      return kAtSpan;
  }
}

// Arithmetic faults end a report run with the report the tool has always
// given: two lines on standard error, status 3, nothing on standard output.
// The record loop tests the operands where the hardware would raise the
// fault, so the outcome never depends on trap or signal settings.
constexpr const char* kFaultZeroDivide = "Divide by 0";
constexpr const char* kFaultInvalid = "Stack fault";
constexpr const char* kFaultOverflow = "Overflow";

// The fault a report run ends with, or null for a refusal.
static const char* stop_fault(const Stop& stop) {
  switch (stop.kind) {
    case kStopShift:
      return stop.fault == kShiftOverflow ? kFaultOverflow : kFaultInvalid;
    case kStopSpan:
      switch (stop.division.verdict) {
        case kSpanZeroMaximum:
          return kFaultZeroDivide;
        case kSpanNegativeMaximum:
        case kSpanTooManyDivisions:
        case kSpanDivided:
          return nullptr;
        default:
          return kFaultInvalid;
      }
    default:
      return nullptr;
  }
}

bool stop_is_fault(const Stop& stop) { return stop_fault(stop) != nullptr; }

int stop_status(const Stop& stop) {
  return stop_fault(stop) != nullptr ? kStatusFault : kStatusRefused;
}

// "span S of wire W"
static void put_span(Line& line, const Stop& stop) {
  line_text(line, "span ");
  line_integer(line, stop.span);
  line_text(line, " of wire ");
  line_integer(line, stop.wire);
}

// "wire N", by the copy's place in the run, as the export formats number
// wires.
static void put_ordinal_wire(Line& line, const Stop& stop) {
  line_text(line, "wire ");
  line_integer(line, static_cast<long long>(stop.ordinal));
}

// The reason of a refusal, alike in both forms.
static void put_refusal(Line& line, const Stop& stop) {
  switch (stop.kind) {
    case kStopVertexCount:
      line_text(line, "wire ");
      line_integer(line, stop.wire);
      line_text(line, ": ");
      line_integer(line, stop.count);
      line_text(line, " vertices, more than the limit of ");
      line_integer(line, kMaxVertices);
      return;
    case kStopEarlyRepeat:
      line_text(line, "repeat record before any explicit wire");
      return;
    case kStopNotFinite:
      put_ordinal_wire(line, stop);
      line_text(line, ": a coordinate is infinite or not a number, which the ");
      line_text(line, stop.format);
      line_text(line, " format cannot hold");
      return;
    case kStopZeroLength:
      put_ordinal_wire(line, stop);
      line_text(line, ", span ");
      line_integer(line, stop.span);
      line_text(line, ": a segment of length 0 in single precision, which the ");
      line_text(line, stop.format);
      line_text(line, " format cannot hold");
      return;
    case kStopWireCount:
      put_ordinal_wire(line, stop);
      line_text(line, ": more than ");
      line_integer(line, static_cast<long long>(stop.wire_limit));
      line_text(line, " wires, which the ");
      line_text(line, stop.format);
      line_text(line, " format cannot number");
      return;
    default:
      break;
  }
  if (stop.division.verdict == kSpanNegativeMaximum) {
    // The cause is the header's value; the span is the first it could not
    // divide.
    line_text(line, "maximum segment length ");
    line_general(line, stop.maximum);
    line_text(line, " is negative (wire ");
    line_integer(line, stop.wire);
    line_text(line, ", span ");
    line_integer(line, stop.span);
    line_text(line, ")");
    return;
  }
  line_text(line, "wire ");
  line_integer(line, stop.wire);
  line_text(line, ", span ");
  line_integer(line, stop.span);
  line_text(line, ": ");
  line_integer(line, stop.division.divisions);
  line_text(line, " divisions, more than the limit of ");
  line_integer(line, kMaxDivisions);
}

// What makes the fault, for a check run: a report run names only its kind.
static void put_fault_cause(Line& line, const Stop& stop) {
  if (stop.kind == kStopShift) {
    line_text(line, "copy ");
    line_integer(line, stop.copy);
    line_text(line, " of this repeat record (wire ");
    line_integer(line, stop.wire);
    line_text(line, ") shifts ");
    line_text(line, kAxisNames[stop.axis]);
    line_text(line, " of vertex ");
    line_integer(line, stop.index + 1);
    line_text(line, ", ");
    line_general(line, stop.value);
    line_text(line, ", by ");
    line_general(line, stop.offset);
    line_text(line, stop.fault == kShiftOverflow
                        ? ", beyond the single-precision range"
                        : ", and the sum of opposite infinities is an invalid operation");
    return;
  }
  const SpanDivision& division = stop.division;
  switch (division.verdict) {
    case kSpanInfiniteDifference:
      put_span(line, stop);
      line_text(line, " runs between two infinite ");
      line_text(line, kAxisNames[division.axis]);
      line_text(line, " coordinates of one sign (");
      line_general(line, stop.axis_value);
      line_text(line, "), whose difference is an invalid operation");
      return;
    case kSpanZeroOverZero:
      line_text(line, "the maximum segment length is 0 and ");
      put_span(line, stop);
      line_text(line, " has length 0, so dividing them is an invalid operation");
      return;
    case kSpanZeroMaximum:
      line_text(line, "the maximum segment length is 0, so ");
      put_span(line, stop);
      line_text(line, " divides by zero");
      return;
    case kSpanInfiniteOverInfinite:
      line_text(line, "the maximum segment length is infinite and so is the length of ");
      put_span(line, stop);
      line_text(line, ", so dividing them is an invalid operation");
      return;
    default:
      break;
  }
  // kSpanNoInteger
  if (std::isnan(stop.maximum)) {
    line_text(line, "the maximum segment length is not a number, so ");
    put_span(line, stop);
    line_text(line, " has no division count, an invalid operation");
  } else if (ext_is_nan(division.length)) {
    put_span(line, stop);
    line_text(line, " has a vertex coordinate that is not a number, so it has no division "
                    "count, an invalid operation");
  } else if (ext_is_inf(division.length)) {
    put_span(line, stop);
    line_text(line, " has an infinite vertex coordinate, so it has no division count, an "
                    "invalid operation");
  } else {
    put_span(line, stop);
    line_text(line, " is ");
    line_general(line, ext_to_double(division.quotient));
    line_text(line, " times the maximum segment length, a division count beyond 64 bits, an "
                    "invalid operation");
  }
}

void render_stop(Line& line, const Stop& stop, StopForm form) {
  const char* fault = stop_fault(stop);
  if (form == kStopDiagnostic) {
    if (fault != nullptr) {
      // The report the tool has always given.
      line_start(line, kDiagnosticMax);
      line_text(line, "Floating point error: ");
      line_text(line, fault);
      line_text(line, ".\nAbnormal program termination");
      return;
    }
    diagnostic_start(line);
    bool at_line = stop.kind == kStopEarlyRepeat ||
                   (stop.kind == kStopSpan && stop.division.verdict == kSpanNegativeMaximum);
    if (at_line) {
      line_text(line, "line ");
      line_integer(line, stop.line);
      line_text(line, ": ");
    }
    put_refusal(line, stop);
    return;
  }
  if (form == kStopPlaced && fault == nullptr) return put_refusal(line, stop);
  if (fault == nullptr) {
    put_refusal(line, stop);
    // Only an export run refuses a node that is not finite, and only the
    // run of the format whose limit it is a segment of length 0 or a wire
    // past its count: the report run writes both.
    if (stop.kind == kStopNotFinite) {
      line_text(line, "; an export run refuses the description (status 2)");
    } else if (stop.kind == kStopZeroLength || stop.kind == kStopWireCount) {
      line_text(line, "; a --format=");
      line_text(line, stop.format);
      line_text(line, " run refuses the description (status 2)");
    } else {
      line_text(line, "; a report run refuses the description (status 2)");
    }
    return;
  }
  put_fault_cause(line, stop);
  line_text(line, "; a report run ends with \"Floating point error: ");
  line_text(line, fault);
  line_text(line, ".\" (status 3)");
}

void render_missing_terminator(Line& line, int found) {
  if (found == kInputEnd) {
    line_text(line, "missing terminator record, found end of input");
  } else {
    line_text(line, "a record head could not be read at ");
    line_character(line, found);
    line_text(line, "; the report covers what came before it");
  }
}
