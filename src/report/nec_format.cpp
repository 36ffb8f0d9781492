// NEC-2 geometry cards: a comment naming the description, one GW card per
// segment (tag = wire number, one segment, both ends, the radius), then GE.
// The program cards (excitation, frequency, execution) are the user's to
// append. Cards are written in the free-field form, fields separated by
// spaces, as the shortest round-trip coordinates do not fit fixed columns.

#include "os/out_stream.h"
#include "report/export_common.h"
#include "report/export_formats.h"
#include "report/mesh_export.h"

// "GW TAG 1 X1 Y1 Z1 X2 Y2 Z2 R": the radius's text is copied whole.
constexpr size_t kPointMax = 3 * kShortestLongest + 2;
static_assert(6 + kIntegerMax + 2 * (kPointMax + 1) + kShortestMax <= kSpoolRoom,
              "a card fits the room");

static char radius_text[kShortestMax];
static size_t radius_length;
static DecimalText tag;
// The text of the wire's previous node: the first end of the next card.
static char previous[kPointMax + kShortestMax];
static size_t previous_length;

// Whether the current wire has segments: a wire of one node has no card.
static bool wire_has_cards;

// A comment card holds at most 78 characters.
static constexpr char kCommentStart[] = "CM wiremesh mesh of ";
static constexpr char kCommentEnd[] = "\nCE\n";
constexpr size_t kNameRoom = 55;

void nec_begin(double radius, SpoolPair& spools) {
  // The comment is known from the start, so the cards' spool can put them
  // where in a page they will land in the output, and the copy out runs
  // page to page.
  char name[kNameRoom];
  size_t head = sizeof kCommentStart - 1 + put_plain_input_name(name, sizeof name, "") +
                sizeof kCommentEnd - 1;
  spool_create(&spools.node_spool, out_position() + head);
  radius_length = format_shortest(radius, radius_text);
  previous_length = 0;
}

void nec_wire_start(long node_count) {
  decimal_set(&tag, export_counts.wires);
  previous_length = 0;
  wire_has_cards = node_count > 1;
}

void nec_node(SpoolPair& spools, double x, double y, double z) {
  refuse_unless_finite(x, y, z, "nec");
  export_counts.nodes++;
  if (!wire_has_cards) return;
  char point[kPointMax + kShortestMax];
  char* q = point;
  q += put_coordinate_text(0, x, q);
  *q++ = ' ';
  q += put_coordinate_text(1, y, q);
  *q++ = ' ';
  q += put_coordinate_text(2, z, q);
  size_t point_length = static_cast<size_t>(q - point);
  if (previous_length != 0) {
    char* line = spool_reserve(&spools.node_spool);
    char* p = line;
    *p++ = 'G';
    *p++ = 'W';
    *p++ = ' ';
    p = put_decimal(p, tag);
    *p++ = ' ';
    *p++ = '1';
    *p++ = ' ';
    // Fixed-size copies: a copy of varying length is a library call.
    __builtin_memcpy(p, previous, sizeof previous);
    p += previous_length;
    *p++ = ' ';
    __builtin_memcpy(p, point, sizeof point);
    p += point_length;
    *p++ = ' ';
    __builtin_memcpy(p, radius_text, kShortestMax);
    p += radius_length;
    *p++ = '\n';
    spool_commit(&spools.node_spool, static_cast<size_t>(p - line));
    export_counts.segments++;
  }
  __builtin_memcpy(previous, point, sizeof point);
  previous_length = point_length;
}

void nec_finish(SpoolPair& spools) {
  out_text(kCommentStart);
  char name[kNameRoom];
  out_write(name, put_plain_input_name(name, sizeof name, ""));
  out_text(kCommentEnd);
  out_spool(&spools.node_spool);
  out_text("GE 0\n");
}
