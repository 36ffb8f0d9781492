#include "mesh/mesh_wire.h"

#include "driver/run_state.h"
#include "mesh/span_divisions.h"
#include "platform/extended_precision.h"
#include "platform/wrap16.h"
#include "report/line_format.h"

// One coordinate of interior points first, first + 1, ... (n of them):
// p * (1 - j/d) + (q * j) / d, each step rounded to extended, in this
// order; the report depends on it. A zero end adds only a zero to the other
// term (or is the whole sum), which is exact and can change nothing but the
// sign of a zero, and zeros print as "0" either way: the term is skipped, as
// planar wires are common. One axis at a time, so that the choice is made
// once per span rather than per point.
static void interpolate_run(float p, float q, long first, long n, long double divisions,
                            double* out) {
  long double from = p;
  long double to = q;
  long double steps = static_cast<long double>(first);  // whole numbers: exact
  if (q == 0) {
    for (long i = 0; i < n; i++, steps += 1) {
      out[i] = static_cast<double>(from * (1.0L - steps / divisions));
    }
  } else if (p == 0) {
    for (long i = 0; i < n; i++, steps += 1) {
      out[i] = static_cast<double>(to * steps / divisions);
    }
  } else {
    for (long i = 0; i < n; i++, steps += 1) {
      out[i] = static_cast<double>(from * (1.0L - steps / divisions) + to * steps / divisions);
    }
  }
}

// Interior points are computed a batch at a time, ahead of their lines:
// each point's divisions take longer than anything else in it, and in a
// batch they overlap instead of every line waiting on its own.
constexpr long kBatch = 64;
static double batch_x[kBatch];
static double batch_y[kBatch];
static double batch_z[kBatch];
// Each span's divisions, all found before any is meshed: their square roots
// and divisions then overlap too. Whichever span ends the run, the report
// is not written.
static long span_division_counts[kMaxVertices];

long mesh_wire(int count, const float* x, const float* y, const float* z,
               int16_t min_divisions, int16_t wire_number, int16_t first_node,
               SpoolPair& spools) {
  write_node_line(spools, x[0], y[0], z[0], wire_number, first_node);
  long total = 1;
  long next = first_node + 1;
  for (int s = 1; s < count; s++) {
    span_division_counts[s] = span_divisions(x[s - 1], y[s - 1], z[s - 1], x[s], y[s], z[s],
                                             max_segment_length, min_divisions, wire_number, s);
  }
  for (int s = 1; s < count; s++) {
    long d = span_division_counts[s];
    long double divisions = static_cast<long double>(d);
    for (long first = 1; first < d; first += kBatch) {
      long n = d - first < kBatch ? d - first : kBatch;
      interpolate_run(x[s - 1], x[s], first, n, divisions, batch_x);
      interpolate_run(y[s - 1], y[s], first, n, divisions, batch_y);
      interpolate_run(z[s - 1], z[s], first, n, divisions, batch_z);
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
