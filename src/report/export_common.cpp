#include "report/export_common.h"

#include <cstring>

#include "os/diagnostic.h"
#include "os/out_stream.h"

ExportCounts export_counts;
const char* export_input_name = "<stdin>";
Spool export_extra_spool = {-1, 0, 0, 0, 0, {}};

struct ShortestText {
  uint64_t bits;
  size_t length;  // 0 until the first coordinate
  char text[kShortestMax];
};

static ShortestText axis_texts[3];

void export_reset(const char* input_name) {
  export_counts = ExportCounts{0, 0, 0};
  export_input_name = input_name != nullptr ? input_name : "<stdin>";
  for (ShortestText& axis : axis_texts) axis.length = 0;
}

size_t put_coordinate_text(int axis, double value, char* out) {
  ShortestText* last = &axis_texts[axis];
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  if (bits != last->bits || last->length == 0) {
    // Formatted straight into out, then kept: copying the text out of the
    // keeper right after its pieces were stored would wait on them.
    last->bits = bits;
    last->length = format_shortest(value, out);
    memcpy(last->text, out, kShortestMax);
    return last->length;
  }
  memcpy(out, last->text, kShortestMax);
  return last->length;
}

[[gnu::noinline, gnu::cold]] static void refuse_non_finite(const char* format_name) {
  Message message;
  message_start(&message);
  message_text(&message, "wire ");
  message_integer(&message, static_cast<long long>(export_counts.wires));
  message_text(&message, ": a coordinate is infinite or not a number, which the ");
  message_text(&message, format_name);
  message_text(&message, " format cannot hold");
  message_exit(&message, kStatusRejected);
}

void refuse_unless_finite(double x, double y, double z, const char* format_name) {
  // x - x is 0 for a finite x and NaN otherwise: one test for all three.
  if ((x - x) + (y - y) + (z - z) != 0) refuse_non_finite(format_name);
}

size_t put_plain_input_name(char* out, size_t room, const char* also_replaced) {
  const char* name = export_input_name;
  size_t length = strlen(name);
  bool cut = length > room;
  if (cut) length = room - 3;
  for (size_t i = 0; i < length; i++) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool plain = c >= 0x20 && c < 0x7f && strchr(also_replaced, c) == nullptr;
    out[i] = plain ? static_cast<char>(c) : '?';
  }
  if (cut) {
    memcpy(out + length, "...", 3);
    length += 3;
  }
  return length;
}

void decimal_set(DecimalText* text, uint64_t value) {
  memset(text->digits, 0, sizeof text->digits);
  text->length = format_integer(static_cast<long long>(value), text->digits);
}

void decimal_increment(DecimalText* text) {
  size_t i = text->length;
  while (i > 0 && text->digits[i - 1] == '9') text->digits[--i] = '0';
  if (i > 0) {
    text->digits[i - 1]++;
    return;
  }
  // All nines: one digit more.
  memmove(text->digits + 1, text->digits, text->length);
  text->digits[0] = '1';
  text->length++;
}

void out_count(uint64_t value) {
  char text[kIntegerMax];
  out_write(text, format_integer(static_cast<long long>(value), text));
}

void out_shortest(double value) {
  char text[kShortestMax];
  out_write(text, format_shortest(value, text));
}

void out_spool(Spool* spool) {
  spool_rewind(spool);
  spool_copy_out(spool);
}
