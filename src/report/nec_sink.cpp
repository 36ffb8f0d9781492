#include "report/nec_sink.h"

#include <cstring>

#include "report/nec_program.h"

// "GW TAG 1 X1 Y1 Z1 X2 Y2 Z2 R": the radius's text is copied whole.
static_assert(6 + kIntegerMax + 2 * (kNecPointMax + 1) + kSingleShortestMax <= kSpoolRoom,
              "a card fits the room");

// A comment card holds at most 78 characters.
static constexpr char kCommentStart[] = "CM wiremesh mesh of ";
static constexpr char kCommentEnd[] = "\nCE\n";
constexpr size_t kNameRoom = 55;

void nec_sink_open(NecSink& sink, const SinkSetup& setup) {
  sink.out = setup.out;
  sink.input_name = setup.input_name;
  coordinate_texts_init(sink.texts);
  count_set(sink.tag, 0);
  // The comment is known from the start, so the cards' spool can put them
  // where in a page they will land in the output, and the copy out runs
  // page to page.
  char name[kNameRoom];
  size_t head = sizeof kCommentStart - 1 +
                put_plain_input_name(sink.input_name, name, sizeof name, "") +
                sizeof kCommentEnd - 1;
  spool_create(&sink.cards, out_position(*setup.out) + head, *setup.end, *setup.cap);
  // The command line refuses a radius that is 0 or infinite in single.
  sink.radius_length =
      format_shortest_single(static_cast<float>(setup.radius), sink.radius_text);
  sink.has_previous = false;
  sink.wire_has_cards = false;
  sink.program = setup.program;
  sink.end = setup.end;
}

static char* put_point(CoordinateTexts& texts, char* p, double x, double y, double z) {
  p += put_coordinate_text(texts, 0, x, p);
  *p++ = ' ';
  p += put_coordinate_text(texts, 1, y, p);
  *p++ = ' ';
  return p + put_coordinate_text(texts, 2, z, p);
}

void sink_node(NecSink& sink, const WireCopy&, double x, double y, double z, int16_t) {
  if (!sink.wire_has_cards) return;
  char* line = spool_reserve(&sink.cards);
  if (!sink.has_previous) {
    // The first end of the wire's first card: its texts go to the cache
    // alone (made in the block's room, which the next card overwrites).
    put_point(sink.texts, line, x, y, z);
    sink.has_previous = true;
    return;
  }
  char* p = line;
  *p++ = 'G';
  *p++ = 'W';
  *p++ = ' ';
  p = put_count(p, sink.tag);
  *p++ = ' ';
  *p++ = '1';
  *p++ = ' ';
  // The first end from the cache, which holds the previous node's texts;
  // the second made through it. Each text is stored whole, as a word.
  for (int axis = 0; axis < 3; axis++) {
    const SingleTextWord& word = sink.texts.axis[axis].word;
    __builtin_memcpy(p, &word, sizeof word);
    p += single_word_length(word);
    *p++ = ' ';
  }
  p = put_point(sink.texts, p, x, y, z);
  *p++ = ' ';
  __builtin_memcpy(p, sink.radius_text, kSingleShortestMax);
  p += sink.radius_length;
  *p++ = '\n';
  spool_commit(&sink.cards, static_cast<size_t>(p - line));
}

void sink_finish(NecSink& sink, const MeshCounts&) {
  // The cards' last block goes to their file before any output, so that a
  // temporary file that fails there (full disk, the cap) still leaves
  // standard output empty.
  spool_rewind(&sink.cards);
  OutStream& out = *sink.out;
  char name[kNameRoom];
  size_t name_length = put_plain_input_name(sink.input_name, name, sizeof name, "");
  if (program_asked(sink.program)) {
    char head[sizeof kCommentStart + kNameRoom + sizeof kCommentEnd];
    size_t length = sizeof kCommentStart - 1;
    memcpy(head, kCommentStart, length);
    memcpy(head + length, name, name_length);
    length += name_length;
    memcpy(head + length, kCommentEnd, sizeof kCommentEnd - 1);
    length += sizeof kCommentEnd - 1;
    nec_write_program(NecProgramSetup{&out, &sink.cards, head, length, sink.radius_text,
                                      sink.radius_length, sink.end, &sink.program});
    return;
  }
  out_text(out, kCommentStart);
  out_write(out, name, name_length);
  out_text(out, kCommentEnd);
  out_spool(out, &sink.cards);
  out_text(out, "GE 0\n");
}

void sink_close(NecSink& sink) { spool_close(&sink.cards); }
