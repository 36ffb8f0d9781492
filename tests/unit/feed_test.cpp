// The feeds: the command line's --feed, --frequency sweep and --ground;
// where a point falls on hand-made segments; and the nec run's program
// cards on small descriptions whose decks are worked out by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/options.h"
#include "in_memory_run.h"
#include "report/feed_points.h"

namespace {

struct Parsed {
  OptionsOutcome outcome;
  int status;
  RunOptions options;
};

Parsed parse(std::vector<std::string> words) {
  words.insert(words.begin(), "wiremesh");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  Parsed parsed;
  int fd = -1;
  parsed.outcome = parse_options(static_cast<int>(words.size()), argv.data(), &parsed.options,
                                 &fd, &parsed.status);
  // The feeds' texts point into words: only the numbers are kept.
  for (int i = 0; i < parsed.options.feed_count; i++) parsed.options.feeds[i].text = nullptr;
  return parsed;
}

const std::vector<std::string> kNec = {"--format=nec", "--radius=0.001"};

std::vector<std::string> nec_with(std::vector<std::string> more) {
  std::vector<std::string> words = kNec;
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

TEST(FeedOptions, ValuesReadOrRefused) {
  struct Case {
    std::vector<std::string> words;
    bool accepted;
  };
  const Case cases[] = {
      {{"--feed=1,-2.5,3e-1", "--frequency=146"}, true},
      {{"--feed=1,2", "--frequency=146"}, false},
      {{"--feed=1,2,3,4", "--frequency=146"}, false},
      {{"--feed=1,,3", "--frequency=146"}, false},
      {{"--feed=1,2,3,", "--frequency=146"}, false},
      {{"--feed=inf,0,0", "--frequency=146"}, false},
      {{"--feed=0x1,0,0", "--frequency=146"}, false},
      {{"--feed= 1,0,0", "--frequency=146"}, false},
      {{"--feed=1e999,0,0", "--frequency=146"}, false},
      {{"--frequency=140:150:3"}, true},
      {{"--frequency=146:146:1"}, true},
      {{"--frequency=150:140:3"}, false},
      {{"--frequency=140:140:2"}, false},
      {{"--frequency=140:150:1"}, false},
      {{"--frequency=140:150:0"}, false},
      {{"--frequency=140:150:2.5"}, false},
      {{"--frequency=140:150:1000000"}, false},
      {{"--frequency=140:150"}, false},
      {{"--frequency=1:2:3:4"}, false},
      {{"--frequency=0:150:3"}, false},
      {{"--ground=perfect"}, true},
      {{"--ground=13,0.005"}, true},
      {{"--ground=1,0"}, true},
      {{"--ground=0.5,0"}, false},
      {{"--ground=13,-1"}, false},
      {{"--ground=13"}, false},
      {{"--ground=Perfect"}, false},
  };
  for (const Case& c : cases) {
    Parsed parsed = parse(nec_with(c.words));
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    EXPECT_EQ(parsed.outcome == kOptionsRun, c.accepted) << line;
    if (!c.accepted) {
      EXPECT_EQ(parsed.status, kStatusUsage) << line;
    }
  }
}

TEST(FeedOptions, NumbersKept) {
  Parsed parsed = parse(nec_with({"--feed=1,-2.5,0.3", "--feed=0,0,0", "--frequency=140:150:3",
                                  "--ground=13,0.005"}));
  ASSERT_EQ(parsed.outcome, kOptionsRun);
  const RunOptions& o = parsed.options;
  ASSERT_EQ(o.feed_count, 2);
  EXPECT_EQ(o.feeds[0].point[0], 1);
  EXPECT_EQ(o.feeds[0].point[1], -2.5);
  EXPECT_EQ(o.feeds[0].point[2], 0.3);
  EXPECT_EQ(o.frequency.start, 140);
  EXPECT_EQ(o.frequency.stop, 150);
  EXPECT_EQ(o.frequency.steps, 3);
  // The check's wavelength is the highest frequency's.
  EXPECT_EQ(o.wavelength, 299.792458 / 150);
  EXPECT_EQ(o.ground.kind, kGroundReal);
  EXPECT_EQ(o.ground.permittivity, 13);
  EXPECT_EQ(o.ground.conductivity, 0.005);
  Parsed single = parse(nec_with({"--frequency=146"}));
  EXPECT_EQ(single.options.frequency.steps, 1);
  EXPECT_EQ(single.options.frequency.start, 146);
}

TEST(FeedOptions, TableHoldsSixtyFour) {
  std::vector<std::string> words = nec_with({"--frequency=146"});
  for (int i = 0; i < kMaxFeeds; i++) words.push_back("--feed=0,0," + std::to_string(i));
  EXPECT_EQ(parse(words).outcome, kOptionsRun);
  words.push_back("--feed=1,1,1");
  EXPECT_EQ(parse(words).outcome, kOptionsExit);
}

TEST(FeedOptions, WhereTheyApply) {
  struct Case {
    std::vector<std::string> words;
    bool accepted;
  };
  const Case cases[] = {
      {{"--format=nec", "--radius=1", "--feed=0,0,0"}, false},  // no frequency
      {{"--format=vtk", "--feed=0,0,0", "--frequency=146"}, false},
      {{"--feed=0,0,0", "--frequency=146"}, false},  // the report
      {{"--check", "--feed=0,0,0"}, true},
      {{"--check", "--ground=perfect", "--feed=0,0,0"}, true},
      {{"--format=svg", "--ground=perfect"}, false},
      {{"--format=nec", "--ground=perfect", "x.nec"}, false},  // a deck's own GN
      {{"--format=nec", "--feed=0,0,0", "--frequency=1", "--input=nec"}, false},
      {{"--format=nec", "--frequency=146", "--input=nec"}, false},
      {{"--check", "--frequency=140:150:3", "--input=nec"}, true},
      // A format takes a wavelength (for --strict's rules); it writes no FR.
      {{"--format=nec", "--radius=1", "--wavelength=2"}, true},
      {{"--format=svg", "--feed=0,0,0"}, true},  // marked in the picture
      {{"--format=nec", "--radius=1", "--frequency=146"}, true},
      {{"--format=nec", "--radius=1", "--ground=perfect"}, true},
  };
  for (const Case& c : cases) {
    Parsed parsed = parse(c.words);
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    EXPECT_EQ(parsed.outcome == kOptionsRun, c.accepted) << line;
  }
}

// --- Where a point falls ---

FeedSegment segment(float ax, float ay, float az, float bx, float by, float bz, uint64_t index) {
  FeedSegment s = {};
  s.a[0] = ax;
  s.a[1] = ay;
  s.a[2] = az;
  s.b[0] = bx;
  s.b[1] = by;
  s.b[2] = bz;
  s.index = index;
  s.wire = 1;
  return s;
}

FeedVerdictKind verdict_of(const std::vector<FeedSegment>& segments, double x, double y,
                           double z, bool ground = false) {
  FeedPoint feed = {{x, y, z}, nullptr};
  FeedTallies tallies;
  feed_tallies_start(tallies, &feed, 1, ground);
  for (const FeedSegment& s : segments) feed_tally_segment(tallies, s);
  return feed_verdict(tallies, 0).kind;
}

TEST(FeedPoints, VerdictsOnHandMadeSegments) {
  // Segments of length 1 along z from 0: the tolerance is 0.001.
  const std::vector<FeedSegment> straight = {segment(0, 0, 0, 0, 0, 1, 0),
                                             segment(0, 0, 1, 0, 0, 2, 1)};
  const std::vector<FeedSegment> unequal = {segment(0, 0, 0, 0, 0, 1, 0),
                                            segment(0, 0, 1, 0, 0, 3, 1)};
  const std::vector<FeedSegment> bend = {segment(0, 0, 0, 0, 0, 1, 0),
                                         segment(0, 0, 1, 1, 0, 1, 1)};
  const std::vector<FeedSegment> folded_back = {segment(0, 0, 0, 0, 0, 1, 0),
                                                segment(0, 0, 1, 0, 0, 0.5f, 1)};
  const std::vector<FeedSegment> tee = {segment(0, 0, 0, 0, 0, 1, 0),
                                        segment(0, 0, 1, 0, 0, 2, 1),
                                        segment(0, 0, 1, 1, 0, 1, 2)};
  struct Case {
    const char* what;
    const std::vector<FeedSegment>* segments;
    double x, y, z;
    bool ground;
    FeedVerdictKind kind;
  };
  const Case cases[] = {
      {"the node between two in line", &straight, 0, 0, 1, false, kFeedCentred},
      {"0.0009 from the node", &straight, 0.0009, 0, 1, false, kFeedCentred},
      {"0.0011 from the node, off the axis", &straight, 0.0011, 0, 1, false, kFeedNowhere},
      {"inside, on the axis", &straight, 0, 0, 0.3, false, kFeedInside},
      {"inside, 0.0009 off the axis", &straight, 0, 0.0009, 0.3, false, kFeedInside},
      {"inside, 0.0011 off the axis", &straight, 0, 0.0011, 0.3, false, kFeedNowhere},
      {"beyond the wire's end on its axis", &straight, 0, 0, 2.01, false, kFeedNowhere},
      {"a free end", &straight, 0, 0, 2, false, kFeedFreeEnd},
      {"an end on the ground", &straight, 0, 0, 0, true, kFeedGroundEnd},
      {"an end on z = 0 without a ground", &straight, 0, 0, 0, false, kFeedFreeEnd},
      {"an end above the ground", &straight, 0, 0, 2, true, kFeedFreeEnd},
      {"between a 1 and a 2", &unequal, 0, 0, 1, false, kFeedUnequal},
      {"a right-angle bend", &bend, 0, 0, 1, false, kFeedBend},
      {"a wire turned back on itself", &folded_back, 0, 0, 1, false, kFeedBend},
      {"three ends", &tee, 0, 0, 1, false, kFeedJunction},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verdict_of(*c.segments, c.x, c.y, c.z, c.ground), c.kind) << c.what;
  }
}

// --- The nec run's program cards ---

RunOptions nec_options(std::vector<std::string> more) {
  Parsed parsed = parse(nec_with(more));
  EXPECT_EQ(parsed.outcome, kOptionsRun);
  return parsed.options;
}

std::vector<std::string> lines_of(const std::string& text, const char* start) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    std::string line = text.substr(from, end - from);
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// A wire of 1 from z = -0.5, cut in 4 segments of 0.25 by a maximum of
// 0.3, fed at its middle: the two segments either side run on in line, so
// all four are written as five of 0.2, and the third is the source.
TEST(FeedDeck, CentredSourceOnAStraightWire) {
  Outcome run = run_in_memory("0.3 1 2 0 0 0 -0.5 0 0 0.5 0", 0,
                              nec_options({"--feed=0,0,0", "--frequency=146"}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "CM wiremesh mesh of <stdin>\nCE\n"
            "GW 1 1 0 0 -0.5 0 0 -0.3 0.001\n"
            "GW 1 1 0 0 -0.3 0 0 -0.1 0.001\n"
            "GW 1 1 0 0 -0.1 0 0 0.1 0.001\n"
            "GW 1 1 0 0 0.1 0 0 0.3 0.001\n"
            "GW 1 1 0 0 0.3 0 0 0.5 0.001\n"
            "GE 0\nEX 0 0 3 0 1 0\nFR 0 1 0 0 146 0\nXQ\nEN\n");
}

// The same wire with a second wire from its node at z = 0.25: that node
// cannot move, so only the two segments beside the middle become three
// (from -0.25 to 0.25), the second of them the source; the node at 0.25
// is still a node of the first wire.
TEST(FeedDeck, JoinedNodesStay) {
  Outcome run = run_in_memory("0.3 1 2 0 0 0 -0.5 0 0 0.5 2 0 0 0 0.25 0.25 0 0.25 0", 0,
                              nec_options({"--feed=0,0,0", "--frequency=146"}));
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> cards = lines_of(run.out, "GW 1 ");
  ASSERT_EQ(cards.size(), 5u);
  EXPECT_EQ(cards[0], "GW 1 1 0 0 -0.5 0 0 -0.25 0.001");
  const std::string end = " 0 0 0.25 0.001";
  EXPECT_EQ(cards[3].substr(cards[3].size() - end.size()), end);
  EXPECT_EQ(cards[4], "GW 1 1 0 0 0.25 0 0 0.5 0.001");
  EXPECT_EQ(lines_of(run.out, "EX"), std::vector<std::string>{"EX 0 0 3 0 1 0"});
}

// A 0.98 wire in 20 segments of 0.049, fed at the nodes 6 segments from
// either end: each window takes 3 segments either side and writes 7, so
// the deck has 22; the first source is the fourth of cards 4 to 10, and
// the second, after the first window's extra segment, segment 16.
TEST(FeedDeck, TwoWindowsNumbered) {
  Outcome run = run_in_memory("0.05 1 2 0 0 0 -0.49 0 0 0.49 0", 0,
                              nec_options({"--feed=0,0,-0.196", "--feed=0,0,0.196",
                                           "--frequency=140:150:3"}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_of(run.out, "GW").size(), 22u);
  EXPECT_EQ(lines_of(run.out, "EX"),
            (std::vector<std::string>{"EX 0 0 7 0 1 0", "EX 0 0 16 0 1 0"}));
  EXPECT_EQ(lines_of(run.out, "FR"), std::vector<std::string>{"FR 0 3 0 0 140 5"});
}

TEST(FeedDeck, RefusedAndWarned) {
  const std::string wire = "0.3 1 2 0 0 0 -0.5 0 0 0.5 0";
  Outcome nowhere = run_in_memory(wire, 0, nec_options({"--feed=0,1,0", "--frequency=146"}));
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_EQ(nowhere.out, "");
  EXPECT_EQ(nowhere.err,
            "wiremesh: --feed=0,1,0: at no node and on no segment, within 0.001 of a segment's "
            "length\n");
  // The wire's end: the source is its first segment, with a warning.
  Outcome end = run_in_memory(wire, 0, nec_options({"--feed=0,0,-0.5", "--frequency=146"}));
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(lines_of(end.out, "EX"), std::vector<std::string>{"EX 0 0 1 0 1 0"});
  EXPECT_EQ(end.err.rfind("wiremesh: warning: --feed=0,0,-0.5 is at a free end, of segment 1 "
                          "(tag 1): ", 0), 0u) << end.err;
  RunOptions strict = nec_options({"--feed=0,0,-0.5", "--frequency=146"});
  strict.strict = true;
  Outcome refused = run_in_memory(wire, 0, strict);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  // Two feeds a segment apart would share the window's segments.
  Outcome close = run_in_memory(wire, 0, nec_options({"--feed=0,0,0", "--feed=0,0,0.25",
                                                      "--frequency=146"}));
  EXPECT_EQ(close.status, 2);
  EXPECT_EQ(close.out, "");
}

// The solver stops at a segment below its ground, 0.001 of its length
// allowed: a wire of 1.00026 from z = -0.00026 is cut in 4 segments of
// about 0.25007, which allow 0.00025007, and is refused; from -0.00024
// (segments of 0.25006) it is not.
TEST(FeedDeck, BelowTheGround) {
  RunOptions options = nec_options({"--ground=perfect"});
  Outcome below = run_in_memory("0.3 1 2 0 0 0 -0.00026 0 0 1 0", 0, options);
  EXPECT_EQ(below.status, 2);
  EXPECT_EQ(below.out, "");
  EXPECT_EQ(below.err.rfind("wiremesh: --ground: segment 1 (tag 1) reaches z = -0.00026, below "
                            "the ground", 0), 0u) << below.err;
  Outcome touching = run_in_memory("0.3 1 2 0 0 0 -0.00024 0 0 1 0", 0, options);
  EXPECT_EQ(touching.status, 0) << touching.err;
  EXPECT_EQ(touching.out.substr(touching.out.find("GE")), "GE 1\nGN 1\n");
}

TEST(FeedDeck, NoFeedNoExecution) {
  Outcome run = run_in_memory("0.3 1 2 0 0 0 0 0 0 1 0", 0,
                              nec_options({"--ground=13,0.005", "--frequency=146"}));
  EXPECT_EQ(run.status, 0);
  ASSERT_NE(run.out.find("GE"), std::string::npos) << run.err;
  std::string tail = run.out.substr(run.out.find("GE"));
  EXPECT_EQ(tail, "GE 1\nGN 2 0 0 0 13 .005\nFR 0 1 0 0 146 0\n");
}

}  // namespace

namespace {

// --check --feed: each finding at the span whose segment gets the source,
// the one at no node and on no segment at the header. Wire 1 runs up from
// the origin (line 3) to (0, 0, 1) (line 4) and on to (1, 0, 1) (line 5);
// wire 2 leaves (0, 0, 1) (line 7) for (0, 1, 1) (line 8); every span has
// 2 segments of 0.5.
TEST(FeedCheck, FindingsAtTheirSpans) {
  const std::string model = "1 1\n3 0\n0 0 0\n0 0 1\n1 0 1\n2 0\n0 0 1\n0 1 1\n0\n";
  RunOptions options = parse({"--check", "--feed=0,0,1", "--feed=0,0,0", "--feed=0.5,0,1",
                              "--feed=1,0,0.5"}).options;
  Outcome run = run_in_memory(model, 0, options);
  EXPECT_EQ(run.status, 2);
  std::vector<std::string> findings = lines_of(run.out, "<stdin>:");
  ASSERT_EQ(findings.size(), 3u) << run.out;
  EXPECT_EQ(findings[0].rfind("<stdin>:4:1: warning: --feed=0,0,1 is at a junction of 3 segment "
                              "ends, on span 1 of wire 1: ", 0), 0u) << findings[0];
  EXPECT_EQ(findings[1].rfind("<stdin>:4:1: warning: --feed=0,0,0 is at a free end, of span 1 of "
                              "wire 1: ", 0), 0u) << findings[1];
  EXPECT_EQ(findings[2],
            "<stdin>:1:1: error: --feed=1,0,0.5 is at no node and on no segment (within 0.001 "
            "of a segment's length): a nec run refuses it");
  // On the ground the wire's foot is a monopole's base.
  options = parse({"--check", "--ground=perfect", "--feed=0,0,0"}).options;
  run = run_in_memory(model, 0, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_of(run.out, "<stdin>:").size(), 0u) << run.out;
}

}  // namespace
