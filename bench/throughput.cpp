#include "throughput.h"

#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>

#include "bench_files.h"
#include "description_writer.h"
#include "report_scan.h"
#include "workloads.h"

namespace {

// The files of one workload, reused by every run of it.
struct WorkloadFiles {
  std::string desc;
  std::string report;
  std::string err;
};

// Why a run did not end as it must, with the start of its stderr.
std::string status_problem(const RunResult& run, const std::string& err_path) {
  std::string problem = "wiremesh " + describe_status(run.status);
  std::string err = first_lines(err_path, 5);
  while (!err.empty() && err.back() == '\n') err.pop_back();
  if (!err.empty()) problem += "; stderr: " + err;
  return problem;
}

// Times /bin/cat copying the run's output, and the same run once more with
// its output thrown away, as cat's copy is: what the program costs without
// the cost of storing its output. Then prints the row; returns cat's run.
RunResult print_row(const std::string& name, const Options& options, const std::vector<std::string>& args,
               Spawner& spawner, const WorkloadFiles& files, const RunResult& mesh, long long nodes,
               long long segments, int most_status) {
  long long in_bytes = file_size(files.desc);
  long long out_bytes = file_size(files.report);
  RunResult cat = run_program(spawner, "/bin/cat", {}, files.report, "/dev/null", "");
  if (!exited_with(cat.status, 0)) die("/bin/cat " + describe_status(cat.status));
  RunResult null_run = run_program(spawner, options.binary, args, files.desc, "/dev/null", files.err);
  bool ok = false;
  for (int status = 0; status <= most_status; ++status) ok = ok || exited_with(null_run.status, status);
  if (!ok) die("wiremesh into /dev/null " + describe_status(null_run.status));
  printf("%-13s %10lld %10lld %12lld %12lld %8.3f %12.0f %9.1f %10ld %8.3f %7.1f %7.2f %7.2f %7.3f %7.1f\n",
         name.c_str(), nodes, segments, in_bytes, out_bytes, mesh.wall,
         static_cast<double>(nodes) / mesh.wall, out_bytes / 1e6 / mesh.wall, mesh.maxrss_kib,
         cat.wall, mesh.wall / cat.wall, mesh.user, mesh.system, null_run.wall,
         null_run.wall / cat.wall);
  return cat;
}

}  // namespace

int run_throughput(const Options& options, Spawner& spawner, const std::string& dir, bool keep) {
  const long long target_nodes =
      std::max(1LL, static_cast<long long>(std::llround(10e6 * options.scale)));

  printf("wiremesh_bench: %s, scale %g (at least %lld node lines a workload), files in %s%s\n",
         options.binary.c_str(), options.scale, target_nodes, dir.c_str(),
         keep ? " (kept)" : "");
  printf("%-13s %10s %10s %12s %12s %8s %12s %9s %10s %8s %7s %7s %7s %7s %7s\n", "workload",
         "nodes", "segments", "in_bytes", "out_bytes", "wall_s", "nodes/s", "out_MB/s",
         "maxrss_KiB", "cat_s", "vs_cat", "user_s", "sys_s", "null_s", "null_vs");
  // An --args label may be longer than the name column or hold spaces, so
  // its rows are named by number and the labels listed here.
  for (size_t v = 0; v < options.variants.size(); ++v)
    printf("  args %zu = %s\n", v + 1, options.variants[v].label.c_str());
  fflush(stdout);

  int failures = 0;
  long tiny_rss = 0;
  long tiny_cat_rss = 0;
  long big_rss = 0;
  for (int i = 0; i < kWorkloadCount; ++i) {
    const Workload& w = kWorkloads[i];
    std::string base = dir + "/" + w.name;
    WorkloadFiles files{base + ".txt", base + ".report", base + ".err"};
    if (!keep) set_work_files({files.desc, files.report, files.err});

    fprintf(stderr, "[%s] generating: %s\n", w.name, w.about);
    Expect expect;
    {
      DescriptionWriter out;
      open_description(out, files.desc);
      put_text(out, "1 1\n");  // maximum segment length 1, first node 1
      w.generate(out, target_nodes, expect);
      put_text(out, "0\n");
      close_description(out);
    }

    fprintf(stderr, "[%s] running\n", w.name);
    RunResult mesh = run_program(spawner, options.binary, {}, files.desc, files.report, files.err);
    std::string problem;
    ReportCount count;
    if (!exited_with(mesh.status, 0)) {
      problem = status_problem(mesh, files.err);
    } else {
      count = scan_report(files.report);
      problem = count_problem(count, expect);
    }
    if (problem.empty()) {
      RunResult cat =
          print_row(w.name, options, {}, spawner, files, mesh, count.nodes, count.segments, 0);
      if (w.tiny) {
        tiny_rss = mesh.maxrss_kib;
        tiny_cat_rss = cat.maxrss_kib;
      } else {
        big_rss = std::max(big_rss, mesh.maxrss_kib);
      }
    } else {
      printf("%-13s FAILED: %s\n", w.name, problem.c_str());
      ++failures;
    }
    fflush(stdout);

    // The same description with the extra arguments. Their output is not a
    // report, so the counts are the generated mesh's.
    for (size_t v = 0; v < options.variants.size(); ++v) {
      const ArgsVariant& variant = options.variants[v];
      std::string name = "  args " + std::to_string(v + 1);
      fprintf(stderr, "[%s %s] running\n", w.name, variant.label.c_str());
      RunResult run =
          run_program(spawner, options.binary, variant.args, files.desc, files.report, files.err);
      // A strict run the workload's warnings refuse (status 2) has still
      // read and checked the whole description: its time is the row's.
      bool strict = std::find(variant.args.begin(), variant.args.end(), "--strict") !=
                    variant.args.end();
      int most = strict ? 2 : 1;
      if (exited_with(run.status, 0) || exited_with(run.status, 1) ||
          (strict && exited_with(run.status, 2))) {
        print_row(name, options, variant.args, spawner, files, run, expect.nodes,
                  expect.nodes - expect.wires, most);
      } else {
        printf("%-13s FAILED: %s\n", name.c_str(), status_problem(run, files.err).c_str());
        ++failures;
      }
      fflush(stdout);
    }

    remove_work_files();
  }

  if (tiny_rss > 0 && big_rss > 0)
    printf("peak memory: %ld KiB for the 1 KB run, at most %ld KiB for the large runs"
           " (/bin/cat: %ld KiB)\n",
           tiny_rss, big_rss, tiny_cat_rss);
  return failures;
}
