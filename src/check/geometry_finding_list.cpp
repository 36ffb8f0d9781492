#include "check/geometry_finding_list.h"

#include <cstring>

constexpr size_t kFirstRoom = 1024;

void finding_list_open(GeometryFindingList& list, RunEnd& end) {
  list.count = list.room = 0;
  list.group_count = list.group_room = 0;
  list.groups = nullptr;
  scratch_open(list.group_region, 0, end);
  list.left_out_total = 0;
  for (unsigned long long& count : list.left_out) count = 0;
  scratch_open(list.region, kFirstRoom * sizeof(GeometryFinding), end);
  list.items = reinterpret_cast<GeometryFinding*>(list.region.base);
  if (list.items != nullptr) list.room = kFirstRoom;
}

void finding_list_close(GeometryFindingList& list) {
  scratch_close(list.region);
  scratch_close(list.group_region);
}

[[gnu::noinline]] static bool grow(GeometryFindingList& list) {
  size_t room = list.room == 0 ? kFirstRoom : 2 * list.room;
  if (!scratch_grow(list.region, room * sizeof(GeometryFinding))) return false;
  list.items = reinterpret_cast<GeometryFinding*>(list.region.base);
  list.room = room;
  return true;
}

void finding_list_add(GeometryFindingList& list, const GeometryFinding& finding) {
  if (list.count == list.room && !grow(list)) {
    list.left_out[finding.kind]++;
    list.left_out_total++;
    return;
  }
  list.items[list.count++] = finding;
}

// A group's key: its place, kind and span (below 2^8), never 0.
static uint64_t group_key(const GeometryFinding& f, int span) {
  return (static_cast<uint64_t>(f.place) << 11 | static_cast<uint64_t>(f.kind) << 8 |
          static_cast<uint64_t>(span)) +
         1;
}

static uint64_t* find_group(GeometryFindingList& list, uint64_t key) {
  size_t mask = list.group_room - 1;
  for (size_t slot = (key * 0x9e3779b97f4a7c15ull) >> 32 & mask;; slot = (slot + 1) & mask) {
    uint64_t* entry = list.groups[slot];
    if (entry[0] == 0 || entry[0] == key) return entry;
  }
}

// Doubled: the new table is made after the old in the region, then moved
// down over it.
[[gnu::noinline]] static bool grow_groups(GeometryFindingList& list) {
  size_t old_room = list.group_room;
  size_t room = old_room == 0 ? 1024 : 2 * old_room;
  if (!scratch_grow(list.group_region, (old_room + room) * sizeof(uint64_t[2]))) return false;
  uint64_t(*old)[2] = reinterpret_cast<uint64_t(*)[2]>(list.group_region.base);
  list.groups = old + old_room;
  list.group_room = room;
  std::memset(list.groups, 0, room * sizeof(uint64_t[2]));
  for (size_t i = 0; i < old_room; i++) {
    if (old[i][0] == 0) continue;
    uint64_t* entry = find_group(list, old[i][0]);
    entry[0] = old[i][0];
    entry[1] = old[i][1];
  }
  std::memmove(old, list.groups, room * sizeof(uint64_t[2]));
  list.groups = old;
  return true;
}

// Whether a is said before b within their group.
static bool said_before(const GeometryFinding& a, const GeometryFinding& b) {
  if (a.wire != b.wire) return a.wire < b.wire;
  if (a.node != b.node) return a.node < b.node;
  return a.other < b.other;
}

void finding_list_add_grouped(GeometryFindingList& list, const GeometryFinding& finding,
                              int span) {
  if (2 * (list.group_count + 1) > list.group_room && !grow_groups(list)) {
    return finding_list_add(list, finding);  // kept apart: said the same, at more cost
  }
  uint64_t key = group_key(finding, span);
  uint64_t* entry = find_group(list, key);
  if (entry[0] != 0) {
    GeometryFinding& kept = list.items[entry[1]];
    uint32_t count = kept.count + 1;
    if (said_before(finding, kept)) kept = finding;
    kept.count = count;
    return;
  }
  size_t before = list.count;
  finding_list_add(list, finding);
  if (list.count == before) return;  // left out, and counted so
  entry[0] = key;
  entry[1] = before;
  list.group_count++;
}
