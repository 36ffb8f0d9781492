#include "report/node_join.h"

#include <cstring>

#include "os/diagnostic.h"

// One page each to start with: a small model maps two regions and grows
// neither.
constexpr uint64_t kFirstSlots = 4096 / sizeof(uint64_t);
constexpr uint64_t kFirstPointBytes = 4096;
// How far ahead of the point being placed again the next one's slot is
// asked for.
constexpr uint64_t kRefillAhead = 16;
// Past a few large pages, the arrays are asked for in them.
constexpr size_t kLargePagesFrom = size_t{8} << 20;

[[noreturn]] static void fail_too_many(NodeJoin& join) {
  Line line;
  diagnostic_start(line);
  line_text(line, "too many distinct points to join (at most ");
  line_integer(line, static_cast<long long>(kJoinMaxPoints));
  line_text(line, ", as memory allows)");
  diagnostic_exit(*join.end, line, kStatusRefused);
}

static void* take_all(NodeJoin& join, ScratchRegion& region) {
  void* memory = scratch_take(region, region.cap);
  if (memory == nullptr) fail_too_many(join);
  return memory;
}

void node_join_open(NodeJoin& join, RunEnd& end) {
  join.end = &end;
  join.count = 0;
  scratch_open(join.table, kFirstSlots * sizeof(uint64_t), end);
  scratch_open(join.points, kFirstPointBytes, end);
  join.slots = static_cast<uint64_t*>(take_all(join, join.table));
  join.point = static_cast<JoinPoint*>(take_all(join, join.points));
  join.capacity = kFirstSlots;
  join.shift = 64 - __builtin_ctzll(kFirstSlots);
  join.point_room = kFirstPointBytes / sizeof(JoinPoint);
}

void node_join_close(NodeJoin& join) {
  scratch_close(join.table);
  scratch_close(join.points);
}

static void place(NodeJoin& join, uint64_t hash, uint32_t index) {
  uint64_t mask = join.capacity - 1;
  uint64_t at = hash >> join.shift;
  while (join.slots[at] != 0) at = (at + 1) & mask;
  join.slots[at] = hash << 32 | (index + 1);
}

// Twice the slots, filled again from the points in their order: the old
// table is not needed for it, so it is grown in place.
static void grow_table(NodeJoin& join) {
  size_t old_bytes = join.capacity * sizeof(uint64_t);
  if (!scratch_grow(join.table, 2 * old_bytes)) fail_too_many(join);
  if (join.table.cap >= kLargePagesFrom) scratch_large_pages(join.table);
  join.slots = static_cast<uint64_t*>(take_all(join, join.table));
  memset(join.slots, 0, old_bytes);  // the new half is zero already
  join.capacity *= 2;
  join.shift--;
  uint64_t hashes[kRefillAhead];
  uint64_t count = join.count;
  for (uint64_t i = 0; i < count + kRefillAhead; i++) {
    if (i >= kRefillAhead) {
      uint64_t j = i - kRefillAhead;
      place(join, hashes[j % kRefillAhead], static_cast<uint32_t>(j));
    }
    if (i < count) {
      uint64_t hash = join_hash(join.point[i]);
      hashes[i % kRefillAhead] = hash;
      __builtin_prefetch(&join.slots[hash >> join.shift], 1);
    }
  }
}

uint32_t join_insert(NodeJoin& join, const JoinKey& key, uint64_t at) {
  if (join.count == kJoinMaxPoints) fail_too_many(join);
  if (join.count == join.point_room) {
    if (!scratch_grow(join.points, 2 * join.points.cap)) fail_too_many(join);
    if (join.points.cap >= kLargePagesFrom) scratch_large_pages(join.points);
    join.point = static_cast<JoinPoint*>(take_all(join, join.points));
    join.point_room = join.points.cap / sizeof(JoinPoint);
  }
  uint32_t index = static_cast<uint32_t>(join.count++);
  join.point[index] = key.point;
  join.slots[at] = key.hash << 32 | (index + 1);
  if (join.count * 4 > join.capacity * 3) grow_table(join);
  return index;
}

void numbering_open(NodeNumbering& numbering, const SinkSetup& setup) {
  numbering.joined = setup.join;
  numbering.points_before = 0;
  numbering.head = 0;
  numbering.size = 0;
  numbering.run_first = 0;
  numbering.run_length = 0;
  if (numbering.joined) node_join_open(numbering.join, *setup.end);
}

void numbering_close(NodeNumbering& numbering) {
  if (numbering.joined) node_join_close(numbering.join);
}
