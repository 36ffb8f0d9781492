#include "mesh/span_divisions.h"

#include <cmath>

#include "number/extended_precision.h"
#include "number/general_format.h"
#include "os/diagnostic.h"

// An infinity minus an infinity of the same sign is the invalid operation.
static long double difference(float p, float q) {
  if (std::isinf(p) && std::isinf(q) && std::signbit(p) == std::signbit(q)) {
    report_fp_fault(kFaultInvalid);
  }
  return static_cast<long double>(q) - static_cast<long double>(p);
}

// The integer part of 0 <= q < 2^63. A plain cast would switch the x87 to
// truncation and back for every span, which costs more than the rest of the
// span's arithmetic. Below 2^53, q rounded to a double lies between floor(q)
// and floor(q) + 1 (both are doubles), so truncating that double, an SSE
// conversion, is floor(q) or one more, which the exact compare settles.
static long long truncate_quotient(long double q) {
  if (q >= 0x1p53L) return static_cast<long long>(q);
  long long whole = static_cast<long long>(static_cast<double>(q));
  if (static_cast<long double>(whole) > q) whole--;
  return whole;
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
  long divisions = static_cast<long>(truncate_quotient(quotient)) + 1;
  if (divisions <= min_divisions) divisions = min_divisions;
  if (divisions % 2 != 0) divisions++;
  if (divisions > kMaxDivisions) {
    start_span_message(&message, wire, span);
    message_integer(&message, divisions);
    message_text(&message, " divisions, more than the limit of ");
    message_integer(&message, kMaxDivisions);
    message_exit(&message, kStatusRejected);
  }
  return divisions;
}
