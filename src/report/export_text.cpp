#include "report/export_text.h"

#include <cstring>

void coordinate_texts_init(CoordinateTexts& texts) {
  for (ShortestText& axis : texts.axis) axis = ShortestText{0xffffffffu, 0};
}

size_t put_plain_input_name(const char* name, char* out, size_t room, const char* also_replaced) {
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

void out_count(OutStream& out, uint64_t value) {
  char text[kIntegerMax];
  out_write(out, text, format_integer(static_cast<long long>(value), text));
}

void out_spool(OutStream& out, Spool* spool) {
  spool_rewind(spool);
  spool_copy_out(spool, out);
}
