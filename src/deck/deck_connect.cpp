#include "deck/deck_connect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kEndTolerance = 1e-3;  // of the segment's own length
constexpr uint64_t kNone = ~static_cast<uint64_t>(0);
// An end on a patch names the patch's first quarter plus this.
constexpr int64_t kPatchConnection = 100000;

bool too_large(const DeckStructure& s, uint64_t number, DeckProblem* problem) {
  if (problem == nullptr) return false;
  std::memset(problem, 0, sizeof *problem);
  problem->kind = kDeckTooLarge;
  long card = s.ge_card >= 0 ? s.ge_card : 0;
  if (s.cards != nullptr && s.card_count > card) problem->line = s.cards[card].line;
  problem->column = 1;
  problem->number = static_cast<int64_t>(number);  // the segments reached
  std::memcpy(problem->name, "segments", 8);
  return false;
}

double length(const double (&e)[2][3]) {
  double x = e[1][0] - e[0][0], y = e[1][1] - e[0][1], z = e[1][2] - e[0][2];
  return std::sqrt(x * x + y * y + z * z);
}

double taxicab(const double* a, const double* b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

struct Grid {
  double cell;
  uint64_t mask;
  uint64_t* head;
  uint64_t* next;
};

int64_t cell_index(double x, double cell) {
  double q = std::floor(x / cell);
  // Far coordinates share a cell: only a slower search, never a wrong one.
  if (q > 4e18) return static_cast<int64_t>(4e18);
  if (q < -4e18) return static_cast<int64_t>(-4e18);
  return static_cast<int64_t>(q);
}

uint64_t slot(int64_t ix, int64_t iy, int64_t iz, uint64_t mask) {
  uint64_t h = static_cast<uint64_t>(ix) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
  h ^= static_cast<uint64_t>(iz) * 0x165667B19E3779F9ull + (h >> 31);
  h ^= h >> 33;
  return h & mask;
}

// The connection of end e of segment i: the end met first in the solver's
// order, as 2 j + f; kNone when it is free.
uint64_t search(const DeckConnections& c, const Grid& grid, uint64_t i, int e, double tolerance) {
  const double* p = c.end[i][e];
  // The cells the tolerance's box touches: at most two along each axis,
  // as no tolerance is larger than a cell.
  int64_t low[3], high[3];
  for (int a = 0; a < 3; ++a) {
    low[a] = cell_index(p[a] - tolerance, grid.cell);
    high[a] = cell_index(p[a] + tolerance, grid.cell);
  }
  uint64_t n = c.segments;
  uint64_t best = kNone;
  uint64_t best_order = kNone;
  for (int64_t x = low[0]; x <= high[0]; ++x) {
    for (int64_t y = low[1]; y <= high[1]; ++y) {
      for (int64_t z = low[2]; z <= high[2]; ++z) {
        uint64_t s = slot(x, y, z, grid.mask);
        for (uint64_t k = grid.head[s]; k != kNone; k = grid.next[k]) {
          uint64_t j = k >> 1;
          if (j == i) continue;
          if (taxicab(p, c.end[j][k & 1]) > tolerance) continue;
          uint64_t order = ((j + n - i - 1) % n) * 2 + (k & 1);
          if (order < best_order) {
            best_order = order;
            best = k;
          }
        }
      }
    }
  }
  return best;
}


// The end that link names from end e, as 2 (j - 1) + f; kNone for a free
// end or the ground.
// Whether end e of segment i is one of the structure's ends on patches
// (its link a patch's number, not a segment's).
bool on_a_patch(const DeckStructure& s, uint64_t i, int e) {
  const DeckPatchLink* first = s.patch_link;
  const DeckPatchLink* last = s.patch_link + s.patch_links;
  const DeckPatchLink* at = std::lower_bound(first, last, i + 1,
      [](const DeckPatchLink& l, uint64_t segment) { return l.segment < segment; });
  for (; at != last && at->segment == i + 1; ++at) {
    if (at->end == e) return true;
  }
  return false;
}

uint64_t linked_end(const DeckConnections& c, uint64_t i, int e) {
  int64_t link = c.link[i][e];
  uint64_t j = static_cast<uint64_t>(link < 0 ? -link : link);
  if (j == 0 || j == i + 1) return kNone;
  if (link > kPatchConnection && on_a_patch(*c.structure, i, e)) return kNone;
  // I- names end 2 of j when positive, I+ names end 1 when positive.
  int f = (e == 0) == (link > 0) ? 1 : 0;
  return 2 * (j - 1) + static_cast<uint64_t>(f);
}


// The solver's moving of near ends, in its order: from each end whose
// connection is to a later segment, the chain of connections is followed
// (the end it names, the end that one names, ...) until it closes on its
// start or reaches a free end, and the ends on it are moved to their
// centroid. A chain that runs into a cycle not through its start moves
// nothing. stamp is scratch of 2n entries.
void move_to_centroids(DeckConnections& c, uint64_t* stamp) {
  uint64_t ends = 2 * c.segments;
  for (uint64_t k = 0; k < ends; ++k) stamp[k] = kNone;
  for (uint64_t start = 0; start < ends; ++start) {
    uint64_t next = linked_end(c, start >> 1, static_cast<int>(start & 1));
    if (next == kNone || (next >> 1) <= (start >> 1)) continue;
    double sum[3] = {0, 0, 0};
    uint64_t count = 0;
    bool closed = false;
    for (uint64_t k = start;;) {
      stamp[k] = start;
      ++count;
      for (int a = 0; a < 3; ++a) sum[a] += c.end[k >> 1][k & 1][a];
      next = linked_end(c, k >> 1, static_cast<int>(k & 1));
      if (next == kNone || next == start) {
        closed = true;
        break;
      }
      if (stamp[next] == start) break;  // a cycle the start is not on
      k = next;
    }
    if (!closed || count < 2) continue;
    double centre[3];
    for (int a = 0; a < 3; ++a) centre[a] = sum[a] / static_cast<double>(count);
    uint64_t k = start;
    for (uint64_t m = 0; m < count; ++m) {
      for (int a = 0; a < 3; ++a) c.end[k >> 1][k & 1][a] = centre[a];
      k = linked_end(c, k >> 1, static_cast<int>(k & 1));
    }
  }
  for (uint64_t k = 0; k < ends; ++k) {
    if (c.link[k >> 1][k & 1] == static_cast<int64_t>((k >> 1) + 1)) c.end[k >> 1][k & 1][2] = 0.0;
  }
}

bool grow(ScratchRegion& region, uint64_t bytes) { return scratch_grow(region, bytes); }

// The junctions: each end names one other, and the ends whose naming
// goes round in a cycle of three or more are a junction, as the solver
// lists them (a pair naming each other is a plain joint; an end that
// names a junction without being named back is no part of it). root and
// mark are scratch of 2n entries each.
bool list_junctions(DeckConnections& c, uint64_t* root, uint64_t* mark) {
  uint64_t ends = 2 * c.segments;
  for (uint64_t k = 0; k < ends; ++k) root[k] = mark[k] = kNone;
  for (uint64_t start = 0; start < ends; ++start) {
    if (mark[start] != kNone) continue;
    uint64_t k = start;
    while (k != kNone && mark[k] == kNone) {
      mark[k] = start;
      k = linked_end(c, k >> 1, static_cast<int>(k & 1));
    }
    if (k == kNone || mark[k] != start) continue;  // a path into one seen before
    uint64_t length = 0, lowest = k, q = k;
    do {
      ++length;
      if (q < lowest) lowest = q;
      q = linked_end(c, q >> 1, static_cast<int>(q & 1));
    } while (q != k);
    if (length < 3) continue;
    do {
      root[q] = lowest;
      q = linked_end(c, q >> 1, static_cast<int>(q & 1));
    } while (q != k);
  }
  // Junctions in the order of their lowest ends, each's ends ascending.
  uint64_t junctions = 0, members = 0;
  for (uint64_t k = 0; k < ends; ++k) {
    if (root[k] == k) mark[k] = junctions++;
    if (root[k] != kNone) ++members;
  }
  if (!grow(c.first_region, (junctions + 1) * sizeof(uint64_t)) ||
      (members != 0 && !grow(c.junction_region, members * sizeof(uint64_t)))) {
    return false;
  }
  c.junction_first = reinterpret_cast<uint64_t*>(c.first_region.base);
  c.junction_end = reinterpret_cast<uint64_t*>(c.junction_region.base);
  c.junctions = junctions;
  for (uint64_t q = 0; q <= junctions; ++q) c.junction_first[q] = 0;
  for (uint64_t k = 0; k < ends; ++k) {
    if (root[k] != kNone) ++c.junction_first[mark[root[k]] + 1];
  }
  for (uint64_t q = 0; q < junctions; ++q) c.junction_first[q + 1] += c.junction_first[q];
  // Filled with junction_first[q] as q's cursor, which ends at q + 1's
  // start: shifted back after.
  for (uint64_t k = 0; k < ends; ++k) {
    if (root[k] != kNone) c.junction_end[c.junction_first[mark[root[k]]]++] = k;
  }
  for (uint64_t q = junctions; q > 0; --q) c.junction_first[q] = c.junction_first[q - 1];
  c.junction_first[0] = 0;
  return true;
}

}  // namespace

void deck_connections_open(DeckConnections& c, RunEnd& end) {
  std::memset(&c, 0, sizeof c);
  scratch_open(c.end_region, 0, end);
  scratch_open(c.link_region, 0, end);
  scratch_open(c.head_region, 0, end);
  scratch_open(c.next_region, 0, end);
  scratch_open(c.junction_region, 0, end);
  scratch_open(c.first_region, 0, end);
}

void deck_connections_close(DeckConnections& c) {
  scratch_close(c.end_region);
  scratch_close(c.link_region);
  scratch_close(c.head_region);
  scratch_close(c.next_region);
  scratch_close(c.junction_region);
  scratch_close(c.first_region);
  c.end = nullptr;
  c.link = nullptr;
  c.junction_first = nullptr;
  c.junction_end = nullptr;
}

bool deck_connect(DeckConnections& c, const DeckStructure& s, DeckProblem* problem) {
  uint64_t n = deck_segment_count(s);
  c.structure = &s;
  c.segments = n;
  c.junctions = 0;
  if (n == 0) return true;
  uint64_t slots = 1;
  while (slots < 4 * n) slots *= 2;
  if (!grow(c.end_region, n * sizeof(double[2][3])) || !grow(c.link_region, n * sizeof(int64_t[2])) ||
      !grow(c.head_region, slots * sizeof(uint64_t)) ||
      !grow(c.next_region, 2 * n * sizeof(uint64_t))) {
    return too_large(s, n, problem);
  }
  c.end = reinterpret_cast<double(*)[2][3]>(c.end_region.base);
  c.link = reinterpret_cast<int64_t(*)[2]>(c.link_region.base);
  Grid grid;
  grid.head = reinterpret_cast<uint64_t*>(c.head_region.base);
  grid.next = reinterpret_cast<uint64_t*>(c.next_region.base);
  grid.mask = slots - 1;

  // The ends as the geometry made them.
  DeckCursor cursor;
  deck_cursor_start(cursor, s);
  DeckWire wire;
  uint64_t i = 0;
  while (deck_next_wire(cursor, &wire)) {
    DeckPiece piece;
    while (deck_next_piece(cursor, &piece)) {
      for (int32_t j = 0; j < piece.segments; ++j, ++i) {
        deck_segment_ends(piece, j, c.end[i][0], c.end[i][1]);
      }
    }
  }
  // Cells eight times the largest tolerance: a tolerance's box then lies
  // in one cell along an axis three times in four (some two cells a
  // search, not eight), while the ends of a wire, a thousand tolerances
  // apart, still rarely share one.
  double cell = 0.0;
  for (i = 0; i < n; ++i) cell = std::fmax(cell, kEndTolerance * length(c.end[i]));
  grid.cell = cell > 0.0 ? 8.0 * cell : 1.0;
  for (uint64_t k = 0; k < slots; ++k) grid.head[k] = kNone;
  for (uint64_t k = 0; k < 2 * n; ++k) {
    const double* p = c.end[k >> 1][k & 1];
    uint64_t h = slot(cell_index(p[0], grid.cell), cell_index(p[1], grid.cell),
                      cell_index(p[2], grid.cell), grid.mask);
    grid.next[k] = grid.head[h];
    grid.head[h] = k;
  }

  // Every connection from the ends as made; the ground's and the
  // midpoints' moves come after.
  bool ground = deck_ground_flag(s) == 1;
  long on_patch = 0;  // the next of the structure's ends on patches
  for (i = 0; i < n; ++i) {
    double tolerance = kEndTolerance * length(c.end[i]);
    for (int e = 0; e < 2; ++e) {
      if (on_patch < s.patch_links && s.patch_link[on_patch].segment == i + 1 &&
          s.patch_link[on_patch].end == e) {
        c.link[i][e] = kPatchConnection + s.patch_link[on_patch++].patch;
        continue;
      }
      if (ground && c.end[i][e][2] <= tolerance) {
        c.link[i][e] = static_cast<int64_t>(i + 1);
        continue;
      }
      uint64_t k = search(c, grid, i, e, tolerance);
      if (k == kNone) {
        c.link[i][e] = 0;
        continue;
      }
      int64_t j = static_cast<int64_t>(k >> 1) + 1;
      bool natural = (e == 0) == ((k & 1) == 1);  // end 1 meets an end 2, or end 2 an end 1
      c.link[i][e] = natural ? j : -j;
    }
  }
  // The ends a connection to a later segment joins are moved together to
  // their centroid, and the ground's ends onto z = 0; the hash's tables
  // are free now and hold the groups.
  if (!grow(c.head_region, 2 * n * sizeof(uint64_t))) return too_large(s, n, problem);
  grid.head = reinterpret_cast<uint64_t*>(c.head_region.base);
  move_to_centroids(c, grid.head);
  if (!list_junctions(c, grid.head, grid.next)) return too_large(s, n, problem);
  return true;
}
