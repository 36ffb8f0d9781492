#include "mesh/span_divisions.h"

#include <cmath>

#include "mesh/span_math.h"
#include "number/extended_precision.h"
#include "number/general_format.h"
#include "number/integer_format.h"
#include "os/diagnostic.h"

// An infinity minus an infinity of the same sign is the invalid operation.
static long double difference(float p, float q) {
  if (std::isinf(p) && std::isinf(q) && std::signbit(p) == std::signbit(q)) {
    report_fp_fault(kFaultInvalid);
  }
  return static_cast<long double>(q) - static_cast<long double>(p);
}

// "wiremesh: wire W, span S: " and then the caller's reason.
static void start_span_message(Message* message, int16_t wire, int span) {
  message_start(message);
  message_text(message, "wire ");
  message_integer(message, wire);
  message_text(message, ", span ");
  message_integer(message, span);
  message_text(message, ": ");
}

[[noreturn, gnu::cold]] static void over_limit(int16_t wire, int span,
                                                unsigned long long divisions) {
  Message message;
  start_span_message(&message, wire, span);
  char text[kIntegerMax];
  message_bytes(&message, text, format_unsigned(divisions, text));
  message_text(&message, " divisions, more than the limit of ");
  message_integer(&message, kMaxDivisions);
  message_exit(&message, kStatusRejected);
}

long span_divisions(float px, float py, float pz, float qx, float qy, float qz,
                    float maximum, int16_t min_divisions, int16_t wire, int span) {
  long double dx = difference(px, qx);
  long double dy = difference(py, qy);
  long double dz = difference(pz, qz);
  long double squared = dx * dx + dy * dy + dz * dz;
  long double length = std::sqrt(static_cast<long double>(static_cast<double>(squared)));

  long double limit = maximum;
  if (limit == 0) {
    if (length == 0) report_fp_fault(kFaultInvalid);                    // 0 / 0
    if (std::isfinite(length)) report_fp_fault(kFaultZeroDivide);
  }
  if (std::isinf(length) && std::isinf(limit)) report_fp_fault(kFaultInvalid);
  long double quotient = length / limit;
  // Converting to a 64-bit integer is invalid for NaN and out-of-range values.
  if (std::isnan(quotient) || quotient >= 0x1p63L || quotient <= -0x1p63L - 1) {
    report_fp_fault(kFaultInvalid);
  }

  Message message;
  if (maximum < 0) {
    start_span_message(&message, wire, span);
    message_text(&message, "maximum segment length ");
    char text[kGeneralMax];
    message_bytes(&message, text, format_general(maximum, text));
    message_text(&message, " is negative");
    message_exit(&message, kStatusRejected);
  }
  // whole is below 2^63, so it is compared before one is added: from the
  // limit up, the count is whole + 1 made even, which a 16-bit minimum
  // cannot raise and which reaches 2^63 for the largest whole.
  long long whole = truncate_quotient(quotient);
  if (whole >= kMaxDivisions) {
    over_limit(wire, span, (static_cast<unsigned long long>(whole) | 1) + 1);
  }
  long divisions = static_cast<long>(whole) + 1;
  if (divisions <= min_divisions) divisions = min_divisions;
  if (divisions % 2 != 0) divisions++;
  if (divisions > kMaxDivisions) over_limit(wire, span, static_cast<unsigned long long>(divisions));
  return divisions;
}
