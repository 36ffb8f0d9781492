#include "mesh/mesh_wire.h"

#include "driver/run_state.h"
#include "mesh/span_divisions.h"
#include "platform/extended_precision.h"
#include "platform/wrap16.h"
#include "report/line_format.h"

long mesh_wire(int count, const float* x, const float* y, const float* z,
               int16_t min_divisions, int16_t wire_number, int16_t first_node,
               SpoolPair& spools) {
  write_node_line(spools, x[0], y[0], z[0], wire_number, first_node);
  long total = 1;
  long next = first_node + 1;
  for (int s = 1; s < count; s++) {
    long d = span_divisions(x[s - 1], y[s - 1], z[s - 1], x[s], y[s], z[s], max_segment_length,
                            min_divisions, wire_number, s);
    long double divisions = static_cast<long double>(d);
    for (long j = 1; j < d; j++) {
      // The report depends on this exact order and precision:
      // p * (1 - j/d) + (q * j) / d, each step rounded to extended.
      long double steps = static_cast<long double>(j);
      long double share = steps / divisions;
      long double rest = 1.0L - share;
      long double px = static_cast<long double>(x[s - 1]) * rest +
                       static_cast<long double>(x[s]) * steps / divisions;
      long double py = static_cast<long double>(y[s - 1]) * rest +
                       static_cast<long double>(y[s]) * steps / divisions;
      long double pz = static_cast<long double>(z[s - 1]) * rest +
                       static_cast<long double>(z[s]) * steps / divisions;
      write_node_line(spools, static_cast<double>(px), static_cast<double>(py),
                      static_cast<double>(pz), wire_number, wrap16(next));
      next++;
    }
    write_node_line(spools, x[s], y[s], z[s], wire_number, wrap16(next));
    next++;
    total += d;
  }
  return total;
}
