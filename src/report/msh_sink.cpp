#include "report/msh_sink.h"

static_assert(3 * kSingleShortestMax + 4 <= kSpoolRoom && 4 * kIntegerMax + 8 <= kSpoolRoom &&
                  kIntegerMax + 6 * kSingleShortestMax + 12 <= kSpoolRoom,
              "a line fits the room");

void msh_sink_open(MshSink& sink, const SinkSetup& setup) {
  sink.out = setup.out;
  coordinate_texts_init(sink.texts);
  sink.element_block_count = 0;
  sink.elements = 0;
  spool_create(&sink.node_blocks, 0, *setup.end, *setup.cap);
  spool_create(&sink.element_blocks, 0, *setup.end, *setup.cap);
  spool_create(&sink.entities, 0, *setup.end, *setup.cap);
  sink.joined = setup.join;
  if (sink.joined) node_join_open(sink.join, *setup.end);
  word_counter_init(&sink.wire);
  word_counter_init(&sink.node_tag);
  decimal_counter_init(&sink.element_tag);
  decimal_counter_init(&sink.element_node);
}

static char* put_text(char* p, const char* text) {
  while (*text != '\0') *p++ = *text++;
  return p;
}

// "1 TAG 1 COUNT": the head of a copy's block of 2-node line elements.
static void put_element_block_head(MshSink& sink, long node_count) {
  char* line = spool_reserve(&sink.element_blocks);
  char* p = put_text(line, "1 ");
  p = put_counter(p, sink.wire);
  p = put_text(p, " 1 ");  // element type 1: 2-node line
  p += format_integer(node_count - 1, p);
  *p++ = '\n';
  spool_commit(&sink.element_blocks, static_cast<size_t>(p - line));
}

static void start_box(MshSink& sink) {
  for (int axis = 0; axis < 3; axis++) {
    sink.box_min[axis] = __builtin_inf();
    sink.box_max[axis] = -__builtin_inf();
  }
}

void sink_wire_start(MshSink& sink, const WireCopy& copy) {
  word_follow(&sink.wire, copy.ordinal);
  if (sink.joined) {
    // The element block's head comes first; its elements follow the nodes.
    start_box(sink);
    sink.previous = kJoinEmpty;
    if (copy.node_count < 2) return;
    put_element_block_head(sink, copy.node_count);
    sink.element_block_count++;
    return;
  }
  Spool* spool = &sink.node_blocks;
  char* line = spool_reserve(spool);
  char* p = put_text(line, "1 ");
  p = put_counter(p, sink.wire);
  p = put_text(p, " 0 ");
  p += format_integer(copy.node_count, p);
  *p++ = '\n';
  spool_commit(spool, static_cast<size_t>(p - line));
  uint64_t first_tag = copy.nodes_before + 1;
  uint64_t next_tag = first_tag + static_cast<uint64_t>(copy.node_count);  // the next copy's first
  if (next_tag <= kDecimalWordDigits) {
    word_follow(&sink.node_tag, first_tag);
    DecimalWord word = sink.node_tag.word;
    for (long k = 0; k < copy.node_count; k++) {
      line = spool_reserve(spool);
      p = put_decimal_word(line, word);
      *p++ = '\n';
      spool_commit(spool, static_cast<size_t>(p - line));
      decimal_word_increment(&word);
    }
    sink.node_tag.word = word;
    sink.node_tag.value = next_tag;
  } else {
    sink.node_tag.held = false;
    decimal_follow(&sink.node_tag.text, first_tag);
    DecimalText text = sink.node_tag.text.text;
    for (long k = 0; k < copy.node_count; k++) {
      line = spool_reserve(spool);
      p = put_decimal(line, text);
      *p++ = '\n';
      spool_commit(spool, static_cast<size_t>(p - line));
      decimal_increment(&text);
    }
    sink.node_tag.text.text = text;
    sink.node_tag.text.value = next_tag;
  }
  start_box(sink);
}

void msh_node_joined(MshSink& sink, double x, double y, double z) {
  bool is_new;
  uint32_t index = node_join_index(sink.join, x, y, z, &is_new);
  if (is_new) put_point_line(sink.node_blocks, sink.texts, x, y, z);
  if (sink.previous != kJoinEmpty) {
    // "ELEMENT A B", the tags from 1.
    char* line = spool_reserve(&sink.element_blocks);
    char* p = line;
    p += format_integer(static_cast<long long>(++sink.elements), p);
    *p++ = ' ';
    p += format_integer(static_cast<long long>(sink.previous) + 1, p);
    *p++ = ' ';
    p += format_integer(static_cast<long long>(index) + 1, p);
    *p++ = '\n';
    spool_commit(&sink.element_blocks, static_cast<size_t>(p - line));
  }
  sink.previous = index;
}

// Joined, through the coordinate cache: the bounds of a wire are often the
// values of its last node.
static char* put_bound(CoordinateTexts& texts, char* p, int axis, double value) {
  *p++ = ' ';
  return p + put_coordinate_text(texts, axis, value, p);
}

static char* put_bound_text(char* p, SingleTextWord word) {
  *p++ = ' ';
  __builtin_memcpy(p, &word, sizeof word);
  return p + single_word_length(word);
}

// A copy's elements, "E N N+1"; both counts end past the last.
template <typename Count>
static void write_elements(Spool* spool, Count& element, Count& node, long node_count) {
  for (long k = 0; k + 1 < node_count; k++) {
    char* line = spool_reserve(spool);
    char* p = put_count_text(line, element);
    *p++ = ' ';
    p = put_count_text(p, node);
    *p++ = ' ';
    count_up(&node);
    p = put_count_text(p, node);
    *p++ = '\n';
    spool_commit(spool, static_cast<size_t>(p - line));
    count_up(&element);
  }
}

void sink_wire_end(MshSink& sink, const WireCopy& copy) {
  char* line = spool_reserve(&sink.entities);
  char* p = put_counter(line, sink.wire);
  if (sink.joined) {
    for (int axis = 0; axis < 3; axis++) p = put_bound(sink.texts, p, axis, sink.box_min[axis]);
    for (int axis = 0; axis < 3; axis++) p = put_bound(sink.texts, p, axis, sink.box_max[axis]);
  } else {
    for (int side = 0; side < 2; side++) {
      for (int axis = 0; axis < 3; axis++) p = put_bound_text(p, sink.box_text[side][axis]);
    }
  }
  p = put_text(p, " 0 0\n");  // no physical groups, no bounding points
  spool_commit(&sink.entities, static_cast<size_t>(p - line));
  if (copy.node_count < 2 || sink.joined) return;

  Spool* spool = &sink.element_blocks;
  put_element_block_head(sink, copy.node_count);
  decimal_follow(&sink.element_tag, sink.elements + 1);
  decimal_follow(&sink.element_node, copy.nodes_before + 1);
  DecimalText element = sink.element_tag.text;
  DecimalText node = sink.element_node.text;
  uint64_t count = static_cast<uint64_t>(copy.node_count);
  if (sink.elements + count <= kDecimalWordDigits &&
      copy.nodes_before + count <= kDecimalWordDigits) {
    DecimalWord element_word = decimal_word(element);
    DecimalWord node_word = decimal_word(node);
    write_elements(spool, element_word, node_word, copy.node_count);
    decimal_text_of_word(&element, element_word);
    decimal_text_of_word(&node, node_word);
  } else {
    write_elements(spool, element, node, copy.node_count);
  }
  sink.element_block_count++;
  sink.elements += static_cast<uint64_t>(copy.node_count - 1);
  // Where they stand now: the next element's tag, this copy's last node.
  sink.element_tag.text = element;
  sink.element_tag.value = sink.elements + 1;
  sink.element_node.text = node;
  sink.element_node.value = copy.nodes_before + static_cast<uint64_t>(copy.node_count);
}

// "BLOCKS COUNT MIN MAX": tags run from 1 to COUNT; with no elements (every
// wire a single node) the tags are 0 0, which the readers take.
static void out_section_head(OutStream& out, uint64_t blocks, uint64_t count) {
  out_count(out, blocks);
  out_text(out, " ");
  out_count(out, count);
  out_text(out, count == 0 ? " 0 0\n" : " 1 ");
  if (count == 0) return;
  out_count(out, count);
  out_text(out, "\n");
}

void sink_finish(MshSink& sink, const MeshCounts& counts) {
  // Every spool's last block goes to its file before any output, so that a
  // temporary file that fails there (full disk, the cap) still leaves
  // standard output empty.
  spool_rewind(&sink.node_blocks);
  spool_rewind(&sink.element_blocks);
  spool_rewind(&sink.entities);
  OutStream& out = *sink.out;
  out_text(out, "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Entities\n0 ");
  out_count(out, counts.wires);
  out_text(out, " 0 0\n");
  out_spool(out, &sink.entities);
  out_text(out, "$EndEntities\n");
  // An empty mesh ends here, as the format's own program writes one: a
  // $Nodes section of no nodes has no tags for its minimum and maximum
  // (it warns on any pair), and its $Elements would refer to no node.
  if (counts.nodes == 0) return;
  out_text(out, "$Nodes\n");
  if (sink.joined) {
    // One block of every distinct point, on the first wire's curve.
    uint64_t points = sink.join.count;
    out_section_head(out, 1, points);
    out_text(out, "1 1 0 ");
    out_count(out, points);
    out_text(out, "\n");
    DecimalText tag;
    decimal_set(&tag, 1);
    for (uint64_t k = 0; k < points; k++) {
      char text[kIntegerMax + 1];
      char* end = put_decimal(text, tag);
      *end++ = '\n';
      out_write(out, text, static_cast<size_t>(end - text));
      decimal_increment(&tag);
    }
  } else {
    out_section_head(out, counts.wires, counts.nodes);
  }
  out_spool(out, &sink.node_blocks);
  out_text(out, "$EndNodes\n$Elements\n");
  out_section_head(out, sink.element_block_count, sink.elements);
  out_spool(out, &sink.element_blocks);
  out_text(out, "$EndElements\n");
}

void sink_close(MshSink& sink) {
  if (sink.joined) node_join_close(sink.join);
  spool_close(&sink.node_blocks);
  spool_close(&sink.element_blocks);
  spool_close(&sink.entities);
}
