#include "bounds.h"

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "bench_files.h"
#include "description_writer.h"
#include "report_scan.h"
#include "workloads.h"

namespace {

constexpr long kPeakLimitKiB = 8 * 1024;
constexpr long kFlatSpreadKiB = 2 * 1024;
// Allowed growth of the time per MB from the 10 MB run to the 100 MB run;
// linear time gives 1, the rest is room for noise.
constexpr double kLinearSlack = 3.0;
constexpr long long kSmallRun = 10000000;
constexpr long long kBigRun = 100000000;

// The report of a run that read no wire.
const char kEmptyReport[] = "GXYZ\nXXXX\nDNODE\nXXXX\n";

struct BoundResult {
  long long in_bytes = 0;
  long long out_bytes = 0;
  double wall = 0;
  long maxrss_kib = 0;
  int status = 0;
  std::string err_line;  // first line of stderr, without its line end
  ReportCount count;     // frame check and line counts of stdout
  std::string out_text;  // the whole of stdout, when it is small
};

// What every bound's runs share.
struct BoundsRun {
  const Options& options;
  Spawner& spawner;
  std::string dir;
  bool keep;
  std::vector<std::string> failures;
};

// Generates, runs and prints one workload; the files go straight after.
BoundResult run_one(BoundsRun& bounds, const std::string& name,
                    const std::function<void(DescriptionWriter&)>& generate) {
  std::string base = bounds.dir + "/" + name;
  std::string desc_path = base + ".txt";
  std::string report_path = base + ".report";
  std::string err_path = base + ".err";
  if (!bounds.keep) set_work_files({desc_path, report_path, err_path});

  fprintf(stderr, "[%s] generating\n", name.c_str());
  {
    DescriptionWriter out;
    open_description(out, desc_path);
    generate(out);
    close_description(out);
  }
  fprintf(stderr, "[%s] running\n", name.c_str());
  RunResult mesh =
      run_program(bounds.spawner, bounds.options.binary, {}, desc_path, report_path, err_path);

  BoundResult r;
  r.in_bytes = file_size(desc_path);
  r.out_bytes = file_size(report_path);
  r.wall = mesh.wall;
  r.maxrss_kib = mesh.maxrss_kib;
  r.status = mesh.status;
  r.err_line = first_lines(err_path, 1);
  if (!r.err_line.empty() && r.err_line.back() == '\n') r.err_line.pop_back();
  if (r.out_bytes > 0) r.count = scan_report(report_path);
  if (r.out_bytes <= 1 << 16) r.out_text = whole_file(report_path);

  std::string status = describe_status(r.status);
  if (!r.err_line.empty()) status += ": " + r.err_line;
  printf("%-18s %12lld %12lld %8.3f %9.1f %10ld  %s\n", name.c_str(), r.in_bytes, r.out_bytes,
         r.wall, r.in_bytes / 1e6 / r.wall, r.maxrss_kib, status.c_str());
  fflush(stdout);
  remove_work_files();
  return r;
}

// A run that must complete with status 0 and exactly the expected mesh.
std::string mesh_problem(const BoundResult& r, const Expect& expect) {
  if (!exited_with(r.status, 0)) return "wiremesh " + describe_status(r.status);
  return count_problem(r.count, expect);
}

std::string peak_problem(const std::string& name, const BoundResult& r) {
  if (r.maxrss_kib < kPeakLimitKiB) return "";
  return name + ": peak " + std::to_string(r.maxrss_kib) + " KiB, limit " +
         std::to_string(kPeakLimitKiB) + " KiB";
}

// Prints the verdict of one bound and remembers its failures; empty
// problems do not count.
void verdict(BoundsRun& bounds, const std::string& bound, const std::vector<std::string>& problems,
             const std::string& figures) {
  std::vector<std::string> real;
  for (const std::string& p : problems)
    if (!p.empty()) real.push_back(p);
  if (real.empty()) {
    printf("  verdict %s: ok (%s)\n", bound.c_str(), figures.c_str());
  } else {
    printf("  verdict %s: FAILED (%s)\n", bound.c_str(), figures.c_str());
    for (const std::string& p : real) {
      printf("    - %s\n", p.c_str());
      bounds.failures.push_back(bound + ": " + p);
    }
  }
  fflush(stdout);
}

std::string kib_figure(const char* what, long kib) {
  return std::string(what) + " " + std::to_string(kib) + " KiB";
}

// 1 KB, about 1 million and 10 million node lines of short wires.
void bound_flat_memory(BoundsRun& bounds) {
  struct Size {
    const char* name;
    long long target_nodes;  // 0: the 1 KB description
  };
  const Size sizes[] = {{"flat_1KB", 0}, {"flat_1M_nodes", 1000000}, {"flat_10M_nodes", 10000000}};
  std::vector<std::string> problems;
  long low = 0;
  long high = 0;
  std::string figures;
  for (const Size& size : sizes) {
    Expect expect;
    BoundResult r = run_one(bounds, size.name, [&](DescriptionWriter& out) {
      put_text(out, "1 1\n");
      if (size.target_nodes == 0)
        generate_tiny(out, 0, expect);
      else
        generate_short_wires(out, size.target_nodes, expect);
      put_text(out, "0\n");
    });
    std::string problem = mesh_problem(r, expect);
    if (!problem.empty()) problems.push_back(std::string(size.name) + ": " + problem);
    problems.push_back(peak_problem(size.name, r));
    low = figures.empty() ? r.maxrss_kib : std::min(low, r.maxrss_kib);
    high = figures.empty() ? r.maxrss_kib : std::max(high, r.maxrss_kib);
    if (!figures.empty()) figures += ", ";
    figures += kib_figure(size.name, r.maxrss_kib);
  }
  if (high - low > kFlatSpreadKiB)
    problems.push_back("peaks spread over " + std::to_string(high - low) + " KiB, limit " +
                       std::to_string(kFlatSpreadKiB) + " KiB");
  verdict(bounds, "flat memory", problems,
          figures + "; spread " + std::to_string(high - low) + " KiB");
}

// One 100-vertex wire along x in steps of 32765.5 with maximum 1: every
// quotient is exactly 32765.5, so every span takes 32765 + 1 = 32766
// divisions (already even), the most a span may have. The coordinates,
// up to 99 * 32765.5, are multiples of 0.5 below 2^22 and so exact in
// single precision, as is every span length.
void bound_longest_wire(BoundsRun& bounds) {
  const char* name = "wire_3.2M_nodes";
  Expect expect;
  expect.nodes = 1 + 99LL * 32766;
  expect.wires = 1;
  BoundResult r = run_one(bounds, name, [](DescriptionWriter& out) {
    put_text(out, "1 1\n100 0\n");
    for (long long i = 0; i < 100; ++i) {
      put_int(out, i * 65531 / 2);
      if (i % 2 != 0) put_text(out, ".5");
      put_text(out, " 0 0\n");
    }
    put_text(out, "0\n");
  });
  std::string problem = mesh_problem(r, expect);
  verdict(bounds, "longest wire",
          {problem.empty() ? "" : std::string(name) + ": " + problem, peak_problem(name, r)},
          std::to_string(r.count.nodes) + " node lines, expected " + std::to_string(expect.nodes) +
              "; " + kib_figure("peak", r.maxrss_kib));
}

// The default workload's wire (31 nodes) and one record of 32768 copies.
void bound_repeat(BoundsRun& bounds) {
  const char* name = "repeat_32768";
  Expect expect;
  BoundResult r = run_one(bounds, name, [&](DescriptionWriter& out) {
    put_text(out, "1 1\n");
    generate_repeats(out, 32, expect);  // just past one wire: one record
    put_text(out, "0\n");
  });
  std::string problem = mesh_problem(r, expect);
  if (problem.empty() && expect.wires != 32769) problem = "generator made no single record";
  verdict(bounds, "repeat",
          {problem.empty() ? "" : std::string(name) + ": " + problem, peak_problem(name, r)},
          std::to_string(r.count.nodes) + " node lines for " + std::to_string(expect.wires) +
              " wires; " + kib_figure("peak", r.maxrss_kib));
}

// One huge run of a single pattern between a fixed head and tail, at 10 MB
// and at 100 MB, with the outcome it must give.
struct LinearKind {
  const char* name;
  const char* head;
  std::string pattern;
  const char* tail;
  int status;
  const char* err_line;
  const char* report;
};

void bound_linear(BoundsRun& bounds, const LinearKind& kind) {
  const long long sizes[] = {kSmallRun, kBigRun};
  std::vector<std::string> problems;
  double per_mb[2] = {0, 0};
  std::string figures;
  for (int i = 0; i < 2; ++i) {
    std::string name = std::string(kind.name) + (i == 0 ? "_10MB" : "_100MB");
    BoundResult r = run_one(bounds, name, [&](DescriptionWriter& out) {
      put_text(out, kind.head);
      put_repeated(out, kind.pattern, sizes[i]);
      put_text(out, kind.tail);
    });
    per_mb[i] = r.wall / (r.in_bytes / 1e6);
    if (!exited_with(r.status, kind.status))
      problems.push_back(name + ": " + describe_status(r.status) + ", expected exit status " +
                         std::to_string(kind.status));
    if (r.err_line != kind.err_line)
      problems.push_back(name + ": stderr \"" + r.err_line + "\", expected \"" + kind.err_line +
                         "\"");
    if (r.out_text != kind.report) problems.push_back(name + ": stdout is not the expected report");
    problems.push_back(peak_problem(name, r));
    if (!figures.empty()) figures += ", ";
    char text[96];
    snprintf(text, sizeof text, "%s %.2f ms/MB, peak %ld KiB", i == 0 ? "10 MB" : "100 MB",
             per_mb[i] * 1e3, r.maxrss_kib);
    figures += text;
  }
  if (per_mb[1] > kLinearSlack * per_mb[0]) {
    char text[128];
    snprintf(text, sizeof text, "100 MB run takes %.1f times the time per MB of the 10 MB run",
             per_mb[1] / per_mb[0]);
    problems.push_back(text);
  }
  verdict(bounds, kind.name, problems, figures);
}

}  // namespace

int run_bounds(const Options& options, Spawner& spawner, const std::string& dir, bool keep) {
  printf("wiremesh_bench --bounds: %s, files in %s%s\n", options.binary.c_str(), dir.c_str(),
         keep ? " (kept)" : "");
  printf("%-18s %12s %12s %8s %9s %10s  %s\n", "workload", "in_bytes", "out_bytes", "wall_s",
         "in_MB/s", "maxrss_KiB", "status");
  fflush(stdout);

  BoundsRun bounds{options, spawner, dir, keep, {}};
  bound_flat_memory(bounds);
  bound_longest_wire(bounds);
  bound_repeat(bounds);

  // Header "1 1" throughout: maximum 1, first node 1.
  std::string white(62, ' ');
  white += "\t\n";
  const LinearKind kinds[] = {
      // One vertex whose x is a single run of digits: 18 are kept and the
      // rest only count towards the exponent, so x is far beyond 2^128.
      {"digits", "1 1 1 0 ", "1", " 0 0 0\n", 0, "",
       "GXYZ\n+INF  0  0\t  / \tw1 s1 \nXXXX\nDNODE\n  XXXX\n"},
      // The record head cannot start at 'x' (column 5): the run ends
      // there. The diagnostic's first line; the pointer to --check follows.
      {"garbage_x", "1 1 ", "x", "\n", 1,
       "wiremesh: <stdin>:1:5: a record head could not be read at 'x'; the report covers what came "
       "before it",
       kEmptyReport},
      // Carriage returns are dropped even inside a number, so the whole
      // run is read and x is 15.
      {"garbage_cr", "1 1 1 0 1", "\r", "5 0 0 0\n", 0, "",
       "GXYZ\n15  0  0\t  / \tw1 s1 \nXXXX\nDNODE\n  XXXX\n"},
      {"whitespace", "1 1", white, "0\n", 0, "", kEmptyReport},
  };
  for (const LinearKind& kind : kinds) bound_linear(bounds, kind);

  if (bounds.failures.empty()) {
    printf("bounds: all passed\n");
  } else {
    printf("bounds: %zu failed:\n", bounds.failures.size());
    for (const std::string& f : bounds.failures) printf("  %s\n", f.c_str());
  }
  return static_cast<int>(bounds.failures.size());
}
