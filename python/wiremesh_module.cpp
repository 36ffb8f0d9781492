// The Python module's native half: one run of the program in-process, its
// command line read by the program's own parser, its output and
// diagnostics caught in memory files, its mesh in arrays that numpy takes
// over, its findings heard as values. The Python half (wiremesh/__init__.py)
// makes the command lines and the objects.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check/finding.h"
#include "check/finding_line.h"
#include "driver/array_run.h"
#include "driver/options.h"
#include "os/diagnostic.h"
#include "wiremesh.h"

namespace py = pybind11;

namespace {

// Where the run-end hook returns to: each thread's innermost run.
thread_local std::jmp_buf* t_jump = nullptr;
thread_local int t_end_status = 0;

[[noreturn]] void jump_back(int status) {
  t_end_status = status;
  std::longjmp(*t_jump, 1);
}

// The run between a setjmp and the hook's longjmp. Nothing here has a
// destructor, as the hook's contract asks of every frame it leaves.
int guarded_run(const RunSetup& setup, const RunOptions& options) {
  std::jmp_buf here;
  std::jmp_buf* outer = t_jump;
  t_jump = &here;
  volatile int status = 0;
  if (setjmp(here) == 0) {
    status = run_wiremesh(setup, options);
  } else {
    status = t_end_status;
  }
  t_jump = outer;
  return status;
}

// Ctrl-C: Python's handler only notes the signal; the run asks now and then.
struct Interrupt {
  bool raised;
};

bool interrupted(void* context) {
  PyGILState_STATE state = PyGILState_Ensure();
  int failed = PyErr_CheckSignals();
  PyGILState_Release(state);
  if (failed == 0) return false;
  static_cast<Interrupt*>(context)->raised = true;
  return true;
}

// A file in memory for the run's output or diagnostics.
int memory_file(const char* name) {
  int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::string("memfd_create: ") + strerror(errno));
  return fd;
}

py::bytes file_bytes(int fd) {
  off_t size = lseek(fd, 0, SEEK_END);
  std::string data(static_cast<size_t>(size < 0 ? 0 : size), '\0');
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = pread(fd, &data[got], data.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return py::bytes(data);
}

// The arrays in pages of their own, grown by mremap (no copy of the
// pages) and trimmed to their size at the end, so that the mesh takes the
// memory of its arrays and no more.
struct Block {
  void* base;
  size_t bytes;
};

bool block_resize(Block& block, size_t bytes) {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  bytes = (bytes + page - 1) / page * page;
  if (bytes == 0) bytes = page;
  if (bytes == block.bytes) return true;
  void* moved;
  if (block.base == nullptr) {
    moved = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  } else {
    moved = mremap(block.base, block.bytes, bytes, MREMAP_MAYMOVE);
  }
  if (moved == MAP_FAILED) return false;
  block.base = moved;
  block.bytes = bytes;
  return true;
}

enum BlockKind { kPoints, kSegments, kWires, kTags, kRadii, kBlockCount };

struct ArrayOwner {
  MeshArrays arrays;
  Block blocks[kBlockCount];
};

void point_blocks(ArrayOwner& owner) {
  MeshArrays& a = owner.arrays;
  a.points32 = static_cast<float*>(owner.blocks[kPoints].base);
  a.points64 = static_cast<double*>(owner.blocks[kPoints].base);
  a.segments = static_cast<int64_t*>(owner.blocks[kSegments].base);
  a.wire = static_cast<int16_t*>(owner.blocks[kWires].base);
  a.tag = static_cast<int32_t*>(owner.blocks[kTags].base);
  a.radius = static_cast<double*>(owner.blocks[kRadii].base);
}

size_t block_bytes(const MeshArrays& a, int kind, uint64_t nodes, uint64_t segments) {
  switch (kind) {
    case kPoints:
      return nodes * 3 * (a.wide ? sizeof(double) : sizeof(float));
    case kSegments:
      return segments * 2 * sizeof(int64_t);
    case kWires:
      return segments * sizeof(int16_t);
    case kTags:
      return segments * sizeof(int32_t);
    default:
      return a.deck ? segments * sizeof(double) : 0;
  }
}

bool grow_arrays(void* context, MeshArrays& a, uint64_t nodes, uint64_t segments) {
  ArrayOwner& owner = *static_cast<ArrayOwner*>(context);
  for (int kind = 0; kind < kBlockCount; kind++) {
    if (!block_resize(owner.blocks[kind], block_bytes(a, kind, nodes, segments))) return false;
  }
  point_blocks(owner);
  a.node_room = nodes;
  a.segment_room = segments;
  return true;
}

void unmap_block(void* pointer) {
  Block* block = static_cast<Block*>(pointer);
  if (block->base != nullptr) munmap(block->base, block->bytes);
  delete block;
}

// The block as a numpy array of shape, which frees it.
template <typename T>
py::array take_block(Block& block, std::vector<py::ssize_t> shape) {
  Block* held = new Block(block);
  block = Block{nullptr, 0};
  py::capsule owner(held, unmap_block);
  return py::array_t<T>(shape, static_cast<T*>(held->base), owner);
}

// A finding heard, kept until the run is over and the GIL is back.
struct HeardRecord {
  bool has_value;
  Finding value;
  InputPlace place;
  bool error;
  std::string line;
  size_t text;
};

void hear(void* context, const HeardFinding& heard) {
  auto& records = *static_cast<std::vector<HeardRecord>*>(context);
  HeardRecord record;
  record.has_value = heard.finding != nullptr;
  if (record.has_value) record.value = *heard.finding;
  record.place = heard.place;
  record.error = heard.error;
  record.line.assign(heard.line, heard.length);
  record.text = heard.text;
  records.push_back(std::move(record));
}

// The kinds' names, in FindingKind's order.
const char* const kKindNames[] = {
    "joined", "beyond_range", "below_range", "dropped_digits", "wrapped", "repeat_minimum",
    "unread_field", "byte_order_mark", "unread_head", "layout", "after_terminator",
    "no_minimum", "zero_span", "alike", "not_a_number", "wire_wrap", "node_wrap",
    "rule_long", "rule_short", "rule_fat", "rule_very_fat", "rule_step", "thick",
    "near_miss", "one_sided", "on_segment", "crossing", "overlap", "duplicate", "surface",
    "junction_step",
    "geometry_skipped", "crowded", "left_out",
    "deck_radius_step", "deck_bend_centre", "deck_crowded_junction", "deck_missing_target",
    "deck_target_free_end", "deck_target_junction", "deck_source_unequal",
    "deck_symmetric_load", "deck_below_ground", "deck_near_ground", "deck_ground_end",
    "deck_ground_gap", "deck_low_height", "deck_ground_field", "deck_patches", "deck_parallel",
    "feed_nowhere", "feed_free_end", "feed_junction", "feed_unequal", "feed_bend",
};
constexpr size_t kKindNameCount = sizeof kKindNames / sizeof kKindNames[0];
static_assert(kFindingFeedBend + 1 == kKindNameCount, "every finding kind has a name");

py::object wire_dict(const FindingWire& wire) {
  py::dict d;
  if (wire.deck) {
    d["tag"] = wire.tag;
    d["first_segment"] = wire.first_segment;
    d["last_segment"] = wire.last_segment;
  } else {
    d["number"] = wire.number;
    d["copy"] = wire.copy;
  }
  d["deck"] = wire.deck;
  return std::move(d);
}

py::dict record_dict(const HeardRecord& r) {
  py::dict d;
  d["severity"] = r.error ? "error" : "warning";
  d["line"] = r.place.line;
  d["column"] = r.place.column;
  d["text"] = py::str(r.line.substr(r.text));
  if (!r.has_value) {
    d["kind"] = r.error ? "error" : "warning";
    return d;
  }
  const Finding& f = r.value;
  d["kind"] = static_cast<size_t>(f.kind) < kKindNameCount ? kKindNames[f.kind] : "unknown";
  d["wire"] = wire_dict(f.wire);
  d["other_wire"] = wire_dict(f.other_wire);
  d["span"] = f.span;
  d["other_span"] = f.other_span;
  d["end"] = f.end;
  d["value"] = f.value;
  d["ratio"] = f.ratio;
  d["other"] = f.other;
  d["point"] = py::make_tuple(f.point[0], f.point[1], f.point[2]);
  d["other_point"] = py::make_tuple(f.other_point[0], f.other_point[1], f.other_point[2]);
  d["number"] = f.number;
  d["kept_number"] = f.kept_number;
  d["more"] = f.more;
  d["more_segments"] = f.more_segments;
  d["divisions"] = f.divisions;
  d["pairs"] = f.pairs;
  d["mnemonic"] = std::string(f.mnemonic, strnlen(f.mnemonic, sizeof f.mnemonic));
  return d;
}

// The parser's words go to standard error: caught in a memory file while
// it runs (the GIL held, so no Python thread writes there meanwhile).
struct Parsed {
  OptionsOutcome outcome;
  RunOptions options;
  int input_fd;
  int status;
  std::string said;
};

Parsed parse(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& word : args) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  Parsed parsed;
  int caught = memory_file("wiremesh-usage");
  fflush(stderr);
  int saved = dup(STDERR_FILENO);
  dup2(caught, STDERR_FILENO);
  parsed.outcome = parse_options(static_cast<int>(args.size()), argv.data(), &parsed.options,
                                 &parsed.input_fd, &parsed.status);
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  parsed.said = file_bytes(caught);
  close(caught);
  return parsed;
}

// What run() is to make of the run.
enum Mode { kText = 0, kArrays = 1 };

// One run: args is the command line (its FILE, when source is None, read
// as the program reads it); source the input's bytes otherwise. The
// output goes to output_fd, or into the result's "output" when it is -1.
py::dict run(std::vector<std::string> args, py::object source, int output_fd, int mode,
             bool double_points) {
  Parsed parsed = parse(args);
  py::dict result;
  if (parsed.outcome == kOptionsExit) {
    result["status"] = parsed.status;
    result["output"] = py::bytes("");
    result["errors"] = py::bytes(parsed.said);
    return result;
  }
  std::string data;
  bool from_memory = !source.is_none();
  if (from_memory) data = source.cast<std::string>();
  RunSetup setup = standard_run_setup();
  if (from_memory) {
    setup.input_data = data.data();
    setup.input_size = data.size();
  } else {
    setup.input_fd = parsed.input_fd;
  }
  int output = output_fd >= 0 ? output_fd : memory_file("wiremesh-output");
  int errors = memory_file("wiremesh-errors");
  setup.output_fd = output;
  setup.error_fd = errors;
  setup.run_end_hook = jump_back;
  Interrupt interrupt = {false};
  setup.poll = RunPoll{interrupted, &interrupt};
  std::vector<HeardRecord> heard;
  FindingTap tap = {hear, &heard};
  setup.finding_tap = &tap;
  ArrayOwner owner;
  memset(&owner, 0, sizeof owner);
  if (mode == kArrays) {
    parsed.options.format = &kArrayFormat;
    parsed.options.check = false;
    parsed.options.strict = false;
    owner.arrays.double_points = double_points;
    owner.arrays.grow = grow_arrays;
    owner.arrays.context = &owner;
    setup.arrays = &owner.arrays;
  }
  int status;
  {
    py::gil_scoped_release unlocked;
    status = guarded_run(setup, parsed.options);
  }
  if (!from_memory && parsed.input_fd != STDIN_FILENO) close(parsed.input_fd);
  if (output_fd < 0) {
    result["output"] = file_bytes(output);
    close(output);
  }
  result["errors"] = file_bytes(errors);
  close(errors);
  if (interrupt.raised) {
    for (Block& block : owner.blocks) {
      if (block.base != nullptr) munmap(block.base, block.bytes);
    }
    throw py::error_already_set();
  }
  result["status"] = status;
  py::list findings;
  for (const HeardRecord& record : heard) findings.append(record_dict(record));
  result["findings"] = findings;
  if (mode == kArrays) {
    MeshArrays& a = owner.arrays;
    bool meshed = status == kStatusComplete || status == kStatusIncomplete;
    uint64_t nodes = meshed ? a.nodes : 0;
    uint64_t segments = meshed ? a.segment_count : 0;
    for (int kind = 0; kind < kBlockCount; kind++) {
      block_resize(owner.blocks[kind], block_bytes(a, kind, nodes, segments));
    }
    auto n = static_cast<py::ssize_t>(nodes);
    auto s = static_cast<py::ssize_t>(segments);
    if (a.wide) {
      result["nodes"] = take_block<double>(owner.blocks[kPoints], {n, 3});
    } else {
      result["nodes"] = take_block<float>(owner.blocks[kPoints], {n, 3});
    }
    if (a.deck) {
      result["radius"] = take_block<double>(owner.blocks[kRadii], {s});
    } else {
      unmap_block(new Block(owner.blocks[kRadii]));
      result["radius"] = py::none();
    }
    result["segments"] = take_block<int64_t>(owner.blocks[kSegments], {s, 2});
    result["wire"] = take_block<int16_t>(owner.blocks[kWires], {s});
    result["tag"] = take_block<int32_t>(owner.blocks[kTags], {s});
    result["first_node"] = a.first_node;
    result["deck"] = a.deck;
  }
  return result;
}

}  // namespace

PYBIND11_MODULE(_wiremesh, m) {
  m.doc() = "The native half of the wiremesh module: one run of the program in-process.";
  m.def("run", &run, py::arg("args"), py::arg("source"), py::arg("output_fd") = -1,
        py::arg("mode") = 0, py::arg("double_points") = false,
        "run(args, source, output_fd=-1, mode=0, double_points=False) -> dict\n\n"
        "One run of the program: args its command line (args[0] the program's name), source "
        "the input's bytes or None to read the command line's FILE; mode 0 writes the output "
        "(to output_fd, or into the result's 'output'), mode 1 fills arrays (a description's "
        "points in double precision with double_points).");
  // numpy's C API is looked up once, behind a guard that an import can
  // leave waiting for the GIL: done here, on import, before any thread
  // can race another to it.
  py::array_t<float> warm_float(0);
  py::array_t<double> warm_double(0);
  py::array_t<int64_t> warm_int64(0);
  py::array_t<int32_t> warm_int32(0);
  py::array_t<int16_t> warm_int16(0);
  m.attr("ARRAYS") = static_cast<int>(kArrays);
  m.attr("TEXT") = static_cast<int>(kText);
}
