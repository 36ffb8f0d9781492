// Fuzzes whole runs in-process on arbitrary descriptions. Every run must
// end with one of the defined outcomes: status 0 or 1 with a well-formed
// report, status 2 with its "wiremesh: " diagnostic and no report (a
// description's at <stdin>:LINE:COLUMN, then the pointer to --check), status 3 with
// exactly the two fault lines and no report. A report run's description is
// then checked too (--check), and the check must predict the run: its status,
// and for a written report its size and its node and segment lines.
//
// Built with WIREMESH_FUZZ_BLOCK_EDGE (the wiremesh_block_edge_fuzz target),
// the description is longer than one input block: white space up to just
// before a block boundary, then the fuzz data, so that the boundary falls
// inside the data at a place its first byte chooses. Fields, line counts and
// the scanners' whole-block fast paths are then cut at every position.

#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "wiremesh.h"
#include "number/general_format.h"
#include "os/diagnostic.h"
#include "input/text_input.h"

// Reports past this size take too long to be worth a fuzzing iteration.
constexpr unsigned long long kSpoolLimit = 1 << 20;

#ifdef WIREMESH_FUZZ_BLOCK_EDGE
// Padding, then the data after its first byte, with the block boundary
// first_byte % (size of the rest + 1) bytes into that rest.
static std::string past_block_edge(const uint8_t* data, size_t size) {
  if (size == 0) return std::string(kInputBlock, ' ');
  size_t rest = size - 1;
  size_t before_edge = data[0] % (rest + 1);
  std::string text(kInputBlock - before_edge, ' ');
  text.append(reinterpret_cast<const char*>(data + 1), rest);
  return text;
}
#endif

static jmp_buf run_ended;
static int ended_status;
static int out_fd;
static int err_fd;

static void unwind(int status) {
  ended_status = status;
  longjmp(run_ended, 1);
}

[[noreturn]] static void fail(const char* what, const std::string& detail) {
  fprintf(stderr, "wiremesh fuzz: %s: %s\n", what, detail.substr(0, 200).c_str());
  abort();
}

static std::string contents(int fd) {
  std::string text;
  char block[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<size_t>(got));
  return text;
}

static bool starts_with(const std::string& s, const char* prefix) {
  return s.compare(0, strlen(prefix), prefix) == 0;
}

static bool take(const std::string& s, size_t* at, const char* literal) {
  size_t length = strlen(literal);
  if (s.compare(*at, length, literal) != 0) return false;
  *at += length;
  return true;
}

static bool take_int(const std::string& s, size_t* at, long* value) {
  size_t start = *at;
  if (*at < s.size() && s[*at] == '-') ++*at;
  size_t digits = *at;
  while (*at < s.size() && s[*at] >= '0' && s[*at] <= '9') ++*at;
  if (*at == digits || *at - digits > 5) return false;
  *value = strtol(s.c_str() + start, nullptr, 10);
  return *value >= -32768 && *value <= 32767;
}

// A coordinate must be in the formatter's own canonical form: read back
// and formatted again, it gives the same text.
static bool take_general(const std::string& s, size_t* at) {
  size_t end = *at;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') end++;
  std::string text = s.substr(*at, end - *at);
  if (text.empty()) return false;
  *at = end;
  if (text == "+INF" || text == "-INF" || text == "+NAN" || text == "-NAN") return true;
  char* stop;
  double value = strtod(text.c_str(), &stop);
  if (*stop != '\0' || !std::isfinite(value) || text[0] == '+') return false;
  char again[kGeneralMax];
  size_t length = format_general(value, again);
  return text == std::string(again, length);
}

struct ReportCounts {
  unsigned long long nodes;
  unsigned long long segments;
};

static ReportCounts check_report(const std::string& out) {
  ReportCounts counts = {0, 0};
  size_t at = 0;
  if (!take(out, &at, "GXYZ\n")) fail("report does not start with GXYZ", out);
  while (!take(out, &at, "XXXX\n")) {
    long wire;
    long node;
    if (!(take_general(out, &at) && take(out, &at, "  ") && take_general(out, &at) &&
          take(out, &at, "  ") && take_general(out, &at) && take(out, &at, "\t  / \tw") &&
          take_int(out, &at, &wire) && take(out, &at, " s") && take_int(out, &at, &node) &&
          take(out, &at, " \n"))) {
      fail("malformed node line", out.substr(out.rfind('\n', at) + 1));
    }
    counts.nodes++;
  }
  if (!take(out, &at, "DNODE\n")) fail("no DNODE after the node section", out.substr(at));
  for (;;) {
    while (take(out, &at, "  ")) {
    }
    if (take(out, &at, "XXXX\n")) break;
    long first;
    long second;
    long wire;
    if (!(take_int(out, &at, &first) && take(out, &at, " ") && take_int(out, &at, &second) &&
          take(out, &at, "  / wire: ") && take_int(out, &at, &wire) && take(out, &at, "\n"))) {
      fail("malformed segment line", out.substr(at));
    }
    if (static_cast<int16_t>(static_cast<uint16_t>(first + 1)) != second) {
      fail("segment does not join consecutive nodes", out.substr(at));
    }
    counts.segments++;
  }
  if (at != out.size()) fail("bytes after the segment section", out.substr(at));
  return counts;
}

// --check and the export formats: the statuses and streams of their
// outcomes (the content is checked by the tests with its readers).
static void check_other_mode(bool check, int status, const std::string& out,
                             const std::string& err) {
  switch (status) {
    case kStatusComplete:
    case kStatusIncomplete:
      if (check) {
        // Findings and the summary, one a line; a report run's status-1
        // message is a finding in a check, not a diagnostic.
        if (!err.empty()) fail("check wrote to stderr", err);
        if (out.empty() || out.back() != '\n') fail("check output does not end a line", out);
        for (size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
          if (!starts_with(out.substr(at), "<stdin>:") && !starts_with(out.substr(at), "summary: ")) {
            fail("check line is neither a finding nor the summary", out.substr(at));
          }
        }
      } else if (out.empty()) {
        fail("completed export wrote nothing", err);
      }
      break;
    case kStatusRefused:
    case kStatusFault:
      if (check && status == kStatusFault) fail("check ended with a fault", err);
      if (check && err.empty()) break;  // an error finding on stdout
      if (!check && !out.empty()) fail("failed export wrote output", out);
      if (!starts_with(err, "wiremesh: ") && !starts_with(err, "Floating point error: ")) {
        fail("bad failure lines", err);
      }
      break;
    default:
      fail("unexpected exit status", std::to_string(status));
  }
}

// A description's diagnostic at its place: "wiremesh: <stdin>:LINE:COLUMN: "
// and the reason on one line, then the pointer to --check.
static bool placed_diagnostic(const std::string& err) {
  static const char kHint[] =
      "wiremesh: --check gives every finding of the description, each at its place\n";
  size_t at = 0;
  // A line or column from 1, of any length (a block's edge makes long lines).
  auto number = [&]() {
    size_t start = at;
    while (at < err.size() && err[at] >= '0' && err[at] <= '9') at++;
    return at > start && err[start] != '0';
  };
  if (!take(err, &at, "wiremesh: <stdin>:") || !number() || !take(err, &at, ":") || !number() ||
      !take(err, &at, ": ")) {
    return false;
  }
  size_t end = err.find('\n', at);
  return end != std::string::npos && end > at &&
         err.compare(end + 1, std::string::npos, kHint) == 0;
}

struct RunOutcome {
  int status;
  std::string out;
  std::string err;
};

static RunOutcome run_captured(const RunSetup& setup, const RunOptions& options) {
  if (ftruncate(out_fd, 0) != 0 || ftruncate(err_fd, 0) != 0) abort();
  lseek(out_fd, 0, SEEK_SET);
  lseek(err_fd, 0, SEEK_SET);
  volatile int status;
  // Sound as RunSetup::run_end_hook says: the run holds nothing to unwind.
  if (setjmp(run_ended) == 0) {
    status = run_wiremesh(setup, options);
  } else {
    status = ended_status;
  }
  return RunOutcome{status, contents(out_fd), contents(err_fd)};
}

static bool ends_with(const std::string& s, const char* suffix) {
  size_t length = strlen(suffix);
  return s.size() >= length && s.compare(s.size() - length, length, suffix) == 0;
}

// The number just before the first word of line that is one of the two
// spellings, or -1.
static long long count_before(const std::string& line, const char* one, const char* many) {
  std::string previous;
  for (size_t at = 0; at < line.size();) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    std::string word = line.substr(at, end - at);
    if (word == one || word == many) {
      if (previous.empty() || previous.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
      }
      return strtoll(previous.c_str(), nullptr, 10);
    }
    previous = word;
    at = end + 1;
  }
  return -1;
}

// A check of the description of a report run must predict it: an error
// finding names status 2 or 3, a missing terminator status 1, else 0; the
// check's own status is 2 with an error, 1 with warnings only, else 0; and
// a written report has the summary's bytes, nodes and segments.
static void compare_check(const RunOutcome& report, const ReportCounts& counts,
                          const RunOutcome& check) {
  // The cap counts the spools' writes, which a report run makes more of
  // than a check: either may pass it alone.
  if (check.err.find("temporary files would pass the cap") != std::string::npos ||
      report.err.find("temporary files would pass the cap") != std::string::npos) {
    return;
  }
  check_other_mode(true, check.status, check.out, check.err);
  int named = 0;
  bool error = false;
  bool warning = false;
  long long nodes = -1;
  long long segments = -1;
  long long bytes = -1;
  bool no_report = false;
  for (size_t at = 0; at < check.out.size();) {
    size_t end = check.out.find('\n', at);
    std::string line = check.out.substr(at, end - at);
    at = end + 1;
    if (starts_with(line, "summary: ")) {
      if (count_before(line, "explicit", "explicit") >= 0) {
        nodes = count_before(line, "node,", "nodes,");
        segments = count_before(line, "segment", "segments");
      } else if (starts_with(line, "summary: report ")) {
        bytes = count_before(line, "byte,", "bytes,");
      } else if (starts_with(line, "summary: no report: ")) {
        no_report = true;
      }
      continue;
    }
    size_t place = line.find(": ");  // after <stdin>:LINE:COLUMN
    if (!starts_with(line, "<stdin>:") || place == std::string::npos) {
      fail("check line is neither a finding nor the summary", line);
    }
    if (line.compare(place, 9, ": error: ") == 0) {
      error = true;
      if (ends_with(line, "(status 2)")) named = 2;
      else if (ends_with(line, "(status 3)")) named = 3;
      else fail("error finding names no report status", line);
    } else if (line.compare(place, 11, ": warning: ") == 0) {
      warning = true;
      if (ends_with(line, "(status 1)") && named == 0) named = 1;
    } else {
      fail("check line is neither a finding nor the summary", line);
    }
  }
  int check_status = error ? kCheckErrors : warning ? kCheckWarnings : kCheckClean;
  if (check.status != check_status) {
    fail("check status does not follow its findings", std::to_string(check.status) + "\n" + check.out);
  }
  if (named != report.status) {
    fail("check predicts another report status",
         std::to_string(named) + " against " + std::to_string(report.status) + "\n" + check.out);
  }
  if (report.status > kStatusIncomplete) {
    if (!no_report) fail("check predicts a report of a failing run", check.out);
    return;
  }
  if (bytes < 0 || nodes < 0 || segments < 0) fail("check summary lacks a count", check.out);
  if (static_cast<unsigned long long>(bytes) != report.out.size()) {
    fail("check predicts another report size",
         std::to_string(bytes) + " against " + std::to_string(report.out.size()));
  }
  if (static_cast<unsigned long long>(nodes) != counts.nodes ||
      static_cast<unsigned long long>(segments) != counts.segments) {
    fail("check predicts other node or segment counts",
         check.out + "against " + std::to_string(counts.nodes) + " and " +
             std::to_string(counts.segments));
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  out_fd = memfd_create("stdout", 0);
  err_fd = memfd_create("stderr", 0);
  if (out_fd < 0 || err_fd < 0) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunSetup setup = standard_run_setup();
#ifdef WIREMESH_FUZZ_BLOCK_EDGE
  std::string description = past_block_edge(data, size);
  setup.input_data = description.data();
  setup.input_size = description.size();
#else
  setup.input_data = reinterpret_cast<const char*>(data);
  setup.input_size = size;
#endif
  setup.output_fd = out_fd;
  setup.error_fd = err_fd;
  setup.run_end_hook = unwind;
  setup.spool_cap = kSpoolLimit;
  // A first byte from 0xf0 up picks --check or an export format instead of
  // the report; the fuzzer finds those bytes by mutation.
  RunOptions options = default_run_options();
  int mode = 0;
#ifndef WIREMESH_FUZZ_BLOCK_EDGE
  if (size > 0 && data[0] >= 0xf0) {
    mode = data[0] - 0xf0;
    setup.input_data++;
    setup.input_size--;
  }
#endif
  // Mode 1 is --check; modes 2 on are the export formats, the table's
  // rows after the report's.
  bool other_mode = mode >= 1 && static_cast<size_t>(mode) < 1 + kFormatCount;
  if (mode == 1) options.check = true;
  if (other_mode && mode >= 2) options.format = &kFormats[mode - 1];
  options.radius = 0.001;
  RunOutcome outcome = run_captured(setup, options);
  int status = outcome.status;
  const std::string& out = outcome.out;
  const std::string& err = outcome.err;
  if (other_mode) {
    check_other_mode(mode == 1, status, out, err);
    return 0;
  }
  ReportCounts counts = {0, 0};
  switch (status) {
    case kStatusComplete:
      counts = check_report(out);
      if (!err.empty()) fail("completed run wrote to stderr", err);
      break;
    case kStatusIncomplete:
      counts = check_report(out);
      if (!placed_diagnostic(err) ||
          (err.find(": missing terminator record, found end of input") == std::string::npos &&
           err.find(": a record head could not be read at ") == std::string::npos)) {
        fail("bad missing-terminator line", err);
      }
      break;
    case kStatusRefused:
      if (!out.empty()) fail("rejected run wrote a report", out);
      if (!placed_diagnostic(err) &&
          (!starts_with(err, "wiremesh: ") || err.find('\n') != err.size() - 1)) {
        fail("bad rejection line", err);
      }
      break;
    case kStatusFault:
      if (!out.empty()) fail("faulted run wrote a report", out);
      if (err != "Floating point error: Divide by 0.\nAbnormal program termination\n" &&
          err != "Floating point error: Stack fault.\nAbnormal program termination\n" &&
          err != "Floating point error: Overflow.\nAbnormal program termination\n") {
        fail("bad fault lines", err);
      }
      break;
    default:
      fail("unexpected exit status", std::to_string(status));
  }
  options.check = true;
  compare_check(outcome, counts, run_captured(setup, options));
  return 0;
}
