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

void decimal_counter_init(DecimalCounter* counter) {
  decimal_set(&counter->text, 0);
  counter->value = 0;
}

void word_counter_init(WordCounter* counter) {
  counter->word = DecimalWord{0, 0};
  counter->value = 0;
  counter->held = false;
  decimal_counter_init(&counter->text);
}

void out_count(OutStream& out, uint64_t value) {
  char text[kIntegerMax];
  out_write(out, text, format_integer(static_cast<long long>(value), text));
}

void out_spool(OutStream& out, Spool* spool) {
  spool_rewind(spool);
  spool_copy_out(spool, out);
}
