#include "driver/deck_run.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "check/deck_check.h"
#include "check/finding_line.h"
#include "deck/card_reader.h"
#include "deck/deck_geometry.h"
#include "deck/deck_problem_text.h"
#include "deck/expanded_deck.h"
#include "driver/deck_join.h"
#include "driver/deck_mesh.h"
#include "driver/run.h"
#include "os/diagnostic.h"
#include "os/scratch_region.h"
#include "record/stop_text.h"
#include "report/deck_cells.h"
#include "report/msh_sink.h"
#include "report/report_sink.h"
#include "report/sink_contract.h"
#include "report/svg_sink.h"
#include "report/vtk_sink.h"

// The text is read into a region that starts at this and doubles.
constexpr size_t kFirstTextRoom = size_t{1} << 16;

[[noreturn]] static void fail_too_large(RunEnd& end) {
  Line line;
  diagnostic_start(line);
  line_text(line, "the deck does not fit in memory");
  diagnostic_exit(end, line, kStatusRefused);
}

// The whole source into the region, one byte past it kept 0 so that a
// reader may stop at a NUL as well as at the size. The region's pages are
// the deck's: they are taken back when the run ends.
static void read_deck_text(Run& run, ScratchRegion& region, uint64_t* size) {
  scratch_open(region, kFirstTextRoom, run.end);
  if (region.base == nullptr) fail_too_large(run.end);
  size_t used = 0;
  for (;;) {
    if (region.cap - used < 2 && !scratch_grow(region, 2 * region.cap)) {
      fail_too_large(run.end);
    }
    size_t got = input_read_raw(run.input, region.base + used, region.cap - used - 1);
    if (got == 0) break;
    used += got;
  }
  region.base[used] = '\0';
  *size = used;
}

// What a run of each kind writes beside the segments.
enum CellsKind { kNoCells, kVtkCells, kMshCells };

template <CellsKind kind>
struct CellsOf {
  typedef DeckCells Type;
};
template <>
struct CellsOf<kNoCells> {
  typedef NoCells Type;
};

inline void cells_open(NoCells&, const SinkSetup&, bool) {}
inline void cells_rewind(NoCells&) {}
inline void cells_close(NoCells&) {}
inline void cells_open(DeckCells& cells, const SinkSetup& setup, bool numbered) {
  deck_cells_open(cells, setup, numbered);
}
inline void cells_rewind(DeckCells& cells) { deck_cells_rewind(cells); }
inline void cells_close(DeckCells& cells) { deck_cells_close(cells); }

// The deck's wires into the sink. With --join, a first pass keeps every
// node and finds those the solver connects, and the second hands each
// node on at its set's point, for the sink's own join to make one.
template <typename Sink, typename Cells>
static bool mesh_deck(Run& run, const Deck& deck, Sink& sink, Cells& cells, Stop* stop) {
  DeckCursor cursor;
  deck_cursor_start(cursor, *deck.structure);
  if (!run.options->join) return deck_mesh(cursor, run.records, sink, cells, stop);
  DeckJoin join;
  deck_join_open(join, run.end);
  RecordState first = run.records;
  DeckJoinCollect collect = {&join};
  NoCells none;
  if (!deck_mesh(cursor, first, collect, none, stop)) {
    deck_join_close(join);
    return false;
  }
  deck_join_connect(join, *deck.structure);
  deck_cursor_start(cursor, *deck.structure);
  DeckJoinSnap<Sink> snap = {&join, &sink, 0};
  bool meshed = deck_mesh(cursor, run.records, snap, cells, stop);
  deck_join_close(join);
  return meshed;
}

// A patch's corners, in order round it: its own, or for one given by a
// point and an area a square of that area about the point, square to its
// normal. Returns how many.
static int patch_corners(const DeckPatch& patch, double (*corner)[3]) {
  if (patch.corners >= 3) {
    for (int k = 0; k < patch.corners; k++) {
      for (int axis = 0; axis < 3; axis++) corner[k][axis] = patch.corner[k][axis];
    }
    return patch.corners;
  }
  // u: the normal crossed with the axis it leans on least; v: the normal
  // crossed with u. Both unit, as the normal is.
  const double* n = patch.normal;
  int least = 0;
  for (int axis = 1; axis < 3; axis++) {
    if (std::fabs(n[axis]) < std::fabs(n[least])) least = axis;
  }
  double e[3] = {0, 0, 0};
  e[least] = 1;
  double u[3] = {n[1] * e[2] - n[2] * e[1], n[2] * e[0] - n[0] * e[2], n[0] * e[1] - n[1] * e[0]};
  double norm = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& c : u) c /= norm;
  double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  double half = std::sqrt(patch.area) / 2;
  const double su[4] = {-1, 1, 1, -1};
  const double sv[4] = {-1, -1, 1, 1};
  for (int k = 0; k < 4; k++) {
    for (int axis = 0; axis < 3; axis++) {
      corner[k][axis] = patch.centre[axis] + half * (su[k] * u[axis] + sv[k] * v[axis]);
    }
  }
  return 4;
}

// Patch k's corners; how many, 0 for a patch the structure does not have.
static int patch_at(const DeckStructure& structure, long k, double (*corner)[3]) {
  DeckPatch patch;
  if (!deck_patch(structure, k, &patch)) return 0;
  return patch_corners(patch, corner);
}

// The first patch, from 1, with a corner that vtk and msh cannot hold (a
// coordinate not finite in single precision); 0 when none has.
static long patch_beyond_single(const DeckStructure& structure) {
  long count = deck_patch_count(structure);
  for (long k = 0; k < count; k++) {
    double corner[4][3];
    int n = patch_at(structure, k, corner);
    for (int c = 0; c < n; c++) {
      for (int axis = 0; axis < 3; axis++) {
        if (!std::isfinite(static_cast<float>(corner[c][axis]))) return k + 1;
      }
    }
  }
  return 0;
}

// " N" after a line's text.
static char* put_number(char* p, uint64_t value) {
  *p++ = ' ';
  return p + format_integer(static_cast<long long>(value), p);
}

// vtk's polygons of the deck's patches, after the mesh's points from
// first_point on: their lines into the cells' spools.
static void put_patches(DeckCells& cells, const DeckStructure& structure, uint64_t first_point,
                        VtkMoreCells* more) {
  CoordinateTexts texts;
  coordinate_texts_init(texts);
  uint64_t point = first_point;
  uint64_t ints = 0;
  long count = deck_patch_count(structure);
  for (long k = 0; k < count; k++) {
    double corner[4][3];
    int n = patch_at(structure, k, corner);
    if (n == 0) continue;
    for (int c = 0; c < n; c++) {
      put_point_line(cells.patch_spools[0], texts, corner[c][0], corner[c][1], corner[c][2]);
    }
    char* line = spool_reserve(&cells.patch_spools[1]);
    char* p = line + format_integer(n, line);
    for (int c = 0; c < n; c++) p = put_number(p, point + static_cast<uint64_t>(c));
    *p++ = '\n';
    spool_commit(&cells.patch_spools[1], static_cast<size_t>(p - line));
    // VTK_TRIANGLE or VTK_QUAD, which readers take with their cell data.
    char* type = spool_reserve(&cells.patch_spools[2]);
    type[0] = n == 3 ? '5' : '9';
    type[1] = '\n';
    spool_commit(&cells.patch_spools[2], 2);
    point += static_cast<uint64_t>(n);
    ints += static_cast<uint64_t>(n) + 1;
    cells.patches++;
  }
  *more = VtkMoreCells{&cells.patch_spools[0], &cells.patch_spools[1], &cells.patch_spools[2],
                       point - first_point, cells.patches, ints};
}

// msh's surfaces of the deck's patches, one an entity (tagged from 1, its
// bounding box), a node block and a 3-node triangle or 4-node quadrangle
// element, their nodes tagged after the mesh's points and their elements
// after its segments.
static void put_msh_patches(DeckCells& cells, const DeckStructure& structure, uint64_t points,
                            uint64_t elements, MshMoreCells* more) {
  CoordinateTexts texts;
  coordinate_texts_init(texts);
  uint64_t node = points;
  long count = deck_patch_count(structure);
  for (long k = 0; k < count; k++) {
    double corner[4][3];
    int n = patch_at(structure, k, corner);
    if (n == 0) continue;
    uint64_t surface = cells.patches + 1;
    char* line = spool_reserve(&cells.patch_spools[0]);
    char* p = line + format_integer(static_cast<long long>(surface), line);
    for (int bound = 0; bound < 2; bound++) {
      for (int axis = 0; axis < 3; axis++) {
        double value = corner[0][axis];
        for (int c = 1; c < n; c++) {
          value = bound == 0 ? std::fmin(value, corner[c][axis]) : std::fmax(value, corner[c][axis]);
        }
        *p++ = ' ';
        p += put_coordinate_text(texts, axis, value, p);
      }
    }
    memcpy(p, " 0 0\n", 5);  // no physical groups, no bounding curves
    spool_commit(&cells.patch_spools[0], static_cast<size_t>(p + 5 - line));
    line = spool_reserve(&cells.patch_spools[1]);
    memcpy(line, "2", 1);
    p = put_number(put_number(put_number(line + 1, surface), 0), static_cast<uint64_t>(n));
    *p++ = '\n';
    for (int c = 0; c < n; c++) {
      p += format_integer(static_cast<long long>(node + 1 + static_cast<uint64_t>(c)), p);
      *p++ = '\n';
    }
    spool_commit(&cells.patch_spools[1], static_cast<size_t>(p - line));
    for (int c = 0; c < n; c++) {
      put_point_line(cells.patch_spools[1], texts, corner[c][0], corner[c][1], corner[c][2]);
    }
    line = spool_reserve(&cells.patch_spools[2]);
    memcpy(line, "2", 1);
    p = put_number(put_number(put_number(line + 1, surface), n == 3 ? 2 : 3), 1);
    *p++ = '\n';
    p += format_integer(static_cast<long long>(elements + surface), p);
    for (int c = 0; c < n; c++) p = put_number(p, node + 1 + static_cast<uint64_t>(c));
    *p++ = '\n';
    spool_commit(&cells.patch_spools[2], static_cast<size_t>(p - line));
    node += static_cast<uint64_t>(n);
    cells.patches++;
  }
  deck_cells_put_patches(cells, cells.patches);
  *more = MshMoreCells{&cells.patch_spools[0], &cells.patch_spools[1], &cells.patch_spools[2],
                       cells.patches, node - points};
}

[[noreturn]] static void refuse_patch(Run& run, long patch) {
  Line line;
  diagnostic_start(line);
  line_text(line, "patch ");
  line_integer(line, patch);
  line_text(line, ": a corner is infinite or not a number, which the ");
  line_text(line, run.records.format_name);
  line_text(line, " format cannot hold");
  diagnostic_exit(run.end, line, kStatusRefused);
}

// A deck's report or export run: the built deck's wires meshed into the
// sink, the cells beside them, written once all are in; or the diagnostic
// of what the format could not hold, and nothing written.
template <typename Sink, void (*open)(Sink&, const SinkSetup&), CellsKind kind>
static int deck_format_run(Run& run, const Deck& deck) {
  static_assert(output_sink_contract<Sink>());
  SinkSetup setup = sink_setup(run);
  Sink sink;
  open(sink, setup);
  typename CellsOf<kind>::Type cells;
  cells_open(cells, setup, kind == kMshCells);
  // A patch the format cannot hold refuses the run before any wire.
  if constexpr (kind != kNoCells) {
    long refused = patch_beyond_single(*deck.structure);
    if (refused != 0) refuse_patch(run, refused);
  }
  Stop stop;
  if (!mesh_deck(run, deck, sink, cells, &stop)) {
    sink_close(sink);
    cells_close(cells);
    Line line;
    render_stop(line, stop, kStopDiagnostic);
    diagnostic_write(run.end, line);
    return stop_status(stop);
  }
  if constexpr (kind == kMshCells) {
    // The patches' nodes and elements come after the mesh's; their
    // element data joins the segments' before the spools are rewound.
    numbering_finish(sink.numbering, sink);
    MshMoreCells more;
    put_msh_patches(cells, *deck.structure, numbering_points(sink.numbering, run.records.counts),
                    sink.elements, &more);
    cells_rewind(cells);
    msh_sink_finish_more(sink, run.records.counts, more);
  } else if constexpr (kind == kVtkCells) {
    // The patches' points come after every point of the mesh, joined or not.
    cells_rewind(cells);
    numbering_finish(sink.numbering, sink);
    VtkMoreCells more;
    put_patches(cells, *deck.structure, numbering_points(sink.numbering, run.records.counts),
                &more);
    vtk_sink_finish_more(sink, run.records.counts, more);
  } else {
    cells_rewind(cells);
    sink_finish(sink, run.records.counts);
  }
  if constexpr (kind == kVtkCells) deck_cells_finish_vtk(cells, run.out);
  if constexpr (kind == kMshCells) deck_cells_finish_msh(cells, run.out);
  out_flush(run.out);
  sink_close(sink);
  cells_close(cells);
  return kStatusComplete;
}

int deck_report_run(Run& run, const Deck& deck) {
  return deck_format_run<ReportSink, report_sink_open, kNoCells>(run, deck);
}
int deck_vtk_run(Run& run, const Deck& deck) {
  return deck_format_run<VtkSink, vtk_sink_open, kVtkCells>(run, deck);
}
int deck_msh_run(Run& run, const Deck& deck) {
  return deck_format_run<MshSink, msh_sink_open, kMshCells>(run, deck);
}
int deck_svg_run(Run& run, const Deck& deck) {
  return deck_format_run<SvgSink, svg_sink_open, kNoCells>(run, deck);
}

// A deck's --format=nec: the expanded deck, every transform and symbol
// written out as plain cards, each wire with its own radius.
int deck_nec_run(Run& run, const Deck& deck) {
  expanded_deck_write(run.out, deck);
  out_flush(run.out);
  return kStatusComplete;
}

// The deck's check over out: every wire and piece in the solver's order,
// then its rules and its summary. --radius and --frequency or
// --wavelength, where given, take the place of the deck's radii and of its
// FR cards' frequencies. Returns the check's status.
static int check_deck(Run& run, const Deck& deck, OutStream& out) {
  const RunOptions& options = *run.options;
  const char* name = options.input_name;
  bool operand = strcmp(name, default_run_options().input_name) != 0;
  DeckCheck check;
  deck_check_open(check, deck,
                  DeckCheckSetup{&out, name, operand, &run.end,
                                 ModelLimits{options.radius, options.wavelength},
                                 run.neighbours});
  DeckCursor cursor;
  deck_cursor_start(cursor, *deck.structure);
  DeckWire wire;
  DeckPiece piece;
  while (deck_next_wire(cursor, &wire)) {
    run_poll(run.end, static_cast<uint64_t>(wire.segments) + 1);
    deck_check_wire(check, wire);
    while (deck_next_piece(cursor, &piece)) deck_check_piece(check, piece);
  }
  int status = deck_check_finish(check);
  deck_check_close(check);
  out_flush(out);
  return status;
}

// A strict run of a deck: the check first, unheard; anything it finds
// refuses the run, and the check is run again to say it on standard
// error (findings and summary), nothing on standard output. A clean deck
// is the plain run, byte for byte.
static int strict_deck(Run& run, const Deck& deck) {
  int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet < 0) fail_with_errno_at(run.end, "cannot open ", "/dev/null", errno);
  OutStream findings;
  out_init(findings, quiet, run.end);
  int found = check_deck(run, deck, findings);
  close(quiet);
  if (found == kCheckClean) return run.options->format->deck(run, deck);
  out_init(findings, run.end.error_fd, run.end);
  check_deck(run, deck, findings);
  return kStatusRefused;
}

// The deck's problem as the diagnostic of a refused run: its line, its
// column, and what the solver or the dialect would say.
static int refuse_problem(Run& run, const DeckProblem& problem) {
  Line line;
  diagnostic_start(line);
  line_text(line, "line ");
  line_integer(line, problem.line);
  if (problem.column > 0) {
    line_text(line, ", column ");
    line_integer(line, problem.column);
  }
  line_text(line, ": ");
  render_deck_problem(line, problem);
  diagnostic_write(run.end, line);
  return kStatusRefused;
}

// A check of a deck the solver would refuse: each problem kept an error
// at its line and column, in the check's form, then how many more were
// found past those; its status is the check's for errors.
static int check_problems(Run& run, const DeckProblem* problems, int count, long more) {
  const char* name = run.options->input_name;
  bool operand = strcmp(name, default_run_options().input_name) != 0;
  FindingOut said;
  finding_out_init(said, run.out, name, operand);
  Line line;
  for (int k = 0; k < count; k++) {
    start_finding(said, line, InputPlace{problems[k].line, problems[k].column}, true);
    render_deck_problem(line, problems[k]);
    end_finding(said, line);
  }
  if (more > 0) {
    line_start(line, kLineMax);
    line_bytes(line, said.name, said.name_length);
    line_text(line, ": ");
    render_more_deck_problems(line, more);
    line_end(line);
    out_write(run.out, line.data, line.length);
  }
  out_flush(run.out);
  return kCheckErrors;
}

// The reader's cards, then the structure the geometry cards build: what a
// run of the deck needs before it meshes. The text, the card table and the
// structure's tables are the run's regions, given back when it ends.
// A problem of the deck: its check's errors, or a report or export run's
// refusal.
static int deck_refused(Run& run, const DeckProblem* problems, int count, long more) {
  if (run.options->check) return check_problems(run, problems, count, more);
  return refuse_problem(run, problems[0]);
}

// The built deck's run: its check, its strict run, or the format's.
static int built_deck_run(Run& run, const Deck& deck) {
  const RunOptions& options = *run.options;
  if (options.check) return check_deck(run, deck, run.out);
  if (options.strict) return strict_deck(run, deck);
  return options.format->deck(run, deck);
}

int deck_run(Run& run) {
  // A deck has no header: its nodes are numbered from 1, and the sinks
  // are told so.
  run.header = Header{0, InputPlace{0, 0}, 1};
  ScratchRegion text;
  uint64_t size = 0;
  read_deck_text(run, text, &size);
  ScratchRegion card_region;
  scratch_open(card_region, 0, run.end);
  DeckReading reading;
  deck_reading_start(reading, card_region);
  deck_read(reading, text.base, size);
  DeckStructure structure;
  deck_structure_open(structure, run.end);
  DeckProblem problem;
  int status;
  if (reading.problem_count > 0) {
    status = deck_refused(run, reading.problems, reading.problem_count, reading.problems_more);
  } else if (!deck_build(structure, reading.cards, reading.geometry_cards, &problem)) {
    status = deck_refused(run, &problem, 1, 0);
  } else {
    // After NX the deck goes on with another structure, which the solver
    // runs on its own: a run takes the first one's cards.
    Deck deck = {run.options->input_name, text.base,         size,
                 reading.cards,           reading.structure_end, reading.geometry_cards,
                 reading.problems,        reading.problem_count, &structure};
    status = built_deck_run(run, deck);
  }
  deck_structure_close(structure);
  scratch_close(card_region);
  scratch_close(text);
  return status;
}
