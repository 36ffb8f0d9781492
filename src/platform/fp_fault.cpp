#include "platform/fp_fault.h"

#include "platform/diagnostic.h"

void report_fp_fault(const char* kind) {
  Message message;
  message.length = 0;
  message_text(&message, "Floating point error: ");
  message_text(&message, kind);
  message_text(&message, ".\nAbnormal program termination");
  message_exit(&message, kStatusFault);
}
