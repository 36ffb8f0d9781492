#include "os/diagnostic.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "os/process.h"

static int diagnostic_fd = STDERR_FILENO;

void diagnostic_attach_fd(int fd) { diagnostic_fd = fd; }

void message_bytes(Message* message, const char* data, size_t length) {
  size_t room = kMessageMax - 1 - message->length;  // keep one for the line feed
  if (length > room) length = room;
  memcpy(message->text + message->length, data, length);
  message->length += length;
}

void message_start(Message* message) {
  message->length = 0;
  message_text(message, "wiremesh: ");
}

void message_text(Message* message, const char* text) { message_bytes(message, text, strlen(text)); }

// Messages are rare: a plain digit loop, so that this layer needs nothing
// from the number formats.
void message_integer(Message* message, long long value) {
  char reversed[24];
  size_t length = 0;
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    reversed[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) reversed[length++] = '-';
  char text[24];
  for (size_t i = 0; i < length; i++) text[i] = reversed[length - 1 - i];
  message_bytes(message, text, length);
}

void message_character(Message* message, int character) {
  if (character > ' ' && character < 0x7f) {
    char quoted[3] = {'\'', static_cast<char>(character), '\''};
    message_bytes(message, quoted, 3);
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  char byte[9] = {'b', 'y', 't', 'e', ' ', '0', 'x', kHex[(character >> 4) & 15], kHex[character & 15]};
  message_bytes(message, byte, 9);
}

void message_exit(Message* message, int status) {
  message->text[message->length++] = '\n';
  const char* data = message->text;
  size_t left = message->length;
  while (left > 0) {
    ssize_t written = write(diagnostic_fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // nowhere left to complain
    data += written;
    left -= static_cast<size_t>(written);
  }
  end_run(status);
}

void fail_with_errno(const char* what, int error, int status) {
  Message message;
  message_start(&message);
  message_text(&message, what);
  message_text(&message, ": ");
  message_text(&message, strerror(error));
  message_exit(&message, status);
}

void report_fp_fault(const char* kind) {
  Message message;
  message.length = 0;
  message_text(&message, "Floating point error: ");
  message_text(&message, kind);
  message_text(&message, ".\nAbnormal program termination");
  message_exit(&message, kStatusFault);
}
