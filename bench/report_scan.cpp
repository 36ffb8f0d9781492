#include "report_scan.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "bench_files.h"

namespace {

enum ScanState { kHeader, kNodes, kSegmentHeader, kSegments, kDone };

// Where the scan stands. Only the leading spaces of a line and the first
// few characters after them are needed to recognise the frame lines,
// however long a line is.
struct ReportScan {
  ScanState state = kHeader;
  std::string problem;
  long long nodes = 0;
  long long segments = 0;
  long long spaces = 0;
  bool counting_spaces = true;
  char rest[8] = {};
  long long rest_len = 0;
  bool partial = false;  // part of a line seen, its end not yet
};

// Part of a line, up to its end or the end of the buffer.
void take(ReportScan& scan, const char* p, const char* stop) {
  if (p == stop) return;
  scan.partial = true;
  if (scan.state == kDone) {
    scan.problem = "data after the final XXXX";
    return;
  }
  if (scan.counting_spaces) {
    while (p < stop && *p == ' ') {
      ++scan.spaces;
      ++p;
    }
    if (p < stop) scan.counting_spaces = false;
  }
  long long n = stop - p;
  for (long long i = 0; i < n && scan.rest_len + i < static_cast<long long>(sizeof scan.rest); ++i)
    scan.rest[scan.rest_len + i] = p[i];
  scan.rest_len += n;
}

bool rest_is(const ReportScan& scan, const char* word) {
  long long len = static_cast<long long>(strlen(word));
  return scan.rest_len == len && memcmp(scan.rest, word, static_cast<size_t>(len)) == 0;
}

void end_line(ReportScan& scan) {
  switch (scan.state) {
    case kHeader:
      if (scan.spaces != 0 || !rest_is(scan, "GXYZ")) scan.problem = "first line is not GXYZ";
      scan.state = kNodes;
      break;
    case kNodes:
      if (scan.spaces == 0 && rest_is(scan, "XXXX"))
        scan.state = kSegmentHeader;
      else
        ++scan.nodes;
      break;
    case kSegmentHeader:
      if (scan.spaces != 0 || !rest_is(scan, "DNODE"))
        scan.problem = "node section is not followed by DNODE";
      scan.state = kSegments;
      break;
    case kSegments:
      if (rest_is(scan, "XXXX"))
        scan.state = kDone;
      else
        ++scan.segments;
      break;
    case kDone:
      scan.problem = "data after the final XXXX";
      break;
  }
  scan.spaces = 0;
  scan.rest_len = 0;
  scan.counting_spaces = true;
  scan.partial = false;
}

void feed(ReportScan& scan, const char* p, const char* end) {
  while (p < end && scan.problem.empty()) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = nl ? nl : end;
    take(scan, p, stop);
    if (nl) end_line(scan);
    p = nl ? nl + 1 : end;
  }
}

ReportCount finish(ReportScan& scan) {
  ReportCount count;
  count.nodes = scan.nodes;
  count.segments = scan.segments;
  if (scan.problem.empty() && (scan.state != kDone || scan.partial))
    scan.problem = scan.partial ? "report does not end with \"XXXX\\n\"" : "report is incomplete";
  count.ok = scan.problem.empty();
  count.problem = scan.problem;
  return count;
}

}  // namespace

ReportCount scan_report(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) die("cannot open " + path + ": " + strerror(errno));
  std::vector<char> buf(1 << 20);
  ReportScan scan;
  for (;;) {
    ssize_t got = read(fd, buf.data(), buf.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      die("cannot read " + path + ": " + strerror(errno));
    }
    if (got == 0) break;
    feed(scan, buf.data(), buf.data() + got);
  }
  close(fd);
  return finish(scan);
}

std::string count_problem(const ReportCount& count, const Expect& expect) {
  if (!count.ok) return count.problem;
  if (count.nodes != expect.nodes)
    return std::to_string(count.nodes) + " node lines, expected " + std::to_string(expect.nodes);
  if (count.segments != expect.nodes - expect.wires)
    return std::to_string(count.segments) + " segment lines, expected " +
           std::to_string(expect.nodes - expect.wires);
  return "";
}
