#ifndef WIREMESH_PLATFORM_DIAGNOSTIC_H_
#define WIREMESH_PLATFORM_DIAGNOSTIC_H_

#include <cstddef>

// One-line messages on standard error, built in a fixed buffer so that
// reporting never allocates and works when everything else has failed.

// Exit statuses of the run.
constexpr int kStatusDone = 0;
constexpr int kStatusTruncated = 1;  // report written, terminator missing
constexpr int kStatusRejected = 2;   // bad description or failed I/O
constexpr int kStatusFault = 3;      // arithmetic fault
constexpr int kStatusOverLimit = 4;  // only under spool_set_limit(), for fuzzing

constexpr size_t kMessageMax = 512;

struct Message {
  char text[kMessageMax];
  size_t length;
};

// Starts a message with the program's "wiremesh: " prefix.
void message_start(Message* message);
void message_text(Message* message, const char* text);
void message_integer(Message* message, long long value);
void message_real(Message* message, double value);
// A character as the user sees it: 'c' when printable, else byte 0xhh.
void message_character(Message* message, int character);

// Where messages go: standard error unless a test says otherwise.
void diagnostic_attach_fd(int fd);

// Writes the message and a line feed to standard error, then ends the run
// with the status.
[[noreturn]] void message_exit(Message* message, int status);

// Prefix, text, ": ", strerror(error), status.
[[noreturn]] void fail_with_errno(const char* what, int error, int status);

#endif  // WIREMESH_PLATFORM_DIAGNOSTIC_H_
