#ifndef WIREMESH_BENCH_REPORT_SCAN_H_
#define WIREMESH_BENCH_REPORT_SCAN_H_

// Reads a report back: checks its frame ("GXYZ", node lines, "XXXX",
// "DNODE", segment lines, then a last line of optional spaces, left by
// one-vertex wires, and "XXXX", ending the file) and counts its node and
// segment lines, in one pass of constant memory however long the report.

#include <string>

#include "workloads.h"

struct ReportCount {
  bool ok = false;
  std::string problem;  // why not ok
  long long nodes = 0;
  long long segments = 0;
};

ReportCount scan_report(const std::string& path);

// Empty when the counts are those of the expected mesh (each wire of N
// nodes has N - 1 segments), else what differs.
std::string count_problem(const ReportCount& count, const Expect& expect);

#endif  // WIREMESH_BENCH_REPORT_SCAN_H_
