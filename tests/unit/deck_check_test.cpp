// The check of a deck, on small decks read and built as a deck run reads
// and builds them: one deck a rule, each finding at its card's line and
// column with the solver's tag and segment numbers, every expected line
// worked out by hand from the card's numbers; and the all-pairs search
// agreeing with the spatial index on generated decks.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "check/deck_check.h"
#include "check/spatial_index.h"
#include "deck/card_reader.h"
#include "deck/deck_geometry.h"
#include "os/out_stream.h"
#include "os/process.h"

namespace {

struct Checked {
  int status;
  std::string out;
};

std::string contents(int fd) {
  std::string text;
  char block[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<size_t>(got));
  }
  return text;
}

// A problem's words as the test knows them: its kind and number.
void render_problem(Line& line, const DeckProblem& problem) {
  line_text(line, "problem ");
  line_integer(line, problem.kind);
}

Checked check_deck(const std::string& text, NeighbourSource neighbours = {nullptr, nullptr},
                   bool sound = true) {
  int fd = memfd_create("out", 0);
  EXPECT_GE(fd, 0);
  RunEnd end;
  run_end_init(end, 2, nullptr);
  auto out = std::make_unique<OutStream>();
  out_init(*out, fd, end);
  ScratchRegion card_region;
  scratch_open(card_region, 0, end);
  auto reading = std::make_unique<DeckReading>();
  deck_reading_start(*reading, card_region);
  bool read = deck_read(*reading, text.data(), text.size());
  EXPECT_EQ(read, sound) << text;
  DeckStructure structure;
  deck_structure_open(structure, end);
  DeckProblem problem{};
  bool built = read && deck_build(structure, reading->cards, reading->geometry_cards, &problem);
  EXPECT_EQ(built, sound) << text;
  Deck deck{"deck", text.data(), text.size(), reading->cards, reading->card_count,
            reading->geometry_cards, reading->problems, reading->problem_count,
            built ? &structure : nullptr};
  DeckCheckSetup setup{out.get(), "deck", false, &end, ModelLimits{0, 0}, neighbours,
                        render_problem};
  int status = deck_check(deck, setup);
  out_flush(*out);
  deck_structure_close(structure);
  scratch_close(card_region);
  Checked checked{status, contents(fd)};
  close(fd);
  return checked;
}

// The findings alone, without the summary.
std::string findings(const Checked& checked) {
  std::string kept;
  size_t at = 0;
  while (at < checked.out.size()) {
    size_t next = checked.out.find('\n', at);
    std::string line = checked.out.substr(at, next - at + 1);
    if (line.rfind("summary: ", 0) != 0) kept += line;
    at = next + 1;
  }
  return kept;
}

const char kDipole[] =
    "CM dipole\n"
    "CE\n"
    "GW 1 11 0 0 -0.25 0 0 0.25 0.001\n"
    "GE 0\n"
    "EX 0 1 6 0 1 0\n"
    "FR 0 1 0 0 299.8 0\n"
    "EN\n";

TEST(DeckCheck, CleanDipoleGivesTheSummaryOnly) {
  // 0.5 m in 11 segments at 299.8 MHz (a wavelength of 1 m): 0.5 / 11.
  Checked c = check_deck(kDipole);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.out,
            "summary: 7 cards, 1 wire, 11 segments, 0 patches, 1 tag, 1 source, 0 loads, "
            "0 networks\n"
            "summary: frequency 299.8 MHz, wavelength 1; thin-wire kernel; free space\n"
            "summary: segment length 0.0454545 to 0.0454545 wavelength, 45.4545 to 45.4545 "
            "radii\n"
            "summary: model: 0 junctions, 2 free ends, 1 connected part\n");
}

TEST(DeckCheck, ProblemsAreErrorsAtTheirPlace) {
  // An unknown card: the reader's problem, then the summary of no wires
  // (and no source taken for one on a missing tag).
  Checked c = check_deck("CM\nCE\nGW 1 11 0 0 -0.25 0 0 0.25 0.001\nGE 0\nQQ 1\nEX 0 1 6 0 1\nEN\n",
                         {nullptr, nullptr}, false);
  EXPECT_EQ(c.status, 2);
  char expected[64];
  snprintf(expected, sizeof expected, "deck:5:1: error: problem %d\n", kDeckUnknownCard);
  EXPECT_EQ(findings(c), expected);
  EXPECT_NE(c.out.find("summary: model: geometry not checked\n"), std::string::npos) << c.out;
}

struct RuleCase {
  const char* name;
  const char* geometry;  // the cards from line 3
  const char* program;   // after GE
  const char* expected;  // the findings
};

TEST(DeckCheck, SegmentationRulesAtTheCardWithTheSolversNumbers) {
  const RuleCase cases[] = {
      {"too long: 0.5 / 3 of a 1 m wavelength", "GW 1 3 0 0 0 0 0 0.5 0.001\n",
       "FR 0 1 0 0 299.8 0\n",
       "deck:3:1: warning: segments 1 to 3 (tag 1): segments of 0.166667 are 0.166667 "
       "wavelength, expected at most 0.1: too coarse for the solver's current, which it takes "
       "at each segment's centre\n"},
      // 100 and 300 MHz: 2.998 m judges too short, 0.999333 m too long.
      {"a sweep: short at its lowest, long at its highest frequency",
       "GW 1 1 0 0 0 0 0 0.0025 0.00001\nGW 2 1 1 0 0 1 0 0.12 0.00001\n",
       "FR 0 2 0 0 100 200\n",
       "deck:3:1: warning: segment 1 (tag 1): segments of 0.0025 are 0.000833889 wavelength, "
       "expected at least 0.001: the solver's current expansion loses its accuracy on segments "
       "this short\n"
       "deck:4:1: warning: segment 2 (tag 2): segments of 0.12 are 0.12008 wavelength, "
       "expected at most 0.1: too coarse for the solver's current, which it takes at each "
       "segment's centre\n"},
      {"fat: 0.02 long, 0.004 radius", "GW 1 5 0 0 0 0 0 0.1 0.004\n", "FR 0 1 0 0 299.8 0\n",
       "deck:3:1: warning: segments 1 to 5 (tag 1): segments of 0.02 are 5 radii long, "
       "expected at least 8: the thin-wire kernel loses its accuracy (the extended kernel holds "
       "down to 2)\n"},
      {"EK: fat is within the extended kernel's limit", "GW 1 5 0 0 0 0 0 0.1 0.004\n",
       "EK 0\nFR 0 1 0 0 299.8 0\n", ""},
      {"very fat even with EK", "GW 1 5 0 0 0 0 0 0.1 0.011\n", "EK 0\nFR 0 1 0 0 299.8 0\n",
       "deck:3:1: warning: segments 1 to 5 (tag 1): segments of 0.02 are 1.81818 radii long, "
       "expected at least 2: too fat for either kernel, even the extended thin-wire kernel\n"},
      // 2 pi 0.02 = 0.125664 around a 1 m wavelength.
      {"thick, with its own radius", "GW 7 1 0 0 0 0 0 0.09 0.02\n", "FR 0 1 0 0 299.8 0\n",
       "deck:3:1: warning: segment 1 (tag 7): segments of 0.09 are 4.5 radii long, expected "
       "at least 8: the thin-wire kernel loses its accuracy (the extended kernel holds down to "
       "2)\n"
       "deck:3:1: warning: segment 1 (tag 7): the radius 0.02 is 0.125664 wavelength around, "
       "expected at most 0.1: the thin-wire kernel wants wires much thinner than the "
       "wavelength\n"},
      // A taper of ratio 6: segments of 1/7 and 6/7.
      {"a step along a tapered wire", "GW 1 2 0 0 0 0 0 1 0\nGC 0 0 6 0.001 0.001\n",
       "FR 0 1 0 0 29.98 0\n",
       "deck:3:1: warning: segment 2 (tag 1): segments of 0.857143 follow segments of 0.142857 "
       "along the wire, a step of more than 5 times: the solver wants segment lengths to change "
       "gradually\n"},
      {"a GM's copies said once at their card",
       "GW 1 3 0 0 0 0 0 0.5 0.001\nGM 1 3 0 0 0 0.1 0 0 0\n", "FR 0 1 0 0 299.8 0\n",
       "deck:3:1: warning: segments 1 to 3 (tag 1): segments of 0.166667 are 0.166667 "
       "wavelength, expected at most 0.1: too coarse for the solver's current, which it takes "
       "at each segment's centre; so do 3 more wires of this card\n"},
      // A quarter circle of radius 1 in 3 segments: chords of 2 sin 15 degrees.
      // The arc is one wire; its pieces are its segments.
      {"an arc's segments are of one wire", "GA 1 3 1 0 90 0.001\n", "FR 0 1 0 0 299.8 0\n",
       "deck:3:1: warning: segment 1 (tag 1): segments of 0.517638 are 0.517638 wavelength, "
       "expected at most 0.1: too coarse for the solver's current, which it takes at each "
       "segment's centre; so do 2 more segments of this wire\n"},
      {"and its copies are wires", "GA 1 3 1 0 90 0.001\nGM 0 2 0 0 90 0 0 0\n",
       "FR 0 1 0 0 299.8 0\n",
       "deck:3:1: warning: segment 1 (tag 1): segments of 0.517638 are 0.517638 wavelength, "
       "expected at most 0.1: too coarse for the solver's current, which it takes at each "
       "segment's centre; so do 2 more segments of this wire and 2 more wires of this card\n"},
  };
  for (const RuleCase& rule : cases) {
    std::string deck = std::string("CM rule\nCE\n") + rule.geometry + "GE 0\n" + rule.program +
                       "EN\n";
    Checked c = check_deck(deck);
    EXPECT_EQ(findings(c), rule.expected) << rule.name;
    EXPECT_EQ(c.status, rule.expected[0] == 0 ? 0 : 1) << rule.name;
  }
}

TEST(DeckCheck, GeometryAndJunctionRules) {
  std::string fan;
  // 31 wires from (0, 0, 1), each 1 m out, 360/31 degrees apart.
  for (int k = 0; k < 31; k++) {
    char card[128];
    double angle = 2 * M_PI * k / 31;
    snprintf(card, sizeof card, "GW %d 1 0 0 1 %.9f %.9f 1 0.001\n", k + 1, std::cos(angle),
             std::sin(angle));
    fan += card;
  }
  const RuleCase cases[] = {
      // 9 segments of 1/9 each: the crossing at the origin is inside segment 5 of each.
      {"a crossing named by segments",
       "GW 1 9 -0.5 0 0 0.5 0 0 0.001\nGW 2 9 0 -0.5 0 0 0.5 0 0.001\n",
       "FR 0 1 0 0 149.9 0\n",
       "deck:4:1: warning: segment 14 (tag 2) crosses or touches segment 5 (tag 1) away from "
       "where their segment ends meet: the solver does not join them there\n"},
      {"a radius step of 6",
       "GW 1 5 0 0 0 0.5 0 0 0.001\nGW 2 5 0.5 0 0 1 0 0 0.006\n", "FR 0 1 0 0 299.8 0\n",
       "deck:4:1: warning: segment 6 (tag 2) of radius 0.006 joins segment 5 (tag 1) of "
       "radius 0.001, a step of 6 times: the NEC-2 user's guide wants radii at a junction "
       "within 5 times of each other for its kernel's accuracy\n"},
      {"a radius step of 11",
       "GW 1 5 0 0 0 0.5 0 0 0.001\nGW 2 5 0.5 0 0 1 0 0 0.011\n", "FR 0 1 0 0 299.8 0\n",
       "deck:4:1: warning: segment 6 (tag 2) of radius 0.011 joins segment 5 (tag 1) of "
       "radius 0.001, a step of 11 times: the NEC-2 user's guide takes radii more than 10 "
       "times apart at a junction as beyond what its kernel models\n"},
      // Wire 2's centre (0.5, 0.1, 0) is 0.1 from the x axis; wire 1's centre is
      // 0.1 / sqrt(1.04) from wire 2's axis.
      {"centres inside a neighbour at a sharp bend",
       "GW 1 1 0 0 0 1 0 0 0.12\nGW 2 1 1 0 0 0 0.2 0 0.12\n", "FR 0 1 0 0 14.99 0\n",
       "deck:3:1: warning: the centre of segment 1 (tag 1) lies 0.0980581 from the axis of "
       "segment 2 (tag 2), inside its radius 0.12: at a bend the NEC-2 user's guide wants no "
       "segment's centre within another segment's volume\n"
       "deck:4:1: warning: the centre of segment 2 (tag 2) lies 0.1 from the axis of segment "
       "1 (tag 1), inside its radius 0.12: at a bend the NEC-2 user's guide wants no segment's "
       "centre within another segment's volume\n"},
      {"31 wires at one junction", fan.c_str(), "FR 0 1 0 0 14.99 0\n",
       "deck:33:1: warning: 31 wires meet at (0, 0, 1), more than 30: the most the NEC-2 "
       "user's guide allows at one junction\n"},
      {"a duplicated wire",
       "GW 1 4 0 0 0 0 0 0.2 0.001\nGM 1 1 0 0 0 0 0 0 0\n", "FR 0 1 0 0 299.8 0\n",
       "deck:3:1: warning: segments 5 to 8 (tag 2) lie on segments 1 to 4 (tag 1) all along "
       "(as a copy that neither moves nor turns makes it): a duplicated wire, the solver's "
       "results are not to be trusted\n"},
      // Axes 0.015 apart, radii 0.01 and 0.006: closer than 0.016.
      {"surfaces closer than their own radii",
       "GW 1 5 0 0 0 0.5 0 0 0.01\nGW 2 5 0 0.015 0 0.5 0.015 0 0.006\n",
       "FR 0 1 0 0 299.8 0\n",
       "deck:4:1: warning: segment 6 (tag 2) passes within 0.015 of segment 1 (tag 1), axis to "
       "axis, less than the sum of their radii: their surfaces overlap; 12 more like it on the "
       "wires of this card\n"},
  };
  for (const RuleCase& rule : cases) {
    std::string deck = std::string("CM rule\nCE\n") + rule.geometry + "GE 0\n" + rule.program +
                       "EN\n";
    Checked c = check_deck(deck);
    EXPECT_EQ(findings(c), rule.expected) << rule.name;
  }
}

// The summary's joints are the solver's connections, which it finds from
// each end's own segment (|dx|+|dy|+|dz| within 0.001 of its length), not
// the description's two-sided rule.
TEST(DeckCheck, JointsAreTheSolversConnections) {
  const struct {
    const char* name;
    const char* geometry;  // the cards before FR
    const char* model;     // the summary's model line
  } cases[] = {
      // Ends 0.0005 apart: within 0.001 of segment 1's length 1, not of
      // segment 2's 0.1. The solver connects end 2 of segment 1 to segment
      // 2 (I+ 2) and leaves end 1 of segment 2 free (I- 0): three free
      // ends, one part through the one connection.
      {"a long and a short segment judged from each side",
       "GW 1 1 0 0 0 1 0 0 0.001\nGW 2 1 1.0005 0 0 1.0005 0 0.1 0.001\nGE 0\n",
       "summary: model: 1 junction, 3 free ends, 1 connected part\n"},
      // GE 1: each wire's foot is connected to the ground (I- its own
      // segment), not to the other wire's foot at the same point.
      {"two feet at one point on the ground",
       "GW 1 4 0 0 0 1 0 1 0.001\nGW 2 4 0 0 0 -1 0 1 0.001\nGE 1\nGN 1\n",
       "summary: model: 0 junctions, 2 free ends, 2 ends on the ground, 2 connected parts\n"},
      // 0.0015 apart: beyond both ends' reach; a near miss, two parts.
      {"beyond both segments' reach", 
       "GW 1 1 0 0 0 1 0 0 0.001\nGW 2 1 1.0015 0 0 1.0015 0 0.1 0.001\nGE 0\n",
       "summary: model: 0 junctions, 4 free ends, 2 connected parts\n"},
  };
  for (const auto& rule : cases) {
    Checked c = check_deck(std::string("CM\nCE\n") + rule.geometry + "FR 0 1 0 0 29.98 0\nEN\n");
    EXPECT_NE(c.out.find(rule.model), std::string::npos) << rule.name << "\n" << c.out;
  }
  // The one-sided connection is still said, and the ends it joins are not
  // a near miss: what is said of them is the join and its step.
  Checked one_sided = check_deck(std::string("CM\nCE\n") + cases[0].geometry +
                                 "FR 0 1 0 0 29.98 0\nEN\n");
  std::string said = findings(one_sided);
  EXPECT_NE(said.find("so the solver joins them from one side only"), std::string::npos) << said;
  EXPECT_NE(said.find("a step of more than 5 times"), std::string::npos) << said;
  EXPECT_EQ(said.find("expected a joint or a clear gap"), std::string::npos) << said;
  Checked apart = check_deck(std::string("CM\nCE\n") + cases[2].geometry +
                             "FR 0 1 0 0 29.98 0\nEN\n");
  EXPECT_NE(findings(apart).find("expected a joint or a clear gap"), std::string::npos)
      << apart.out;
}

// An arc or a helix is one wire of a piece a segment: its segments two or
// more apart are compared with each other, as a description's spans two
// apart are.
TEST(DeckCheck, AWiresOwnPiecesTwoApart) {
  // Two turns of 4 segments round a square of corners 0.1 from the axis,
  // rising 0.0015 a turn (dz 0.000375 a segment), radius 0.001: the
  // turns' axes 0.0015 apart, under the sum of the radii. Segment k meets
  // k + 3, k + 4 and k + 5 of the next turn, 12 pairs; the 4 that hold a
  // wire end (1 with 4 and 5, 4 and 5 with 8) are a near miss of that end
  // to node 5 (0.0015 |dx|+|dy|+|dz|, beyond the solver's 0.001 of
  // 0.141421), said once for segment 1's start and once for segment 8's
  // end with a third through the loop's own ends (0.003 apart); the other 8
  // overlap. At the corner of k and k + 3 the closest points leave the
  // nodes: 0.0015 / sqrt(1 + 2 dz^2 / 0.02) = 0.00149999.
  Checked helix = check_deck(
      "CM\nCE\nGH 1 8 0.0015 0.003 0.1 0.1 0.1 0.1 0.001\nGE 0\nFR 0 1 0 0 29.98 0\nEN\n");
  EXPECT_EQ(findings(helix),
            "deck:3:1: warning: segment 1 (tag 1) starts at (0.1, 0, 0), 0.0015 (|dx|+|dy|+|dz|) "
            "from the node at (0.1, 8.20414E-11, 0.0015) of segment 5 (tag 1): expected a joint "
            "or a clear gap; the solver joins ends within 0.001 of a segment's length, so it "
            "leaves them apart; 2 more like it on the wires of this card\n"
            "deck:3:1: warning: segment 5 (tag 1) passes within 0.00149999 of segment 2 (tag 1), "
            "axis to axis, less than the sum of their radii: their surfaces overlap; 7 more like "
            "it on the wires of this card\n");
  // A pitch of five radii, 16 segments a turn (chords of 0.0390181, a
  // near miss's reach 0.0039 under the pitch 0.005): the turns stand apart.
  EXPECT_EQ(findings(check_deck("CM\nCE\nGH 1 32 0.005 0.01 0.1 0.1 0.1 0.1 0.001\nGE 0\n"
                                "FR 0 1 0 0 29.98 0\nEN\n")),
            "");
  // An arc of one whole turn closes on itself: its last segment ends where
  // its first starts, so it has no free end and nothing to say. (One of
  // 400 degrees the solver refuses: the geometry's test.)
  Checked turn = check_deck("CM\nCE\nGA 1 10 0.1 0 360 0.001\nGE 0\nFR 0 1 0 0 29.98 0\nEN\n");
  EXPECT_EQ(findings(turn), "");
  EXPECT_NE(turn.out.find(" 0 free ends, 1 connected part\n"), std::string::npos) << turn.out;
  // A taper's segments between two of its own are the gap between them,
  // however short against the radius: no surface meets another.
  EXPECT_EQ(findings(check_deck("CM\nCE\nGW 1 6 0 0 0 0 0 0.06 0\nGC 0 0 1 0.004 0.004\nGE 0\n"
                                "FR 0 1 0 0 29.98 0\nEN\n"))
                .find("surfaces overlap"),
            std::string::npos);
}

TEST(DeckCheck, SourcesLoadsAndLines) {
  const RuleCase cases[] = {
      {"a missing tag is an error at the tag's field", "GW 1 11 0 0 -0.25 0 0 0.25 0.001\n",
       "EX 0 5 1 0 1 0\n",
       "deck:5:6: error: EX names segment 1 of tag 5, but no wire has that tag: the solver "
       "stops at this card\n"},
      {"a segment past its tag's", "GW 1 11 0 0 -0.25 0 0 0.25 0.001\n", "EX 0 1 12 0 1 0\n",
       "deck:5:6: error: EX names segment 12 of tag 1, but tag 1 has 11 segments: the solver "
       "stops at this card\n"},
      {"tag 0: the structure's segments", "GW 1 11 0 0 -0.25 0 0 0.25 0.001\n",
       "LD 0 0 12 12 50 0 0\n",
       "deck:5:6: error: LD names segment 12, but the structure has 11 segments: the solver "
       "stops at this card\n"},
      {"a source at a free end", "GW 1 11 0 0 -0.25 0 0 0.25 0.001\n", "EX 0 1 1 0 1 0\n",
       "deck:5:1: warning: EX on segment 1 (tag 1) sits at a free end of its wire: the NEC-2 "
       "user's guide wants sources, loads and network ports off wire ends, where the current "
       "goes to 0\n"},
      // The solver joins the wire's first end to the patch it stands on
      // (its I- names the patch, which it splits in four): no free end
      // there, only the note on patches.
      {"a source at a wire's end on a patch",
       "SP 0 0 0 0 0 90 0 0.01\nGW 1 11 0 0 0 0 0 0.25 0.001\n", "EX 0 1 1 0 1 0\n",
       "deck:3:1: warning: 4 surface patches are counted but kept out of the wire rules: the "
       "check judges wires only\n"},
      {"a lumped load at a free end; a conductivity anywhere",
       "GW 1 11 0 0 -0.25 0 0 0.25 0.001\n", "LD 0 1 11 11 50 0 0\nLD 5 0 0 0 5.8e7\n",
       "deck:5:1: warning: LD on segment 11 (tag 1) sits at a free end of its wire: the NEC-2 "
       "user's guide wants sources, loads and network ports off wire ends, where the current "
       "goes to 0\n"},
      {"a source at a junction of three",
       "GW 1 5 0 0 0 0 0 0.5 0.001\nGW 2 5 0 0 0.5 0.5 0 0.5 0.001\n"
       "GW 3 5 0 0 0.5 -0.5 0 0.5 0.001\n",
       "EX 0 1 5 0 1 0\n",
       "deck:7:1: warning: EX on segment 5 (tag 1) touches a junction of 3 segments: the NEC-2 "
       "user's guide wants a source or port on a segment with one neighbour at each end\n"},
      // A taper of ratio 1.5: segments l, 1.5 l, 2.25 l, 3.375 l, 5.0625 l, l = 1 / 13.1875.
      {"unlike segments either side of a source",
       "GW 1 5 0 0 0 0 0 1 0\nGC 0 0 1.5 0.001 0.001\n", "EX 0 1 3 0 1 0\n",
       "deck:6:1: warning: EX on segment 3 (tag 1) has segments of 0.113744 and 0.255924 "
       "either side: the NEC-2 user's guide wants the segments beside a source alike, or its "
       "impedance is less accurate\n"},
      // Mirrored in x, the structure is two cells of 11 segments; a wire
      // added after the GX ends the symmetry.
      {"a load on a mirrored structure, in the first cell and past it",
       "GW 1 11 0.1 0 -0.25 0.1 0 0.25 0.001\nGX 1 100\n", "LD 0 1 6 6 50 0 0\nLD 0 2 6 6 50 0 0\n",
       "deck:6:1: warning: LD on segment 6 (tag 1) is on a structure the solver solves by its "
       "symmetry, in 2 cells: it loads the segment's image in every cell too\n"
       "deck:7:1: warning: LD on segment 17 (tag 2) is on a structure the solver solves by its "
       "symmetry, in 2 cells: it takes loads in the first cell only, and leaves this one out\n"},
      {"a load by tag on a rotated structure", "GW 1 5 0.1 0 -0.25 0.1 0 0.25 0.001\nGR 1 4\n",
       "LD 5 1 0 0 5.8e7\n",
       "deck:6:1: warning: LD on segment 1 (tag 1) is on a structure the solver solves by its "
       "symmetry, in 4 cells: it loads the segment's image in every cell too\n"},
      {"no symmetry once a wire follows the GX",
       "GW 1 11 0.1 0 -0.25 0.1 0 0.25 0.001\nGX 1 100\nGW 3 1 1 0 0 1 0 0.01 0.001\n",
       "LD 0 1 6 6 50 0 0\n", ""},
      {"a line's port of one segment is free by design",
       "GW 1 11 0 0 -0.25 0 0 0.25 0.001\nGW 2 1 1 0 0 1 0 0.01 0.001\n",
       "EX 0 2 1 0 1 0\nTL 1 6 2 1 50 0\n", ""},
  };
  for (const RuleCase& rule : cases) {
    std::string deck = std::string("CM rule\nCE\n") + rule.geometry + "GE 0\n" + rule.program +
                       "FR 0 1 0 0 29.98 0\nEN\n";
    Checked c = check_deck(deck);
    EXPECT_EQ(findings(c), rule.expected) << rule.name;
    bool error = std::string(rule.expected).find(": error: ") != std::string::npos;
    EXPECT_EQ(c.status, error ? 2 : rule.expected[0] == 0 ? 0 : 1) << rule.name;
  }
}

TEST(DeckCheck, GroundRules) {
  struct GroundCase {
    const char* name;
    const char* wire;
    const char* ground;  // GE and what follows it
    const char* expected;
  };
  const GroundCase cases[] = {
      {"a monopole on the ground with GE 1", "GW 1 10 0 0 0 0 0 0.5 0.001\n",
       "GE 1\nGN 1\nEX 0 1 1 0 1 0\n", ""},
      {"the same with GE -1: its end is left free", "GW 1 10 0 0 0 0 0 0.5 0.001\n",
       "GE -1\nGN 1\nEX 0 1 1 0 1 0\n",
       "deck:3:1: warning: segment 1 (tag 1) ends on the ground at (0, 0, 0) without GE 1: the "
       "solver leaves the end free rather than connecting it to its image\n"
       "deck:6:1: warning: EX on segment 1 (tag 1) sits at a free end of its wire: the NEC-2 "
       "user's guide wants sources, loads and network ports off wire ends, where the current "
       "goes to 0\n"},
      // Segments of 0.05: GE 1 grounds an end up to 5e-5 above the plane.
      {"GE 1 grounds an end just above it", "GW 1 10 0 0 0.00004 0 0 0.50004 0.001\n",
       "GE 1\nGN 1\n",
       "deck:3:1: warning: segment 1 (tag 1) ends 4E-05 above the ground, within 0.001 of its "
       "length 0.05: with GE 1 the solver connects it to the ground as though it touched\n"},
      {"a wire within its radius of the ground", "GW 1 10 -0.25 0 0.0005 0.25 0 0.0005 0.001\n",
       "GE 1\nGN 1\n",
       "deck:3:1: warning: segment 1 (tag 1) runs 0.0005 above the ground, within its radius "
       "0.001: the NEC-2 user's guide wants wires clear of the ground by more than their "
       "radius; 9 more like it on the wires of this card\n"},
      // A wavelength of 10 m: 1e-5 m is 1e-6 of it (GE 1 would refuse a wire
      // this close to the plane).
      {"lower than 1e-6 wavelength", "GW 1 10 -0.25 0 0.000005 0.25 0 0.000005 0.0000001\n",
       "GE 0\nGN 1\n",
       "deck:3:1: warning: segment 1 (tag 1) is 5E-07 wavelength above the ground, expected at "
       "least 1e-6: the NEC-2 user's guide's ground models do not hold closer; 9 more like it "
       "on the wires of this card\n"},
      {"below the ground GN alone gives", "GW 1 10 0 0 -0.1 0 0 0.4 0.001\n", "GE 0\nGN 1\n",
       "deck:3:1: warning: segment 1 (tag 1) reaches z = -0.1, below the ground plane that GN "
       "gives: without GE -1 or 1 the solver runs it through the ground, which models nothing "
       "real\n"},
      {"GN -1 is free space", "GW 1 10 0 0 -0.1 0 0 0.4 0.001\n", "GE 0\nGN -1\n", ""},
      {"GE's second field", "GW 1 10 0 0 1 0 0 1.5 0.001\n", "GE 0 -1 0\n",
       "deck:4:6: warning: GE's second field is -1, which NEC-2 does not define: some builds of "
       "the solver crash on it, and the expanded deck writes GE without it\n"},
  };
  for (const GroundCase& rule : cases) {
    std::string deck = std::string("CM ground\nCE\n") + rule.wire + rule.ground +
                       "FR 0 1 0 0 29.98 0\nEN\n";
    Checked c = check_deck(deck);
    EXPECT_EQ(findings(c), rule.expected) << rule.name;
  }
  Checked grounded = check_deck(std::string("CM\nCE\n") + cases[0].wire + cases[0].ground +
                                "FR 0 1 0 0 29.98 0\nEN\n");
  EXPECT_NE(grounded.out.find("summary: model: 0 junctions, 1 free end, 1 end on the ground, "
                              "1 connected part\n"),
            std::string::npos)
      << grounded.out;
}

TEST(DeckCheck, CloseParallelWiresOutOfStep) {
  // 0.015 apart, under a quarter of the 0.1 segments; the second wire's
  // junctions halfway along the first's: its five segments meet nine of
  // the first's out of step (the last one the first's end).
  const char* lined_up = "GW 2 5 0 0.015 0 0.5 0.015 0 0.001\n";
  const char* shifted = "GW 2 5 0.05 0.015 0 0.55 0.015 0 0.001\n";
  std::string deck = "CM\nCE\nGW 1 5 0 0 0 0.5 0 0 0.001\n";
  Checked c = check_deck(deck + shifted + "GE 0\nFR 0 1 0 0 299.8 0\nEN\n");
  std::string said = findings(c);
  EXPECT_EQ(said.rfind("deck:4:1: warning: segment ", 0), 0u) << said;
  EXPECT_NE(said.find(" (tag 2) runs parallel to segment "), std::string::npos) << said;
  EXPECT_NE(said.find(" (tag 1), 0.015 apart, with segment junctions that do not line up "
                      "(advisory): the NEC-2 user's guide wants the junctions of close "
                      "parallel wires side by side; 8 more like it on the wires of this card\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(findings(check_deck(deck + lined_up + "GE 0\nFR 0 1 0 0 299.8 0\nEN\n")), "");
}

// The all-pairs search, as the description's oracle test has it: every
// later segment outside the query's own range, with no distance test.
struct AllPairs {
  std::vector<uint64_t> found;
};

const uint64_t* all_pairs(void* context, const GeometryStore& store, const NeighbourQuery& query,
                          size_t* count, bool* crowded) {
  AllPairs& pairs = *static_cast<AllPairs*>(context);
  pairs.found.clear();
  for (uint64_t t = query.segment + 1; t + 1 < store.nodes; t++) {
    if (t >= query.own_low && t <= query.own_high) continue;
    if (store.span[t + 1] != 0 && usable_segment(store, t)) pairs.found.push_back(t);
  }
  *count = pairs.found.size();
  *crowded = false;
  return pairs.found.data();
}

// Wires between points of a small lattice, some nudged by a fraction of
// a segment, of several radii, copied by GM now and then.
std::string generate(std::mt19937_64& random) {
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const double kRadius[] = {1e-4, 0.002, 0.01, 0.04};
  const double kNudge[] = {0, 0, 0, 2e-4, 2e-3, 0.02};
  std::string deck = "CM generated\nCE\n";
  int wires = 2 + pick(6);
  char card[256];
  for (int w = 0; w < wires; w++) {
    double p[2][3];
    for (auto& point : p) {
      for (double& axis : point) axis = 0.5 * pick(3);
      point[pick(3)] += (pick(2) == 0 ? 1 : -1) * kNudge[pick(6)];
    }
    snprintf(card, sizeof card, "GW %d %d %.9g %.9g %.9g %.9g %.9g %.9g %g\n", w + 1,
             1 + pick(7), p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2],
             kRadius[pick(4)]);
    deck += card;
    if (pick(5) == 0) {
      snprintf(card, sizeof card, "GM 10 1 0 0 %d 0 %g 0 0\n", 90 * pick(2), 0.25 * pick(3));
      deck += card;
    }
  }
  // Now and then a helix whose turns may touch, or an arc past a circle.
  if (pick(3) == 0) {
    const double kPitch[] = {0.001, 0.003, 0.02};
    double pitch = kPitch[pick(3)];
    snprintf(card, sizeof card, "GH 40 %d %g %g 0.1 0.1 0.1 0.1 %g\n", 6 + pick(20), pitch,
             pitch * (1 + pick(4)), kRadius[pick(3)]);
    deck += card;
  } else if (pick(3) == 0) {
    // At most one turn, as the solver allows: the arcs that come nearest
    // themselves end close to where they start.
    int segments = 3 + pick(15);
    int first = pick(90);
    int last = first + 270 + pick(91);
    snprintf(card, sizeof card, "GA 41 %d 0.2 %d %d %g\n", segments, first, last,
             kRadius[pick(4)]);
    deck += card;
  }
  deck += "GE 0\nFR 0 1 0 0 299.8 0\nEN\n";
  return deck;
}

TEST(DeckCheck, IndexFindsWhatAllPairsFind) {
  std::mt19937_64 random(7);
  AllPairs pairs;
  int compared = 0, with_findings = 0;
  for (int i = 0; i < 300; i++) {
    std::string deck = generate(random);
    Checked indexed = check_deck(deck);
    if (indexed.out.find("checked only in part") != std::string::npos) continue;
    Checked oracle = check_deck(deck, NeighbourSource{all_pairs, &pairs});
    EXPECT_EQ(indexed.status, oracle.status) << deck;
    EXPECT_EQ(indexed.out, oracle.out) << deck;
    if (indexed.out != oracle.out) break;
    compared++;
    if (!findings(indexed).empty()) with_findings++;
  }
  EXPECT_GE(compared, 290);
  EXPECT_GE(with_findings, 100);  // the decks do meet, cross and crowd
}

}  // namespace
