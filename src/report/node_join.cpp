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

void fail_join_too_many(RunEnd& end) {
  Line line;
  diagnostic_start(line);
  line_text(line, "too many distinct points to join (at most ");
  line_integer(line, static_cast<long long>(kJoinMaxPoints));
  line_text(line, ", as memory allows)");
  diagnostic_exit(end, line, kStatusRefused);
}

[[noreturn]] static void fail_too_many(NodeJoin& join) { fail_join_too_many(*join.end); }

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

static uint64_t slot_of(uint64_t hash, uint32_t index) {
  return (hash & ~kJoinIndexMask) | (index + 1);
}

// Into the first empty slot from the slot's home.
static void place(NodeJoin& join, uint64_t slot) {
  uint64_t mask = join.capacity - 1;
  uint64_t at = slot >> join.shift;
  while (join.slots[at] != 0) at = (at + 1) & mask;
  join.slots[at] = slot;
}

// The doubled table filled again from the points in their order, all
// slots empty: the way that always works.
static void refill(NodeJoin& join) {
  memset(join.slots, 0, join.capacity * sizeof(uint64_t));
  uint64_t slots[kRefillAhead];
  uint64_t count = join.count;
  for (uint64_t i = 0; i < count + kRefillAhead; i++) {
    if (i >= kRefillAhead) place(join, slots[(i - kRefillAhead) % kRefillAhead]);
    if (i < count) {
      uint64_t slot = slot_of(join_hash(join.point[i]), static_cast<uint32_t>(i));
      slots[i % kRefillAhead] = slot;
      __builtin_prefetch(&join.slots[slot >> join.shift], 1);
    }
  }
}

// Slots the split sets aside, at most.
constexpr size_t kSetAsideMax = 1024;

// Twice the slots. A slot of home h goes to home 2h or 2h + 1, at or past
// it, so the old table is split in place, from its last slot down: a slot
// taken out leaves every slot from it up either empty or holding a moved
// one, so a moved slot placed from a home at or past it meets no slot not
// yet moved. The few whose new home lies below their old place (displaced
// further than their home's index, or wrapped round) or whose placing
// would wrap round are set aside and placed at the end, when none is left
// unmoved. Sequential both ways: no slot waits on memory.
static void grow_table(NodeJoin& join) {
  uint64_t old_capacity = join.capacity;
  if (!scratch_grow(join.table, 2 * old_capacity * sizeof(uint64_t))) fail_too_many(join);
  if (join.table.cap >= kLargePagesFrom) scratch_large_pages(join.table);
  join.slots = static_cast<uint64_t*>(take_all(join, join.table));
  join.capacity = 2 * old_capacity;
  join.shift--;
  uint64_t* slots = join.slots;
  uint64_t aside[kSetAsideMax];
  size_t set_aside = 0;
  for (uint64_t p = old_capacity; p-- > 0;) {
    uint64_t slot = slots[p];
    if (slot == 0) continue;
    slots[p] = 0;
    uint64_t at = slot >> join.shift;
    if (at >= p) {
      while (at < join.capacity && slots[at] != 0) at++;
      if (at < join.capacity) {
        slots[at] = slot;
        continue;
      }
    }
    if (set_aside == kSetAsideMax) {
      // Never with a hash that spreads: the points themselves then.
      refill(join);
      return;
    }
    aside[set_aside++] = slot;
  }
  for (size_t i = 0; i < set_aside; i++) place(join, aside[i]);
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
  join.slots[at] = slot_of(key.hash, index);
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
