#include "check/geometry_finding_list.h"

constexpr size_t kFirstRoom = 1024;

void finding_list_open(GeometryFindingList& list, RunEnd& end) {
  list.count = list.room = 0;
  list.left_out_total = 0;
  for (unsigned long long& count : list.left_out) count = 0;
  scratch_open(list.region, kFirstRoom * sizeof(GeometryFinding), end);
  list.items = reinterpret_cast<GeometryFinding*>(list.region.base);
  if (list.items != nullptr) list.room = kFirstRoom;
}

void finding_list_close(GeometryFindingList& list) { scratch_close(list.region); }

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
