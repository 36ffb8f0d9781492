#include "report/msh_sink.h"

static_assert(3 * kSingleShortestMax + 4 <= kSpoolRoom && 4 + 2 * kIntegerMax + kCountRoom <= kSpoolRoom &&
                  kIntegerMax + 6 * kSingleShortestMax + 12 <= kSpoolRoom,
              "a line fits the room");

// Node tags a spool reservation takes, a line of at most 21 bytes each.
constexpr uint64_t kTagLinesPerRoom = 10;
static_assert(kTagLinesPerRoom * (kIntegerMax - 2) + kCountRoom <= kSpoolRoom, "tags fit the room");

void msh_sink_open(MshSink& sink, const SinkSetup& setup) {
  sink.out = setup.out;
  coordinate_texts_init(sink.texts);
  sink.element_block_count = 0;
  sink.elements = 0;
  spool_create(&sink.node_blocks, 0, *setup.end, *setup.cap);
  spool_create(&sink.element_blocks, 0, *setup.end, *setup.cap);
  spool_create(&sink.entities, 0, *setup.end, *setup.cap);
  numbering_open(sink.numbering, setup);
  count_set(sink.wire, 0);
  count_set(sink.node_tag, 1);
  count_set(sink.element, 1);
  count_set(sink.previous, 0);
  sink.has_node = false;
}

void msh_sink_count_from(MshSink& sink, const MeshCounts& before) {
  numbering_count_from(sink.numbering, before.nodes);
  count_set(sink.wire, before.wires);
  count_set(sink.node_tag, before.nodes + 1);
  sink.elements = before.segments;
  count_set(sink.element, before.segments + 1);
}

static char* put_text(char* p, const char* text) {
  while (*text != '\0') *p++ = *text++;
  return p;
}

// "1 TAG KIND COUNT": the head of a copy's block, of nodes (kind 0) or of
// 2-node line elements (element type 1).
static void put_block_head(Spool* spool, const DecimalCount& wire, const char* kind, long count) {
  char* line = spool_reserve(spool);
  char* p = put_text(line, "1 ");
  p = put_count(p, wire);
  p = put_text(p, kind);
  p += format_integer(count, p);
  *p++ = '\n';
  spool_commit(spool, static_cast<size_t>(p - line));
}

// Tag lines from tag on; tag ends past the last.
static void put_tags(Spool* spool, DecimalCount& tag, uint64_t count) {
  while (count != 0) {
    uint64_t lines = count < kTagLinesPerRoom ? count : kTagLinesPerRoom;
    char* room = spool_reserve(spool);
    spool_commit(spool, static_cast<size_t>(put_count_lines(room, tag, lines) - room));
    count -= lines;
  }
}

void numbered_wire_start(MshSink& sink, const WireCopy& copy) {
  count_follow(sink.wire, copy.ordinal);
  for (int axis = 0; axis < 3; axis++) {
    sink.box_min[axis] = __builtin_inf();
    sink.box_max[axis] = -__builtin_inf();
  }
  sink.has_node = false;
  if (copy.node_count >= 2) {
    put_block_head(&sink.element_blocks, sink.wire, " 1 ", copy.node_count - 1);
    sink.element_block_count++;
  }
  // Joined, the points are one block, written at the end.
  if (sink.numbering.joined) return;
  put_block_head(&sink.node_blocks, sink.wire, " 0 ", copy.node_count);
  count_follow(sink.node_tag, copy.nodes_before + 1);
  put_tags(&sink.node_blocks, sink.node_tag, static_cast<uint64_t>(copy.node_count));
}

// "E A B": an element from the previous node's tag A to B, the next tag
// after A along a run or the first of the next run.
static inline void put_element(Spool* spool, DecimalCount& element, DecimalCount& previous,
                               bool along, uint64_t next) {
  char* line = spool_reserve(spool);
  char* p = put_count(line, element);
  *p++ = ' ';
  p = put_count_pair(p, previous, along, next);
  *p++ = '\n';
  spool_commit(spool, static_cast<size_t>(p - line));
  count_up(element);
}

// The tags run from 1: point n is tag n + 1.
void numbered_run(MshSink& sink, uint64_t first, uint64_t length) {
  Spool* spool = &sink.element_blocks;
  if (sink.has_node) {
    put_element(spool, sink.element, sink.previous, false, first + 1);
  } else {
    count_follow(sink.previous, first + 1);
  }
  // Both counts in registers through the loop.
  DecimalCount element = sink.element;
  DecimalCount previous = sink.previous;
  for (uint64_t k = 1; k < length; k++) put_element(spool, element, previous, true, 0);
  sink.element = element;
  sink.previous = previous;
  sink.has_node = true;
}

static char* put_bound(CoordinateTexts& texts, char* p, int axis, double value, SingleTextWord word) {
  *p++ = ' ';
  // A joined node's bound, through the coordinate cache: the bounds of a
  // wire are often the values of its last node.
  if (word == 0) return p + put_coordinate_text(texts, axis, value, p);
  __builtin_memcpy(p, &word, sizeof word);
  return p + single_word_length(word);
}

void numbered_wire_end(MshSink& sink, const WireCopy& copy) {
  char* line = spool_reserve(&sink.entities);
  char* p = put_count(line, sink.wire);
  for (int axis = 0; axis < 3; axis++) {
    p = put_bound(sink.texts, p, axis, sink.box_min[axis], sink.box_text[0][axis]);
  }
  for (int axis = 0; axis < 3; axis++) {
    p = put_bound(sink.texts, p, axis, sink.box_max[axis], sink.box_text[1][axis]);
  }
  p = put_text(p, " 0 0\n");  // no physical groups, no bounding points
  spool_commit(&sink.entities, static_cast<size_t>(p - line));
  if (copy.node_count >= 2) sink.elements += static_cast<uint64_t>(copy.node_count - 1);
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

static void finish(MshSink& sink, const MeshCounts& counts, const MshMoreCells* more);

void sink_finish(MshSink& sink, const MeshCounts& counts) { finish(sink, counts, nullptr); }

void msh_sink_finish_more(MshSink& sink, const MeshCounts& counts, const MshMoreCells& more) {
  finish(sink, counts, &more);
}

static void finish(MshSink& sink, const MeshCounts& counts, const MshMoreCells* more) {
  numbering_finish(sink.numbering, sink);
  // Every spool's last block goes to its file before any output, so that a
  // temporary file that fails there (full disk, the cap) still leaves
  // standard output empty.
  spool_rewind(&sink.node_blocks);
  spool_rewind(&sink.element_blocks);
  spool_rewind(&sink.entities);
  if (more != nullptr) {
    spool_rewind(more->entities);
    spool_rewind(more->nodes);
    spool_rewind(more->elements);
  }
  uint64_t surfaces = more != nullptr ? more->surfaces : 0;
  uint64_t extra_nodes = more != nullptr ? more->node_count : 0;
  OutStream& out = *sink.out;
  out_text(out, "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Entities\n0 ");
  out_count(out, counts.wires);
  out_text(out, " ");
  out_count(out, surfaces);
  out_text(out, " 0\n");
  out_spool(out, &sink.entities);
  if (more != nullptr) out_spool(out, more->entities);
  out_text(out, "$EndEntities\n");
  // An empty mesh ends here, as the format's own program writes one: a
  // $Nodes section of no nodes has no tags for its minimum and maximum
  // (it warns on any pair), and its $Elements would refer to no node.
  if (counts.nodes == 0 && extra_nodes == 0) return;
  out_text(out, "$Nodes\n");
  uint64_t points = numbering_points(sink.numbering, counts);
  if (sink.numbering.joined && counts.nodes != 0) {
    // One block of every distinct point, on the first wire's curve.
    out_section_head(out, 1 + surfaces, points + extra_nodes);
    out_text(out, "1 1 0 ");
    out_count(out, points);
    out_text(out, "\n");
    DecimalCount tag;
    count_set(tag, sink.numbering.points_before + 1);
    for (uint64_t left = points - sink.numbering.points_before; left != 0;) {
      char lines[kTagLinesPerRoom * (kIntegerMax - 2) + kCountRoom];
      uint64_t count = left < kTagLinesPerRoom ? left : kTagLinesPerRoom;
      out_write(out, lines, static_cast<size_t>(put_count_lines(lines, tag, count) - lines));
      left -= count;
    }
  } else {
    out_section_head(out, counts.wires + surfaces, points + extra_nodes);
  }
  out_spool(out, &sink.node_blocks);
  if (more != nullptr) out_spool(out, more->nodes);
  out_text(out, "$EndNodes\n$Elements\n");
  out_section_head(out, sink.element_block_count + surfaces, sink.elements + surfaces);
  out_spool(out, &sink.element_blocks);
  if (more != nullptr) out_spool(out, more->elements);
  out_text(out, "$EndElements\n");
}

void sink_close(MshSink& sink) {
  numbering_close(sink.numbering);
  spool_close(&sink.node_blocks);
  spool_close(&sink.element_blocks);
  spool_close(&sink.entities);
}
