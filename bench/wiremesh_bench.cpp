// Benchmark for wiremesh as a whole process: generates descriptions, runs
// the binary on each (stdin from the description file, stdout to a report
// file), checks the report and measures wall time, CPU time and peak
// memory, then times /bin/cat copying the same report to /dev/null as a
// floor, and wiremesh once more with its report going to /dev/null too.
//
//   wiremesh_bench PATH_TO_WIREMESH [--scale F] [--keep DIR]
//   wiremesh_bench PATH_TO_WIREMESH --bounds [--keep DIR]
//
// --bounds checks resource bounds instead of measuring throughput: peak
// memory flat from 1 KB to 10 million nodes, a wire of over 3 million
// nodes and a repeat of 32768 copies in the same few MiB, and time linear
// in size for 100 MB of digits, of garbage and of white space. It prints
// a verdict for each and exits 1 when one fails.
//
// Without --keep the files go to a fresh directory under $TMPDIR (or /tmp);
// each workload's files are removed as soon as it has been measured, so the
// disk never holds more than one workload, and the directory goes at the end.
// With --keep DIR the files are written to DIR and left there.

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- utilities

// What to remove when the run stops early; empty when the files are kept.
std::string g_work_dir;
std::vector<std::string> g_work_files;

void remove_work_files() {
  for (const std::string& path : g_work_files) unlink(path.c_str());
  g_work_files.clear();
}

[[noreturn]] void die(const std::string& what) {
  fprintf(stderr, "wiremesh_bench: %s\n", what.c_str());
  remove_work_files();
  if (!g_work_dir.empty()) rmdir(g_work_dir.c_str());
  exit(2);
}

double now_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

long long file_size(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) die("cannot stat " + path + ": " + strerror(errno));
  return st.st_size;
}

// Fixed-seed generator so every run produces the same descriptions.
struct Lcg {
  uint64_t state;
  explicit Lcg(uint64_t seed) : state(seed) {}
  uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 32);
  }
  // Uniform integer in [lo, hi].
  long long range(long long lo, long long hi) {
    return lo + static_cast<long long>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
};

// Buffered description writer. Numbers are formatted by hand: the
// generator should cost little next to the run being measured.
class Writer {
 public:
  explicit Writer(const std::string& path) : path_(path) {
    f_ = fopen(path.c_str(), "wb");
    if (!f_) die("cannot create " + path + ": " + strerror(errno));
    buf_.resize(1 << 22);
    setvbuf(f_, buf_.data(), _IOFBF, buf_.size());
  }
  ~Writer() { close(); }
  void close() {
    if (!f_) return;
    if (ferror(f_) || fclose(f_) != 0) die("write failed on " + path_);
    f_ = nullptr;
  }
  void put(const char* s, size_t n) {
    fwrite(s, 1, n, f_);
    bytes_ += static_cast<long long>(n);
  }
  void put(const char* s) { put(s, strlen(s)); }
  void put_char(char c) {
    putc(c, f_);
    ++bytes_;
  }
  void put_int(long long v) {
    char tmp[24];
    char* end = tmp + sizeof tmp;
    char* p = end;
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
    do {
      *--p = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (v < 0) *--p = '-';
    put(p, static_cast<size_t>(end - p));
  }
  // A value given in thousandths, written with three decimals ("-12.345").
  void put_milli(long long milli) {
    if (milli < 0) {
      put_char('-');
      milli = -milli;
    }
    put_int(milli / 1000);
    char frac[4] = {'.', static_cast<char>('0' + milli / 100 % 10),
                    static_cast<char>('0' + milli / 10 % 10), static_cast<char>('0' + milli % 10)};
    put(frac, 4);
  }
  long long bytes() const { return bytes_; }

 private:
  std::string path_;
  FILE* f_ = nullptr;
  std::vector<char> buf_;
  long long bytes_ = 0;
};

// ------------------------------------------------- expected mesh arithmetic

// The generator keeps every span's quotient (length / maximum) well away
// from an integer, so the division count below cannot depend on rounding
// details and the expected node totals are exact.
constexpr long double kQuotientMargin = 1e-3L;

float milli_to_float(long long milli) {
  return static_cast<float>(static_cast<long double>(milli) / 1000.0L);
}

// Quotient of a span between two vertices given in thousandths, with the
// header maximum of 1 used by every workload.
long double span_quotient(const long long* p, const long long* q) {
  long double sum = 0;
  for (int axis = 0; axis < 3; ++axis) {
    long double d = static_cast<long double>(milli_to_float(q[axis])) - milli_to_float(p[axis]);
    sum += d * d;
  }
  return sqrtl(static_cast<double>(sum));
}

bool quotient_is_safe(long double t) {
  return fabsl(t - roundl(t)) > kQuotientMargin;
}

// Divisions of a span with quotient t and minimum m: integer part plus
// one, raised to the minimum, rounded up to even.
long long span_divisions(long double t, int min_divisions) {
  long long d = static_cast<long long>(t) + 1;
  if (d < min_divisions) d = min_divisions;
  if (d % 2 != 0) ++d;
  return d;
}

// ------------------------------------------------------------- workloads

struct Expect {
  long long nodes = 0;
  long long wires = 0;
};

struct Workload {
  const char* name;
  const char* about;
  void (*generate)(Writer& out, long long target_nodes, Expect& expect);
  bool tiny;  // sized by description bytes, not by node count
};

// A random step of the given length range (in coordinate units, maximum 1)
// whose quotient is safely away from an integer.
void random_step(Lcg& rng, const long long* from, long long max_component_milli,
                 long double min_len, long double max_len, long long* to, long double& t) {
  for (;;) {
    for (int axis = 0; axis < 3; ++axis)
      to[axis] = from[axis] + rng.range(-max_component_milli, max_component_milli);
    t = span_quotient(from, to);
    if (t >= min_len && t < max_len && quotient_is_safe(t)) return;
  }
}

void put_vertex(Writer& out, const long long* v) {
  out.put_milli(v[0]);
  out.put_char(' ');
  out.put_milli(v[1]);
  out.put_char(' ');
  out.put_milli(v[2]);
}

// One short wire: 2 to 5 vertices, spans of about 1 to 5 units, so 2 to 6
// divisions each; one wire in eight carries a minimum of 4.
void short_wire(Writer& out, Lcg& rng, Expect& expect) {
  int count = static_cast<int>(rng.range(2, 5));
  int min_divisions = rng.range(0, 7) == 0 ? 4 : 0;
  long long v[3];
  for (int axis = 0; axis < 3; ++axis) v[axis] = rng.range(-1000000, 1000000);
  out.put_int(count);
  out.put_char(' ');
  out.put_int(min_divisions);
  out.put_char(' ');
  put_vertex(out, v);
  long long nodes = 1;
  for (int i = 1; i < count; ++i) {
    long long next[3];
    long double t;
    random_step(rng, v, 4000, 0.8L, 5.5L, next, t);
    nodes += span_divisions(t, min_divisions);
    out.put_char(' ');
    put_vertex(out, next);
    for (int axis = 0; axis < 3; ++axis) v[axis] = next[axis];
  }
  out.put_char('\n');
  expect.nodes += nodes;
  expect.wires += 1;
}

void generate_short_wires(Writer& out, long long target_nodes, Expect& expect) {
  Lcg rng(0x5155u);
  while (expect.nodes < target_nodes) short_wire(out, rng, expect);
}

// 1 KB of the same short wires: peak memory of a run that holds almost
// nothing, to set against the big runs.
void generate_tiny(Writer& out, long long, Expect& expect) {
  Lcg rng(0x71e1u);
  while (out.bytes() < 1000 - 64) short_wire(out, rng, expect);
}

// 100-vertex wires with spans of 20 to 60 units: about 4000 nodes a wire,
// far below the 16-bit node count of one wire.
void generate_long_wires(Writer& out, long long target_nodes, Expect& expect) {
  Lcg rng(0x10a6u);
  while (expect.nodes < target_nodes) {
    long long v[3];
    for (int axis = 0; axis < 3; ++axis) v[axis] = rng.range(-1000000, 1000000);
    out.put("100 0\n");
    put_vertex(out, v);
    out.put_char('\n');
    long long nodes = 1;
    for (int i = 1; i < 100; ++i) {
      long long next[3];
      long double t;
      random_step(rng, v, 40000, 20.0L, 60.0L, next, t);
      nodes += span_divisions(t, 0);
      put_vertex(out, next);
      out.put_char('\n');
      for (int axis = 0; axis < 3; ++axis) v[axis] = next[axis];
    }
    expect.nodes += nodes;
    expect.wires += 1;
  }
}

// One 2-vertex wire of 29.5 units (30 divisions, 31 nodes) repeated in
// records of 32768 copies. The offset is across the span, so every copy
// keeps exactly the same length.
void generate_repeats(Writer& out, long long target_nodes, Expect& expect) {
  const long long per_wire = 31;
  const long long per_record = 32768 * per_wire;
  out.put("2 0  0 0 0  29.5 0 0\n");
  expect.nodes = per_wire;
  expect.wires = 1;
  while (expect.nodes < target_nodes) {
    out.put("-32768 0  0 0.001 0\n");
    expect.nodes += per_record;
    expect.wires += 32768;
  }
}

// One-vertex wires whose coordinates carry 6 to 9 significant digits and
// an exponent, in the spellings the reader accepts ("1.2345678e-3",
// "-4.56789E+12", "7.654321e07"): the run is dominated by reading and
// formatting reals.
void put_sci(Writer& out, Lcg& rng) {
  char s[32];
  int n = 0;
  if (rng.range(0, 1)) s[n++] = '-';
  int digits = static_cast<int>(rng.range(6, 9));
  s[n++] = static_cast<char>('1' + rng.range(0, 8));
  s[n++] = '.';
  for (int i = 1; i < digits; ++i) s[n++] = static_cast<char>('0' + rng.range(0, 9));
  s[n++] = rng.range(0, 3) == 0 ? 'E' : 'e';
  int exponent = static_cast<int>(rng.range(-30, 30));
  if (exponent < 0)
    s[n++] = '-';
  else if (rng.range(0, 1))
    s[n++] = '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 10 || rng.range(0, 2) == 0) s[n++] = static_cast<char>('0' + magnitude / 10);
  s[n++] = static_cast<char>('0' + magnitude % 10);
  out.put(s, static_cast<size_t>(n));
}

void generate_parse_heavy(Writer& out, long long target_nodes, Expect& expect) {
  Lcg rng(0x9a55u);
  while (expect.nodes < target_nodes) {
    out.put("1 0 ");
    put_sci(out, rng);
    out.put_char(' ');
    put_sci(out, rng);
    out.put_char(' ');
    put_sci(out, rng);
    out.put_char('\n');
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

// ------------------------------------------------------------ running

// Linux charges a child's ru_maxrss with the memory it had between fork
// and exec, i.e. the forking process's own resident set. The programs are
// therefore started by a spawner forked first thing in main, while this
// process is still small; it stays small because it allocates nothing.

struct SpawnRequest {
  char program[1024];
  char in_path[1024];
  char out_path[1024];
  char err_path[1024];  // empty: keep the bench's stderr
};

struct SpawnReply {
  double wall;
  double user;  // CPU seconds of the child
  double system;
  long maxrss_kib;
  int status;
  int open_errno;  // non-zero: a redirection could not be opened
};

struct RunResult {
  double wall = 0;
  double user = 0;
  double system = 0;
  long maxrss_kib = 0;
  int status = 0;
};

bool read_full(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t got = read(fd, p, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool write_full(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t put = write(fd, p, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// Runs one request: redirections, fork, exec, wait4. Timing spans fork to
// reaped child, so it includes process start-up like a shell would see.
void spawn_one(const SpawnRequest& req, SpawnReply& reply) {
  reply = SpawnReply{};
  int in_fd = open(req.in_path, O_RDONLY | O_CLOEXEC);
  int out_fd = open(req.out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err_fd = req.err_path[0] ? open(req.err_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                               : STDERR_FILENO;
  if (in_fd < 0 || out_fd < 0 || err_fd < 0) {
    reply.open_errno = errno ? errno : EIO;
  } else {
    double start = now_seconds();
    pid_t pid = fork();
    if (pid == 0) {
      dup2(in_fd, STDIN_FILENO);
      dup2(out_fd, STDOUT_FILENO);
      dup2(err_fd, STDERR_FILENO);
      char* argv[] = {const_cast<char*>(req.program), nullptr};
      execv(req.program, argv);
      _exit(127);
    }
    if (pid < 0) {
      reply.open_errno = errno;
    } else {
      int status = 0;
      struct rusage usage;
      pid_t got;
      do {
        got = wait4(pid, &status, 0, &usage);
      } while (got < 0 && errno == EINTR);
      reply.wall = now_seconds() - start;
      reply.maxrss_kib = got == pid ? usage.ru_maxrss : 0;  // Linux reports KiB
      reply.user = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6;
      reply.system = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
      reply.status = got == pid ? status : -1;
    }
  }
  if (in_fd >= 0) close(in_fd);
  if (out_fd >= 0) close(out_fd);
  if (err_fd >= 0 && err_fd != STDERR_FILENO) close(err_fd);
}

class Spawner {
 public:
  void start() {
    int to_helper[2];
    int from_helper[2];
    if (pipe2(to_helper, O_CLOEXEC) != 0 || pipe2(from_helper, O_CLOEXEC) != 0)
      die(std::string("pipe: ") + strerror(errno));
    fflush(stdout);
    fflush(stderr);
    pid_ = fork();
    if (pid_ < 0) die(std::string("fork: ") + strerror(errno));
    if (pid_ == 0) {
      close(to_helper[1]);
      close(from_helper[0]);
      // Static so the requests do not sit on the stack of every fork.
      static SpawnRequest req;
      static SpawnReply reply;
      while (read_full(to_helper[0], &req, sizeof req)) {
        spawn_one(req, reply);
        if (!write_full(from_helper[1], &reply, sizeof reply)) break;
      }
      _exit(0);
    }
    close(to_helper[0]);
    close(from_helper[1]);
    request_fd_ = to_helper[1];
    reply_fd_ = from_helper[0];
  }

  void stop() {
    if (pid_ <= 0) return;
    close(request_fd_);
    close(reply_fd_);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
  }

  RunResult run(const std::string& program, const std::string& in_path,
                const std::string& out_path, const std::string& err_path) {
    static SpawnRequest req;
    memset(&req, 0, sizeof req);
    copy_field(req.program, sizeof req.program, program);
    copy_field(req.in_path, sizeof req.in_path, in_path);
    copy_field(req.out_path, sizeof req.out_path, out_path);
    copy_field(req.err_path, sizeof req.err_path, err_path);
    SpawnReply reply;
    if (!write_full(request_fd_, &req, sizeof req) || !read_full(reply_fd_, &reply, sizeof reply))
      die("the spawner process died");
    if (reply.open_errno != 0)
      die("cannot start " + program + " on " + in_path + ": " + strerror(reply.open_errno));
    RunResult result;
    result.wall = reply.wall;
    result.user = reply.user;
    result.system = reply.system;
    result.maxrss_kib = reply.maxrss_kib;
    result.status = reply.status;
    return result;
  }

 private:
  static void copy_field(char* field, size_t size, const std::string& value) {
    if (value.size() >= size) die("path too long: " + value);
    memcpy(field, value.c_str(), value.size() + 1);
  }

  pid_t pid_ = 0;
  int request_fd_ = -1;
  int reply_fd_ = -1;
};

int open_or_die(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) die("cannot open " + path + ": " + strerror(errno));
  return fd;
}

std::string describe_status(int status) {
  char text[64];
  if (WIFEXITED(status))
    snprintf(text, sizeof text, "exit status %d", WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    snprintf(text, sizeof text, "killed by signal %d", WTERMSIG(status));
  else
    snprintf(text, sizeof text, "wait status 0x%x", status);
  return text;
}

// ------------------------------------------------------- report checking

// Counts node and segment lines while checking the report's frame:
// "GXYZ", node lines, "XXXX", "DNODE", segment lines, then a last line of
// optional spaces (left by one-vertex wires) and "XXXX", ending the file.
struct ReportCount {
  bool ok = false;
  std::string problem;
  long long nodes = 0;
  long long segments = 0;
};

class ReportScanner {
 public:
  void feed(const char* p, const char* end) {
    while (p < end && problem_.empty()) {
      const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
      const char* stop = nl ? nl : end;
      take(p, stop);
      if (nl) end_line();
      p = nl ? nl + 1 : end;
    }
  }
  ReportCount finish() {
    ReportCount count;
    count.nodes = nodes_;
    count.segments = segments_;
    if (problem_.empty() && (state_ != kDone || partial_))
      problem_ = partial_ ? "report does not end with \"XXXX\\n\"" : "report is incomplete";
    count.ok = problem_.empty();
    count.problem = problem_;
    return count;
  }

 private:
  enum State { kHeader, kNodes, kSegmentHeader, kSegments, kDone };

  // Only the leading spaces and the first few characters after them are
  // needed to recognise the frame lines, however long a line is.
  void take(const char* p, const char* stop) {
    if (p == stop) return;
    partial_ = true;
    if (state_ == kDone) {
      problem_ = "data after the final XXXX";
      return;
    }
    if (counting_spaces_) {
      while (p < stop && *p == ' ') {
        ++spaces_;
        ++p;
      }
      if (p < stop) counting_spaces_ = false;
    }
    long long n = stop - p;
    for (long long i = 0; i < n && rest_len_ + i < static_cast<long long>(sizeof rest_); ++i)
      rest_[rest_len_ + i] = p[i];
    rest_len_ += n;
  }

  bool rest_is(const char* word) const {
    long long len = static_cast<long long>(strlen(word));
    return rest_len_ == len && memcmp(rest_, word, static_cast<size_t>(len)) == 0;
  }

  void end_line() {
    if (state_ == kDone) {
      problem_ = "data after the final XXXX";
      return;
    }
    switch (state_) {
      case kHeader:
        if (spaces_ != 0 || !rest_is("GXYZ")) problem_ = "first line is not GXYZ";
        state_ = kNodes;
        break;
      case kNodes:
        if (spaces_ == 0 && rest_is("XXXX"))
          state_ = kSegmentHeader;
        else
          ++nodes_;
        break;
      case kSegmentHeader:
        if (spaces_ != 0 || !rest_is("DNODE")) problem_ = "node section is not followed by DNODE";
        state_ = kSegments;
        break;
      case kSegments:
        if (rest_is("XXXX"))
          state_ = kDone;
        else
          ++segments_;
        break;
      case kDone:
        break;
    }
    spaces_ = 0;
    rest_len_ = 0;
    counting_spaces_ = true;
    partial_ = false;
  }

  State state_ = kHeader;
  std::string problem_;
  long long nodes_ = 0;
  long long segments_ = 0;
  long long spaces_ = 0;
  bool counting_spaces_ = true;
  char rest_[8] = {};
  long long rest_len_ = 0;
  bool partial_ = false;
};

ReportCount scan_report(const std::string& path) {
  int fd = open_or_die(path, O_RDONLY);
  std::vector<char> buf(1 << 20);
  ReportScanner scanner;
  for (;;) {
    ssize_t got = read(fd, buf.data(), buf.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      die("cannot read " + path + ": " + strerror(errno));
    }
    if (got == 0) break;
    scanner.feed(buf.data(), buf.data() + got);
  }
  close(fd);
  return scanner.finish();
}

std::string first_lines(const std::string& path, int max_lines) {
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return "";
  std::string text;
  char line[512];
  for (int i = 0; i < max_lines && fgets(line, sizeof line, f); ++i) text += line;
  fclose(f);
  return text;
}

// ------------------------------------------------------------ options

struct Options {
  std::string binary;
  double scale = 1.0;
  bool scale_given = false;
  bool bounds = false;
  std::string keep_dir;
};

[[noreturn]] void usage() {
  fprintf(stderr,
          "usage: wiremesh_bench PATH_TO_WIREMESH [--scale F] [--keep DIR]\n"
          "       wiremesh_bench PATH_TO_WIREMESH --bounds [--keep DIR]\n");
  exit(2);
}

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--scale" && i + 1 < argc) {
      char* end = nullptr;
      options.scale = strtod(argv[++i], &end);
      options.scale_given = true;
      if (*end != '\0' || !(options.scale > 0) || !std::isfinite(options.scale)) usage();
    } else if (arg == "--bounds") {
      options.bounds = true;
    } else if (arg == "--keep" && i + 1 < argc) {
      options.keep_dir = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && options.binary.empty()) {
      options.binary = arg;
    } else {
      usage();
    }
  }
  // The bounds are stated for fixed sizes, so a scale would change what they mean.
  if (options.binary.empty() || (options.bounds && options.scale_given)) usage();
  if (access(options.binary.c_str(), X_OK) != 0)
    die("cannot execute " + options.binary + ": " + strerror(errno));
  return options;
}

std::string make_work_dir(const Options& options) {
  if (!options.keep_dir.empty()) {
    if (mkdir(options.keep_dir.c_str(), 0755) != 0 && errno != EEXIST)
      die("cannot create " + options.keep_dir + ": " + strerror(errno));
    return options.keep_dir;
  }
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wiremesh_bench.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) die("mkdtemp " + pattern + ": " + strerror(errno));
  return name.data();
}

// ------------------------------------------------------------ default mode

// Returns the number of failed workloads.
int run_throughput(const Options& options, Spawner& spawner, const std::string& dir, bool keep) {
  const long long target_nodes =
      std::max(1LL, static_cast<long long>(std::llround(10e6 * options.scale)));

  printf("wiremesh_bench: %s, scale %g (at least %lld node lines a workload), files in %s%s\n",
         options.binary.c_str(), options.scale, target_nodes, dir.c_str(),
         keep ? " (kept)" : "");
  printf("%-13s %10s %10s %12s %12s %8s %12s %9s %10s %8s %7s %7s %7s %7s %7s\n", "workload",
         "nodes", "segments", "in_bytes", "out_bytes", "wall_s", "nodes/s", "out_MB/s",
         "maxrss_KiB", "cat_s", "vs_cat", "user_s", "sys_s", "null_s", "null_vs");
  fflush(stdout);

  int failures = 0;
  long tiny_rss = 0;
  long tiny_cat_rss = 0;
  long big_rss = 0;
  for (const Workload& w : kWorkloads) {
    std::string base = dir + "/" + w.name;
    std::string desc_path = base + ".txt";
    std::string report_path = base + ".report";
    std::string err_path = base + ".err";
    if (!keep) g_work_files = {desc_path, report_path, err_path};

    fprintf(stderr, "[%s] generating: %s\n", w.name, w.about);
    Expect expect;
    {
      Writer out(desc_path);
      out.put("1 1\n");  // maximum segment length 1, first node 1
      w.generate(out, target_nodes, expect);
      out.put("0\n");
      out.close();
    }

    fprintf(stderr, "[%s] running\n", w.name);
    RunResult mesh = spawner.run(options.binary, desc_path, report_path, err_path);

    std::string problem;
    ReportCount count;
    if (!WIFEXITED(mesh.status) || WEXITSTATUS(mesh.status) != 0) {
      problem = "wiremesh " + describe_status(mesh.status);
      std::string err = first_lines(err_path, 5);
      while (!err.empty() && err.back() == '\n') err.pop_back();
      if (!err.empty()) problem += "; stderr: " + err;
    } else {
      count = scan_report(report_path);
      // Each wire of N nodes has N - 1 segments.
      if (!count.ok)
        problem = count.problem;
      else if (count.nodes != expect.nodes)
        problem = std::to_string(count.nodes) + " node lines, expected " +
                  std::to_string(expect.nodes);
      else if (count.segments != expect.nodes - expect.wires)
        problem = std::to_string(count.segments) + " segment lines, expected " +
                  std::to_string(expect.nodes - expect.wires);
    }

    long long in_bytes = file_size(desc_path);
    long long out_bytes = file_size(report_path);
    if (problem.empty()) {
      RunResult cat = spawner.run("/bin/cat", report_path, "/dev/null", "");
      if (!WIFEXITED(cat.status) || WEXITSTATUS(cat.status) != 0)
        die("/bin/cat " + describe_status(cat.status));
      // The same run with the report thrown away, as cat's copy is: what
      // the program costs without the cost of storing its output.
      RunResult null_run = spawner.run(options.binary, desc_path, "/dev/null", err_path);
      if (!WIFEXITED(null_run.status) || WEXITSTATUS(null_run.status) != 0)
        die("wiremesh into /dev/null " + describe_status(null_run.status));
      printf("%-13s %10lld %10lld %12lld %12lld %8.3f %12.0f %9.1f %10ld %8.3f %7.1f %7.2f %7.2f %7.3f %7.1f\n",
             w.name, count.nodes, count.segments, in_bytes, out_bytes, mesh.wall,
             static_cast<double>(count.nodes) / mesh.wall, out_bytes / 1e6 / mesh.wall,
             mesh.maxrss_kib, cat.wall, mesh.wall / cat.wall, mesh.user, mesh.system,
             null_run.wall, null_run.wall / cat.wall);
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

    remove_work_files();
  }

  if (tiny_rss > 0 && big_rss > 0)
    printf("peak memory: %ld KiB for the 1 KB run, at most %ld KiB for the large runs"
           " (/bin/cat: %ld KiB)\n",
           tiny_rss, big_rss, tiny_cat_rss);
  return failures;
}

// ------------------------------------------------------------ bounds mode

// Resource bounds: peak memory stays flat whatever the size or shape of
// the description, and a description that is one huge token (or none at
// all) costs time linear in its size.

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

bool exited_with(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// Appends n bytes that repeat pattern, in blocks of about 1 MiB so that
// generating 100 MB costs a hundred writes.
void put_repeated(Writer& out, const std::string& pattern, long long n) {
  std::vector<char> block;
  size_t copies = std::max<size_t>(1, (1u << 20) / pattern.size());
  block.reserve(copies * pattern.size());
  for (size_t i = 0; i < copies; ++i) block.insert(block.end(), pattern.begin(), pattern.end());
  while (n > 0) {
    size_t take = static_cast<size_t>(std::min<long long>(n, static_cast<long long>(block.size())));
    out.put(block.data(), take);
    n -= static_cast<long long>(take);
  }
}

class Bounds {
 public:
  Bounds(const Options& options, Spawner& spawner, const std::string& dir, bool keep)
      : options_(options), spawner_(spawner), dir_(dir), keep_(keep) {}

  // Generates, runs and prints one workload; the files go straight after.
  BoundResult run(const std::string& name, const std::function<void(Writer&)>& generate) {
    std::string base = dir_ + "/" + name;
    std::string desc_path = base + ".txt";
    std::string report_path = base + ".report";
    std::string err_path = base + ".err";
    if (!keep_) g_work_files = {desc_path, report_path, err_path};

    fprintf(stderr, "[%s] generating\n", name.c_str());
    {
      Writer out(desc_path);
      generate(out);
      out.close();
    }
    fprintf(stderr, "[%s] running\n", name.c_str());
    RunResult mesh = spawner_.run(options_.binary, desc_path, report_path, err_path);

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
  static std::string mesh_problem(const BoundResult& r, const Expect& expect) {
    if (!exited_with(r.status, 0)) return "wiremesh " + describe_status(r.status);
    if (!r.count.ok) return r.count.problem;
    if (r.count.nodes != expect.nodes)
      return std::to_string(r.count.nodes) + " node lines, expected " +
             std::to_string(expect.nodes);
    // Each wire of N nodes has N - 1 segments.
    if (r.count.segments != expect.nodes - expect.wires)
      return std::to_string(r.count.segments) + " segment lines, expected " +
             std::to_string(expect.nodes - expect.wires);
    return "";
  }

  static std::string peak_problem(const std::string& name, const BoundResult& r) {
    if (r.maxrss_kib < kPeakLimitKiB) return "";
    return name + ": peak " + std::to_string(r.maxrss_kib) + " KiB, limit " +
           std::to_string(kPeakLimitKiB) + " KiB";
  }

  // Prints the verdict of one bound and remembers its failures.
  void verdict(const std::string& bound, const std::vector<std::string>& problems,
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
        failures_.push_back(bound + ": " + p);
      }
    }
    fflush(stdout);
  }

  const std::vector<std::string>& failures() const { return failures_; }

 private:
  static std::string whole_file(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) die("cannot open " + path + ": " + strerror(errno));
    std::string text;
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    fclose(f);
    return text;
  }

  const Options& options_;
  Spawner& spawner_;
  std::string dir_;
  bool keep_;
  std::vector<std::string> failures_;
};

std::string kib_figure(const char* what, long kib) {
  return std::string(what) + " " + std::to_string(kib) + " KiB";
}

// 1 KB, about 1 million and 10 million node lines of short wires.
void bound_flat_memory(Bounds& bounds) {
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
    BoundResult r = bounds.run(size.name, [&](Writer& out) {
      out.put("1 1\n");
      if (size.target_nodes == 0)
        generate_tiny(out, 0, expect);
      else
        generate_short_wires(out, size.target_nodes, expect);
      out.put("0\n");
    });
    std::string problem = Bounds::mesh_problem(r, expect);
    if (!problem.empty()) problems.push_back(std::string(size.name) + ": " + problem);
    problems.push_back(Bounds::peak_problem(size.name, r));
    low = figures.empty() ? r.maxrss_kib : std::min(low, r.maxrss_kib);
    high = figures.empty() ? r.maxrss_kib : std::max(high, r.maxrss_kib);
    if (!figures.empty()) figures += ", ";
    figures += kib_figure(size.name, r.maxrss_kib);
  }
  if (high - low > kFlatSpreadKiB)
    problems.push_back("peaks spread over " + std::to_string(high - low) + " KiB, limit " +
                       std::to_string(kFlatSpreadKiB) + " KiB");
  bounds.verdict("flat memory", problems,
                 figures + "; spread " + std::to_string(high - low) + " KiB");
}

// One 100-vertex wire along x in steps of 32765.5 with maximum 1: every
// quotient is exactly 32765.5, so every span takes 32765 + 1 = 32766
// divisions (already even), the most a span may have. The coordinates,
// up to 99 * 32765.5, are multiples of 0.5 below 2^22 and so exact in
// single precision, as is every span length.
void bound_longest_wire(Bounds& bounds) {
  const char* name = "wire_3.2M_nodes";
  Expect expect;
  expect.nodes = 1 + 99LL * 32766;
  expect.wires = 1;
  BoundResult r = bounds.run(name, [](Writer& out) {
    out.put("1 1\n100 0\n");
    for (long long i = 0; i < 100; ++i) {
      out.put_int(i * 65531 / 2);
      if (i % 2 != 0) out.put(".5");
      out.put(" 0 0\n");
    }
    out.put("0\n");
  });
  std::string problem = Bounds::mesh_problem(r, expect);
  bounds.verdict("longest wire", {problem.empty() ? "" : std::string(name) + ": " + problem,
                                  Bounds::peak_problem(name, r)},
                 std::to_string(r.count.nodes) + " node lines, expected " +
                     std::to_string(expect.nodes) + "; " + kib_figure("peak", r.maxrss_kib));
}

// The default workload's wire (31 nodes) and one record of 32768 copies.
void bound_repeat(Bounds& bounds) {
  const char* name = "repeat_32768";
  Expect expect;
  BoundResult r = bounds.run(name, [&](Writer& out) {
    out.put("1 1\n");
    generate_repeats(out, 32, expect);  // just past one wire: one record
    out.put("0\n");
  });
  std::string problem = Bounds::mesh_problem(r, expect);
  if (problem.empty() && expect.wires != 32769) problem = "generator made no single record";
  bounds.verdict("repeat", {problem.empty() ? "" : std::string(name) + ": " + problem,
                            Bounds::peak_problem(name, r)},
                 std::to_string(r.count.nodes) + " node lines for " +
                     std::to_string(expect.wires) + " wires; " +
                     kib_figure("peak", r.maxrss_kib));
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

void bound_linear(Bounds& bounds, const LinearKind& kind) {
  const long long sizes[] = {kSmallRun, kBigRun};
  std::vector<std::string> problems;
  double per_mb[2] = {0, 0};
  std::string figures;
  for (int i = 0; i < 2; ++i) {
    std::string name = std::string(kind.name) + (i == 0 ? "_10MB" : "_100MB");
    BoundResult r = bounds.run(name, [&](Writer& out) {
      out.put(kind.head);
      put_repeated(out, kind.pattern, sizes[i]);
      out.put(kind.tail);
    });
    per_mb[i] = r.wall / (r.in_bytes / 1e6);
    if (!exited_with(r.status, kind.status))
      problems.push_back(name + ": " + describe_status(r.status) + ", expected exit status " +
                         std::to_string(kind.status));
    if (r.err_line != kind.err_line)
      problems.push_back(name + ": stderr \"" + r.err_line + "\", expected \"" + kind.err_line +
                         "\"");
    if (r.out_text != kind.report) problems.push_back(name + ": stdout is not the expected report");
    problems.push_back(Bounds::peak_problem(name, r));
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
  bounds.verdict(kind.name, problems, figures);
}

// Returns the number of failed bounds checks.
int run_bounds(const Options& options, Spawner& spawner, const std::string& dir, bool keep) {
  printf("wiremesh_bench --bounds: %s, files in %s%s\n", options.binary.c_str(), dir.c_str(),
         keep ? " (kept)" : "");
  printf("%-18s %12s %12s %8s %9s %10s  %s\n", "workload", "in_bytes", "out_bytes", "wall_s",
         "in_MB/s", "maxrss_KiB", "status");
  fflush(stdout);

  Bounds bounds(options, spawner, dir, keep);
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
      // The record head cannot start at 'x': the run ends there.
      {"garbage_x", "1 1 ", "x", "\n", 1,
       "wiremesh: line 1: missing terminator record, found 'x'", kEmptyReport},
      // Carriage returns are dropped even inside a number, so the whole
      // run is read and x is 15.
      {"garbage_cr", "1 1 1 0 1", "\r", "5 0 0 0\n", 0, "",
       "GXYZ\n15  0  0\t  / \tw1 s1 \nXXXX\nDNODE\n  XXXX\n"},
      {"whitespace", "1 1", white, "0\n", 0, "", kEmptyReport},
  };
  for (const LinearKind& kind : kinds) bound_linear(bounds, kind);

  const std::vector<std::string>& failures = bounds.failures();
  if (failures.empty()) {
    printf("bounds: all passed\n");
  } else {
    printf("bounds: %zu failed:\n", failures.size());
    for (const std::string& f : failures) printf("  %s\n", f.c_str());
  }
  return static_cast<int>(failures.size());
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  Spawner spawner;
  spawner.start();
  std::string dir = make_work_dir(options);
  bool keep = !options.keep_dir.empty();
  if (!keep) g_work_dir = dir;

  int failures = options.bounds ? run_bounds(options, spawner, dir, keep)
                                : run_throughput(options, spawner, dir, keep);

  spawner.stop();
  if (!keep && rmdir(dir.c_str()) != 0)
    fprintf(stderr, "wiremesh_bench: cannot remove %s: %s\n", dir.c_str(), strerror(errno));
  return failures == 0 ? 0 : 1;
}
