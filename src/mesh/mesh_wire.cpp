#include "mesh/mesh_wire.h"

#include "mesh/span_divisions.h"
#include "mesh/span_math.h"
#include "number/extended_precision.h"
#include "number/wrap16.h"
#include "report/line_format.h"
#include "run_state.h"

// Interior points are computed a batch at a time, ahead of their lines:
// each point's divisions take longer than anything else in it, and in a
// batch they overlap instead of every line waiting on its own.
constexpr long kBatch = 64;

long mesh_wire(int count, const float* x, const float* y, const float* z,
               int16_t min_divisions, int16_t wire_number, int16_t first_node,
               SpoolPair& spools) {
  // The driver refuses longer wires before reading them.
  if (count > kMaxVertices) __builtin_trap();
  write_node_line(spools, x[0], y[0], z[0], wire_number, first_node);
  long total = 1;
  long next = first_node + 1;
  // Each span's divisions, all found before any is meshed: their square
  // roots and divisions then overlap too. Whichever span ends the run, the
  // report is not written.
  long span_division_counts[kMaxVertices];
  for (int s = 1; s < count; s++) {
    span_division_counts[s] = span_divisions(x[s - 1], y[s - 1], z[s - 1], x[s], y[s], z[s],
                                             max_segment_length, min_divisions, wire_number, s);
  }
  for (int s = 1; s < count; s++) {
    long d = span_division_counts[s];
    long double divisions = static_cast<long double>(d);
    double batch_x[kBatch];
    double batch_y[kBatch];
    double batch_z[kBatch];
    for (long first = 1; first < d; first += kBatch) {
      long n = d - first < kBatch ? d - first : kBatch;
      for (long i = 0; i < n; i++) {
        long double steps = static_cast<long double>(first + i);
        long double rest = 1.0L - steps / divisions;
        batch_x[i] = interpolate(x[s - 1], x[s], rest, steps, divisions);
        batch_y[i] = interpolate(y[s - 1], y[s], rest, steps, divisions);
        batch_z[i] = interpolate(z[s - 1], z[s], rest, steps, divisions);
      }
      for (long i = 0; i < n; i++) {
        write_node_line(spools, batch_x[i], batch_y[i], batch_z[i], wire_number, wrap16(next));
        next++;
      }
    }
    write_node_line(spools, x[s], y[s], z[s], wire_number, wrap16(next));
    next++;
    total += d;
  }
  return total;
}

void write_segments(int16_t first_node, long node_count, int16_t wire_number,
                    SpoolPair& spools) {
  write_segment_prefix(spools);
  for (long k = 0; k + 1 < node_count; k++) {
    write_segment_line(spools, wrap16(first_node + k), wrap16(first_node + k + 1), wire_number);
  }
}
