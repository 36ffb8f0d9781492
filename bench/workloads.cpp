#include "workloads.h"

#include <cmath>
#include <cstdint>

// Fixed-seed generator so every run produces the same descriptions.
struct Lcg {
  uint64_t state;
};

static uint32_t lcg_next(Lcg& rng) {
  rng.state = rng.state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<uint32_t>(rng.state >> 32);
}

// Uniform integer in [lo, hi].
static long long lcg_range(Lcg& rng, long long lo, long long hi) {
  return lo + static_cast<long long>(lcg_next(rng) % static_cast<uint64_t>(hi - lo + 1));
}

// ------------------------------------------------- expected mesh arithmetic

// The generator keeps every span's quotient (length / maximum) well away
// from an integer, so the division count below cannot depend on rounding
// details and the expected node totals are exact.
constexpr long double kQuotientMargin = 1e-3L;

static float milli_to_float(long long milli) {
  return static_cast<float>(static_cast<long double>(milli) / 1000.0L);
}

// Quotient of a span between two vertices given in thousandths, with the
// header maximum of 1 used by every workload.
static long double span_quotient(const long long* p, const long long* q) {
  long double sum = 0;
  for (int axis = 0; axis < 3; ++axis) {
    long double d = static_cast<long double>(milli_to_float(q[axis])) - milli_to_float(p[axis]);
    sum += d * d;
  }
  return sqrtl(static_cast<double>(sum));
}

static bool quotient_is_safe(long double t) { return fabsl(t - roundl(t)) > kQuotientMargin; }

// Divisions of a span with quotient t and minimum m: integer part plus
// one, raised to the minimum, rounded up to even.
static long long span_divisions(long double t, int min_divisions) {
  long long d = static_cast<long long>(t) + 1;
  if (d < min_divisions) d = min_divisions;
  if (d % 2 != 0) ++d;
  return d;
}

// ------------------------------------------------------------- generators

// A random step of the given length range (in coordinate units, maximum 1)
// whose quotient is safely away from an integer.
static void random_step(Lcg& rng, const long long* from, long long max_component_milli,
                        long double min_len, long double max_len, long long* to, long double& t) {
  for (;;) {
    for (int axis = 0; axis < 3; ++axis)
      to[axis] = from[axis] + lcg_range(rng, -max_component_milli, max_component_milli);
    t = span_quotient(from, to);
    if (t >= min_len && t < max_len && quotient_is_safe(t)) return;
  }
}

static void put_vertex(DescriptionWriter& out, const long long* v) {
  put_milli(out, v[0]);
  put_char(out, ' ');
  put_milli(out, v[1]);
  put_char(out, ' ');
  put_milli(out, v[2]);
}

// One short wire: 2 to 5 vertices, spans of about 1 to 5 units, so 2 to 6
// divisions each; one wire in eight carries a minimum of 4.
static void short_wire(DescriptionWriter& out, Lcg& rng, Expect& expect) {
  int count = static_cast<int>(lcg_range(rng, 2, 5));
  int min_divisions = lcg_range(rng, 0, 7) == 0 ? 4 : 0;
  long long v[3];
  for (int axis = 0; axis < 3; ++axis) v[axis] = lcg_range(rng, -1000000, 1000000);
  put_int(out, count);
  put_char(out, ' ');
  put_int(out, min_divisions);
  put_char(out, ' ');
  put_vertex(out, v);
  long long nodes = 1;
  for (int i = 1; i < count; ++i) {
    long long next[3];
    long double t;
    random_step(rng, v, 4000, 0.8L, 5.5L, next, t);
    nodes += span_divisions(t, min_divisions);
    put_char(out, ' ');
    put_vertex(out, next);
    for (int axis = 0; axis < 3; ++axis) v[axis] = next[axis];
  }
  put_char(out, '\n');
  expect.nodes += nodes;
  expect.wires += 1;
}

void generate_short_wires(DescriptionWriter& out, long long target_nodes, Expect& expect) {
  Lcg rng{0x5155u};
  while (expect.nodes < target_nodes) short_wire(out, rng, expect);
}

// 1 KB of the same short wires: peak memory of a run that holds almost
// nothing, to set against the big runs.
void generate_tiny(DescriptionWriter& out, long long, Expect& expect) {
  Lcg rng{0x71e1u};
  while (out.bytes < 1000 - 64) short_wire(out, rng, expect);
}

// 100-vertex wires with spans of 20 to 60 units: about 4000 nodes a wire,
// far below the 16-bit node count of one wire.
void generate_long_wires(DescriptionWriter& out, long long target_nodes, Expect& expect) {
  Lcg rng{0x10a6u};
  while (expect.nodes < target_nodes) {
    long long v[3];
    for (int axis = 0; axis < 3; ++axis) v[axis] = lcg_range(rng, -1000000, 1000000);
    put_text(out, "100 0\n");
    put_vertex(out, v);
    put_char(out, '\n');
    long long nodes = 1;
    for (int i = 1; i < 100; ++i) {
      long long next[3];
      long double t;
      random_step(rng, v, 40000, 20.0L, 60.0L, next, t);
      nodes += span_divisions(t, 0);
      put_vertex(out, next);
      put_char(out, '\n');
      for (int axis = 0; axis < 3; ++axis) v[axis] = next[axis];
    }
    expect.nodes += nodes;
    expect.wires += 1;
  }
}

// One 2-vertex wire of 29.5 units (30 divisions, 31 nodes) repeated in
// records of 32768 copies. The offset is across the span, so every copy
// keeps exactly the same length.
void generate_repeats(DescriptionWriter& out, long long target_nodes, Expect& expect) {
  const long long per_wire = 31;
  const long long per_record = 32768 * per_wire;
  put_text(out, "2 0  0 0 0  29.5 0 0\n");
  expect.nodes = per_wire;
  expect.wires = 1;
  while (expect.nodes < target_nodes) {
    put_text(out, "-32768 0  0 0.001 0\n");
    expect.nodes += per_record;
    expect.wires += 32768;
  }
}

// One-vertex wires whose coordinates carry 6 to 9 significant digits and
// an exponent, in the spellings the reader accepts ("1.2345678e-3",
// "-4.56789E+12", "7.654321e07"): the run is dominated by reading and
// formatting reals.
static void put_sci(DescriptionWriter& out, Lcg& rng) {
  char s[32];
  int n = 0;
  if (lcg_range(rng, 0, 1)) s[n++] = '-';
  int digits = static_cast<int>(lcg_range(rng, 6, 9));
  s[n++] = static_cast<char>('1' + lcg_range(rng, 0, 8));
  s[n++] = '.';
  for (int i = 1; i < digits; ++i) s[n++] = static_cast<char>('0' + lcg_range(rng, 0, 9));
  s[n++] = lcg_range(rng, 0, 3) == 0 ? 'E' : 'e';
  int exponent = static_cast<int>(lcg_range(rng, -30, 30));
  if (exponent < 0)
    s[n++] = '-';
  else if (lcg_range(rng, 0, 1))
    s[n++] = '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 10 || lcg_range(rng, 0, 2) == 0) s[n++] = static_cast<char>('0' + magnitude / 10);
  s[n++] = static_cast<char>('0' + magnitude % 10);
  put_text(out, s, static_cast<size_t>(n));
}

void generate_parse_heavy(DescriptionWriter& out, long long target_nodes, Expect& expect) {
  Lcg rng{0x9a55u};
  while (expect.nodes < target_nodes) {
    put_text(out, "1 0 ");
    put_sci(out, rng);
    put_char(out, ' ');
    put_sci(out, rng);
    put_char(out, ' ');
    put_sci(out, rng);
    put_char(out, '\n');
    expect.nodes += 1;
    expect.wires += 1;
  }
}

const Workload kWorkloads[] = {
    {"short_wires", "2-5 vertices, 2-6 divisions a span", generate_short_wires, false},
    {"long_wires", "100 vertices, 21-60 divisions a span", generate_long_wires, false},
    {"repeat_32768", "2-vertex wire, records of -32768 copies", generate_repeats, false},
    {"parse_heavy", "1-vertex wires, 6-9 digit exponent reals", generate_parse_heavy, false},
    {"tiny_1KB", "1 KB of short wires (memory floor)", generate_tiny, true},
};
const int kWorkloadCount = sizeof kWorkloads / sizeof kWorkloads[0];
