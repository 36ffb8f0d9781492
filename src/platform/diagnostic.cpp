#include "platform/diagnostic.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "platform/integer_format.h"
#include "platform/number_format.h"
#include "platform/run_end.h"

static int diagnostic_fd = STDERR_FILENO;

void diagnostic_attach_fd(int fd) { diagnostic_fd = fd; }

static void append(Message* message, const char* data, size_t length) {
  size_t room = kMessageMax - 1 - message->length;  // keep one for the line feed
  if (length > room) length = room;
  memcpy(message->text + message->length, data, length);
  message->length += length;
}

void message_start(Message* message) {
  message->length = 0;
  message_text(message, "wiremesh: ");
}

void message_text(Message* message, const char* text) { append(message, text, strlen(text)); }

void message_integer(Message* message, long long value) {
  char digits[kIntegerMax];
  append(message, digits, format_integer(value, digits));
}

void message_real(Message* message, double value) {
  char digits[kGeneralMax];
  append(message, digits, format_general(value, digits));
}

void message_character(Message* message, int character) {
  if (character > ' ' && character < 0x7f) {
    char quoted[3] = {'\'', static_cast<char>(character), '\''};
    append(message, quoted, 3);
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  char byte[9] = {'b', 'y', 't', 'e', ' ', '0', 'x', kHex[(character >> 4) & 15], kHex[character & 15]};
  append(message, byte, 9);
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
