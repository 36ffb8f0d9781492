#ifndef WIREMESH_OS_DIAGNOSTIC_H_
#define WIREMESH_OS_DIAGNOSTIC_H_

#include <cstddef>

// One-line messages on standard error, built in a fixed buffer so that
// reporting never allocates and works when everything else has failed.

// Exit statuses of the program.
constexpr int kStatusDone = 0;
constexpr int kStatusTruncated = 1;  // report written, terminator missing
constexpr int kStatusRejected = 2;   // bad description or failed I/O
constexpr int kStatusFault = 3;      // arithmetic fault

constexpr size_t kMessageMax = 512;

struct Message {
  char text[kMessageMax];
  size_t length;
};

// Starts a message with the program's "wiremesh: " prefix.
void message_start(Message* message);
void message_text(Message* message, const char* text);
void message_bytes(Message* message, const char* data, size_t length);
void message_integer(Message* message, long long value);
// A character as the user sees it: 'c' when printable, else byte 0xhh.
void message_character(Message* message, int character);

// Where messages go: standard error unless the run's setup says otherwise.
void diagnostic_attach_fd(int fd);

// Writes the message and a line feed to standard error, then ends the run
// with the status.
[[noreturn]] void message_exit(Message* message, int status);

// Prefix, text, ": ", strerror(error), status.
[[noreturn]] void fail_with_errno(const char* what, int error, int status);

// Arithmetic faults end the run at once with the report the tool has always
// given: two lines on standard error, status 3, nothing on standard output.
// The callers test the operands where the hardware would raise the fault,
// so the outcome never depends on trap or signal settings.
constexpr const char* kFaultZeroDivide = "Divide by 0";
constexpr const char* kFaultInvalid = "Stack fault";
constexpr const char* kFaultOverflow = "Overflow";

[[noreturn]] void report_fp_fault(const char* kind);

#endif  // WIREMESH_OS_DIAGNOSTIC_H_
