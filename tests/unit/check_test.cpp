// The check's parts through whole runs (RunSetup): the reading, the
// records and copies with their summary, the model's segmentation rules,
// findings said once a group, and the check's setup as a strict run uses
// it. The expected texts are the manual's forms (CHECKING), with columns
// counted in bytes from 1 and values written as the report writes them.

#include <gtest/gtest.h>

#include <string>

#include "in_memory_run.h"

namespace {

// A finding's place on line 1 of standard input.
std::string at(int column, const std::string& text) {
  return "<stdin>:1:" + std::to_string(column) + ": warning: " + text + "\n";
}

// The lines of out that start (or do not start) with "summary: ".
std::string lines_of(const std::string& out, bool summary) {
  std::string kept;
  for (size_t start = 0; start < out.size();) {
    size_t end = out.find('\n', start);
    end = end == std::string::npos ? out.size() : end + 1;
    std::string line = out.substr(start, end - start);
    if ((line.rfind("summary: ", 0) == 0) == summary) kept += line;
    start = end;
  }
  return kept;
}

struct CheckCase {
  const char* what;
  std::string description;
  double radius;
  double wavelength;
  int status;
  std::string findings;
};

RunOptions check_options(double radius, double wavelength) {
  RunOptions options = default_run_options();
  options.check = true;
  options.radius = radius;
  options.wavelength = wavelength;
  return options;
}

void expect_findings(const CheckCase& c) {
  Outcome outcome = run_in_memory(c.description, 0, check_options(c.radius, c.wavelength));
  EXPECT_EQ(outcome.status, c.status) << c.what;
  EXPECT_EQ(lines_of(outcome.out, false), c.findings) << c.what;
  EXPECT_EQ(outcome.err, "") << c.what;
}

// The reading: what the reading rules make of the text.
TEST(CheckReadingTest, FindingsOfTheReadingRules) {
  const CheckCase cases[] = {
      {"clean", "1 1  2 0  0 0 0  1 0 0  0", 0, 0, 0, ""},
      {"first node wraps", "1 40000  2 0  0 0 0  1 0 0  0", 0, 0, 1,
       at(3, "the first node number: expected an integer from -32768 to 32767, found 40000; "
             "a report run keeps its low 16 bits, -25536")},
      {"text after the terminator", "1 1  2 0  0 0 0  1 0 0  0 0 junk", 0, 0, 1,
       at(29, "expected nothing after the terminator, found 'j'; a report run does not read "
              "past the terminator, so none of this is used")},
      {"repeat minimum", "1 1  2 0  0 0 0  1 0 0  -1 3  0 1 0  0", 0, 0, 1,
       at(28, "the minimum divisions of a repeat record: expected 0, found 3; a report run "
              "ignores it, as the copies keep the minimum of the wire they repeat")},
      {"below the single range", "1 1  1 0  1e-50 0 0  0", 0, 0, 1,
       at(11, "x of vertex 1 of wire 1: expected 0 or a magnitude of at least 2^-126, found a "
              "smaller one; a report run reads 0")},
      // The stray character stops the vertex's group, then the next head:
      // two findings at one place.
      {"field that cannot be read", "1 1  2 0  0 0 0  1 x 0  0", 0, 0, 1,
       at(20, "y of vertex 2 of wire 1: expected a real, found 'x'; a report run leaves it at "
              "0 and z at 0") +
           at(20, "the count of a record head: expected an integer, found 'x'; a report run "
                  "ends the description here and writes the report of what came before it "
                  "(status 1)")},
      {"number joined to the next", "1 1  2 0  0 0 0  1 0 0;  0", 0, 0, 1,
       at(23, "z of vertex 2 of wire 1: expected white space after the number, found ';'; a "
              "report run takes 0 and leaves ';' for the next field") +
           at(23, "the count of a record head: expected an integer, found ';'; a report run "
                  "ends the description here and writes the report of what came before it "
                  "(status 1)")},
      {"byte order mark", "\xef\xbb\xbf" "1 1  2 0  0 0 0  1 0 0  0", 0, 0, 1,
       at(1, "the input starts with a UTF-8 byte order mark (bytes 0xef 0xbb 0xbf); a report "
             "run skips it and reads the description after it")},
      // Vertices 1 and 2 alone on their lines, vertex 3's z on the next
      // line: said at vertex 3.
      {"one vertex a line, then two numbers", "1 1\n4 0\n0 0 0\n1 0 0\n2 0\n3 0 0\n0\n0", 0, 0,
       1,
       "<stdin>:5:1: warning: line 5 has 2 numbers where the wire's other vertices have 3, one "
       "vertex a line: a coordinate of vertex 3 of wire 1 is likely missing; a report run "
       "reads it as (2, 0, 3), its z from line 6, and every later field shifts\n"},
      // A dipole's last vertex short: its z is the terminator's first 0,
      // which nothing else would say.
      {"two-vertex wire, last vertex short", "1 1\n2 0\n0 0 -0.5\n0 0.5\n0 0\n", 0, 0, 1,
       "<stdin>:4:1: warning: line 4 has 2 numbers where the wire's other vertices have 3, one "
       "vertex a line: a coordinate of vertex 2 of wire 1 is likely missing; a report run "
       "reads it as (0, 0.5, 0), its z from line 5, and every later field shifts\n"},
      {"first vertex short under a head alone on its line", "1 1\n2 0\n0 -0.5\n0 0 0.5\n0 0\n",
       0, 0, 1,
       "<stdin>:3:1: warning: line 3 has 2 numbers where a vertex has 3, its record head "
       "standing alone on the line above: a coordinate of vertex 1 of wire 1 is likely "
       "missing; a report run reads it as (0, -0.5, 0), its z from line 4, and every later "
       "field shifts\n"},
      // The minimum taken from vertex 1's line: vertex 1 is (0, 0, 1),
      // vertex 2 (0, 0, 0), then the terminator.
      {"head without its minimum", "1 1\n2\n0 0 0\n1 0 0\n0 0\n", 0, 0, 1,
       "<stdin>:2:1: warning: the record head's count stands alone on its line: a report run "
       "reads the minimum divisions (0) from line 3, where vertex 1 likely begins, and every "
       "later field shifts; the minimum is likely missing (0 for none)\n"},
      {"repeat head without its minimum", "1 1\n2 0\n0 0 0\n1 0 0\n-1\n0 1 0\n0 0\n", 0, 0,
       1,
       "<stdin>:5:1: warning: the record head's count stands alone on its line: a report run "
       "reads the minimum divisions (0) from line 6, where the offset likely begins, and every "
       "later field shifts; the minimum is likely missing (0 for none)\n"},
      // Lines that hold no vertex each are no typo.
      {"wire wrapped across lines", "1 1\n2 0 0 0\n0 1 0 0\n0", 0, 0, 0, ""},
      {"count and minimum on lines of their own", "1 1\n2\n0\n0 0 0\n1 0 0\n0", 0, 0, 0, ""},
  };
  for (const CheckCase& c : cases) expect_findings(c);
}

// The records and copies, and the summary's totals.
TEST(CheckCopiesTest, FindingsOfSpansAndNumbers) {
  const CheckCase cases[] = {
      // A span of length 0 gets 0 + 1 divisions, rounded up to 2.
      {"zero span", "1 1  3 0  0 0 0  0 0 0  1 0 0  0", 0, 0, 1,
       at(18, "span 1 of wire 1: expected two distinct vertices, found both at (0, 0, 0); a "
              "report run writes its 2 segments with length 0")},
      // The explicit wire's at its vertex, its three copies' once at the
      // record.
      {"zero span in copies", "1 1  3 0  0 0 0  0 0 0  1 0 0  -3 0  0 0 1  0", 0, 0, 1,
       at(18, "span 1 of wire 1: expected two distinct vertices, found both at (0, 0, 0); a "
              "report run writes its 2 segments with length 0") +
           at(32, "span 1 of wire 2: expected two distinct vertices, found both at (0, 0, 1); "
                  "a report run writes its 2 segments with length 0; so do 2 more spans of the "
                  "copies of this record")},
      // An explicit wire's spans of length 0 said once, at the first.
      {"zero spans of one wire", "1 1  4 0  0 0 0  0 0 0  0 0 0  1 0 0  0", 0, 0, 1,
       at(18, "span 1 of wire 1: expected two distinct vertices, found both at (0, 0, 0); a "
              "report run writes its 2 segments with length 0; so do 1 more span of this "
              "wire")},
      // 4.10 is 4.1 typed: no collapse to speak of.
      {"zero span typed alike", "1 1  2 0  4.1 0 0  4.10 0 0  0", 0, 0, 1,
       at(20, "span 1 of wire 1: expected two distinct vertices, found both at (4.1, 0, 0); a "
              "report run writes its 2 segments with length 0")},
      // The copy's shift: 0.1 + 4.1e6 rounds to 4100000, as 0 + 4.1e6 does,
      // single precision's values there being 2^21 * 2^-23 = 0.25 apart.
      {"collapse in a copy", "1 1  2 0  0 0 0  0.1 0 0  -1 0  4.1e6 0 0  0", 0, 0, 1,
       at(27, "span 1 of wire 2: expected two distinct vertices, found both at (4.1E+06, 0, "
              "0): typed 0.1 apart on x, they are one point in single precision, whose spacing "
              "at 4.1E+06 is 0.25; a report run writes its 2 segments with length 0")},
      // 100000.1 is 100000.1015625 in single precision: two segments,
      // three nodes that all read 100000.
      {"nodes alike", "1 1  2 0  100000 0 0  100000.1 0 0  0", 0, 0, 1,
       at(23, "span 1 of wire 1: expected consecutive nodes to read differently, found nodes "
              "1 and 2 both written as 100000  0  0; a report run writes them as distinct "
              "nodes that read alike (2 pairs in this span)")},
      {"node numbers pass 32767", "1 32766  2 0  0 0 0  1 0 0  0", 0, 0, 1,
       at(10, "wire 1: expected node numbers up to 32767, found node 32768; a report run "
              "numbers it -32768, as the format's numbers are 16-bit, so from this wire on "
              "node numbers can repeat: pair segments with nodes by their order")},
      {"lone vertex not a number", "1 1  1 0  +NAN 0 0  0", 0, 0, 1,
       at(11, "x of vertex 1 of wire 1: expected a number, found one that is not a number; a "
              "report run writes +NAN, and the bounding box leaves it out")},
  };
  for (const CheckCase& c : cases) expect_findings(c);
}

TEST(CheckCopiesTest, Summary) {
  // The report of README's example: "GXYZ\n", node lines of 20 + 22 + 20
  // bytes, "XXXX\n", "DNODE\n", the segment block's 17 + 15 and "XXXX\n",
  // 115 bytes; the temporary files hold the two tables, 62 + 32.
  Outcome outcome = run_in_memory("1 1  2 0  0 0 0  1 0 0  0", 0, check_options(0, 0));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            "summary: 1 explicit wire, 0 copies, 3 nodes, 2 segments\n"
            "summary: report 115 bytes, temporary files 94 bytes\n"
            "summary: bounding box (0, 0, 0) to (1, 0, 0)\n"
            "summary: shortest segment 0.5 (wire 1, span 1), longest 0.5 (wire 1, span 1)\n"
            "summary: model: 0 junctions, 2 free ends, 1 connected part\n"
            "summary: rules: geometry only; --radius adds the segments against the radius and "
            "the surfaces, --frequency or --wavelength the segments against the wavelength\n");

  // A lone vertex's NaN has no place in the box; no segments at all.
  outcome = run_in_memory("1 1  1 0  +NAN 0 0  -2 0  1 0 0  0", 0, check_options(0, 0));
  std::string summary = lines_of(outcome.out, true);
  EXPECT_EQ(summary.substr(0, summary.find('\n') + 1),
            "summary: 1 explicit wire, 2 copies, 3 nodes, 0 segments\n");
  EXPECT_NE(summary.find("summary: bounding box (none, 0, 0) to (none, 0, 0), leaving out "
                         "coordinates that are not numbers\n"),
            std::string::npos);
  EXPECT_NE(summary.find("summary: segments: none\n"), std::string::npos);
  // Said for the explicit wire, and once for the copies at their record.
  EXPECT_EQ(lines_of(outcome.out, false),
            at(11, "x of vertex 1 of wire 1: expected a number, found one that is not a "
                   "number; a report run writes +NAN, and the bounding box leaves it out") +
                at(21, "x of vertex 1 of wire 2: expected a number, found one that is not a "
                       "number; a report run writes +NAN, and the bounding box leaves it out"));
}

// The model's segmentation rules, each said once a span, and once a
// repeat record with how many more spans break it.
TEST(CheckModelTest, SegmentationRules) {
  const std::string too_short =
      "expected at least 0.001: the solver's current expansion loses its accuracy on segments "
      "this short";
  // A span of 1 wants 10 divisions for 0.1 wavelength: a maximum of at
  // most 1 / 8 gives them (1 / 0.125 = 8, plus 1, made even).
  const std::string at_maximum =
      "the maximum segment length 1 gives span 1 of wire 1 segments of 0.5, which are 0.5 "
      "wavelength, expected at most 0.1: too coarse for the solver's current, which it takes "
      "at each segment's centre; a maximum of at most 0.125 would pass it";
  const CheckCase cases[] = {
      {"long", "1 1  2 0  0 0 0  1 0 0  0", 0, 1, 1, at(1, at_maximum)},
      {"long in copies", "1 1  2 0  0 0 0  1 0 0  -2 0  0 5 0  0", 0, 1, 1,
       at(1, at_maximum + " and 2 more like it")},
      // At 0.08 a span of 1 holds at most 12 divisions (1 / 0.08 = 12.5).
      {"short from the minimum", "1 1  2 40  0 0 0  1 0 0  -1 0  0 1 0  0", 0, 80, 1,
       at(8, "the minimum divisions 40 gives span 1 of wire 1 segments of 0.025, which are "
             "0.0003125 wavelength, " + too_short + "; a minimum of at most 12 would pass it "
             "and 1 more like it")},
      // 0.01 gives 102; above 1 / 12 (0.0834: 1 / 0.0834 = 11.99) gives 12.
      {"short from the maximum", "0.01 1  2 0  0 0 0  1 0 0  0", 0, 80, 1,
       at(1, "the maximum segment length 0.01 gives span 1 of wire 1 segments of 0.00980392, "
             "which are 0.000122549 wavelength, " + too_short +
                 "; a maximum of at least 0.0834 would pass it")},
      // Two segments of 0.05 are already too short: the span is the cause.
      {"short whatever the maximum", "1 1  2 0  0 0 0  0.1 0 0  0", 0, 80, 1,
       at(18, "span 1 of wire 1: segments of 0.05 are 0.000625 wavelength, " + too_short)},
      // 2 pi 0.1 / 1 is 0.628319 wavelength around, said before the spans;
      // two segments of 0.5 are under 8 radii whatever the maximum.
      {"thick and fat", "1 1  2 0  0 0 0  1 0 0  0", 0.1, 1, 1,
       at(11, "the radius 0.1 is 0.628319 wavelength around, expected at most 0.1: the "
              "thin-wire kernel wants wires much thinner than the wavelength") +
           at(18, "span 1 of wire 1: segments of 0.5 are 5 radii long, expected at least 8: "
                  "the thin-wire kernel loses its accuracy (the extended kernel holds down to "
                  "2)") +
           at(1, at_maximum)},
      // A radius of one wavelength: 2 pi around, which 1/1000 brings to
      // 0.00628 (1/25.4 to 0.247, still too thick); its segments of a
      // quarter radius are too fat, though not grossly (under 0.2).
      {"units: radius in millimetres", "1 1  2 0  0 0 -0.25  0 0 0.25  0", 1, 1, 1,
       at(11, "the radius 1 is 6.28319 wavelength around, expected at most 0.1: the thin-wire "
              "kernel wants wires much thinner than the wavelength; --radius=0.001 passes, as a "
              "radius in millimetres for a description in metres, and so does "
              "--wavelength=1000, as for a description in millimetres") +
           at(22, "span 1 of wire 1: segments of 0.25 are 0.25 radii long, expected at least 2: "
                  "too fat for either kernel, even the extended thin-wire kernel") +
           at(1, "the maximum segment length 1 gives span 1 of wire 1 segments of 0.25, which "
                 "are 0.25 wavelength, expected at most 0.1: too coarse for the solver's "
                 "current, which it takes at each segment's centre; a maximum of at most 0.125 "
                 "would pass it")},
      // 500 / 12 = 41.6667 wavelength: a wavelength of 1000 makes it 0.0417
      // (25.4 only 1.64). 5000 segments of 0.1 pass, which a maximum of 0.1
      // gives (500 / 0.1 = 4999.99993 in single precision, plus 1).
      {"units: description in millimetres", "50 1  2 0  0 0 -250  0 0 250  0", 1, 1, 1,
       at(12, "the radius 1 is 6.28319 wavelength around, expected at most 0.1: the thin-wire "
              "kernel wants wires much thinner than the wavelength; --radius=0.001 passes, as a "
              "radius in millimetres for a description in metres, and so does "
              "--wavelength=1000, as for a description in millimetres") +
           at(1, "the maximum segment length 50 gives span 1 of wire 1 segments of 41.6667, "
                 "which are 41.6667 wavelength, expected at most 0.1: too coarse for the "
                 "solver's current, which it takes at each segment's centre; a maximum of at "
                 "most 0.1 would pass it; --wavelength=1000 passes, as for a description in "
                 "millimetres")},
      // 0.25 of 5000 is 5e-05 wavelength; of 5 it is 0.05.
      {"units: wavelength in millimetres", "1 1  2 0  0 0 0  0.5 0 0  0", 0, 5000, 1,
       at(18, "span 1 of wire 1: segments of 0.25 are 5E-05 wavelength, expected at least "
              "0.001: the solver's current expansion loses its accuracy on segments this "
              "short; --wavelength=5 passes, as for a wavelength in millimetres and a "
              "description in metres")},
      // Segments of 0.5, then of 0.0499999523 / 2.
      {"step", "1 1  3 0  0 0 0  1 0 0  1.05 0 0  0", 0.001, 0, 1,
       at(25, "span 2 of wire 1: segments of 0.025 follow segments of 0.5 in the span before, "
              "a step of more than 5 times: the solver wants segment lengths to change "
              "gradually")},
  };
  for (const CheckCase& c : cases) expect_findings(c);

  Outcome outcome =
      run_in_memory("1 1  3 0  0 0 0  1 0 0  1.05 0 0  0", 0, check_options(0.001, 0));
  std::string summary = lines_of(outcome.out, true);
  EXPECT_EQ(summary.substr(summary.find("summary: model")),
            "summary: model: 0 junctions, 2 free ends, 1 connected part\n"
            "summary: rules: geometry, segments against the radius, surfaces; --frequency or "
            "--wavelength adds the segments against the wavelength\n"
            "summary: segment length 25 to 500 radii\n");
}

// A repeat record of offset 0: every copy lies on the wire, said once for
// the record; all ends meet at the wire's two ends.
TEST(CheckModelTest, GeometricFindingsSaidOnceForARecord) {
  Outcome outcome =
      run_in_memory("1 1  2 0  0 0 0  1 0 0  -3 0  0 0 0  0", 0, check_options(0, 100));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(lines_of(outcome.out, false),
            at(25, "wire 2 (copy 1 of its repeat record) lies on wire 1 all along (as a repeat "
                   "offset of 0 makes it): a duplicated wire, the solver's results are not to "
                   "be trusted; 2 more like it in the copies of this record"));
  std::string summary = lines_of(outcome.out, true);
  EXPECT_EQ(summary.substr(summary.find("summary: model")),
            "summary: model: 2 junctions, 0 free ends, 1 connected part\n"
            "summary: rules: geometry, segments against the wavelength; --radius adds the "
            "segments against the radius and the surfaces\n"
            "summary: segment length 0.005 to 0.005 wavelength\n");
}

// The check's setup: a FILE named in the findings as a shell reads it
// back, and a strict run's findings on the error stream with nothing
// written.
TEST(CheckSetupTest, NameAndStrictRun) {
  RunOptions options = check_options(0, 0);
  options.input_name = "a b";
  Outcome outcome = run_in_memory("1 40000  2 0  0 0 0  1 0 0  0", 0, options);
  const std::string wrapped =
      ":1:3: warning: the first node number: expected an integer from -32768 to 32767, found "
      "40000; a report run keeps its low 16 bits, -25536\n";
  EXPECT_EQ(lines_of(outcome.out, false), "'a b'" + wrapped);

  options = default_run_options();
  options.strict = true;
  outcome = run_in_memory("1 40000  2 0  0 0 0  1 0 0  0", 0, options);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "<stdin>" + wrapped);
}

}  // namespace
