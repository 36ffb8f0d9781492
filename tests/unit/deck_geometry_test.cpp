// The structure deck_build makes of hand-made cards, and the connections
// deck_connect finds: every expected value is worked out by hand from the
// guide's card definitions and the solver's connection rule (see
// deck_connect.h), or, for the search, by an all-pairs search.

#include "deck/deck_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "deck/deck_connect.h"
#include "os/process.h"

namespace {

DeckCard card(CardKind kind, long line, std::vector<int> ints, std::vector<double> reals) {
  DeckCard c;
  std::memset(&c, 0, sizeof c);
  c.kind = kind;
  static const char* names = "CMCEGWGAGHGMGRGXGSGCGEGFSPSMSC";
  if (kind <= kCardSC) std::memcpy(c.mnemonic, names + 2 * kind, 2);
  c.line = line;
  for (size_t k = 0; k < ints.size(); ++k) {
    c.i[k] = ints[k];
    c.column_i[k] = 3 + 5 * static_cast<int>(k);
  }
  for (size_t k = 0; k < reals.size(); ++k) {
    c.f[k] = reals[k];
    c.column_f[k] = 11 + 10 * static_cast<int>(k);
  }
  c.fields = static_cast<int>(ints.size() + reals.size());
  return c;
}

struct Segment {
  double a[3], b[3], radius;
  int32_t tag;
};

class DeckBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    run_end_init(end_, 2, nullptr);
    deck_structure_open(structure_, end_);
    deck_connections_open(connections_, end_);
  }
  void TearDown() override {
    deck_connections_close(connections_);
    deck_structure_close(structure_);
  }
  bool build() {
    return deck_build(structure_, cards_.data(), static_cast<long>(cards_.size()), &problem_);
  }
  std::vector<Segment> segments() {
    std::vector<Segment> out;
    DeckCursor cursor;
    deck_cursor_start(cursor, structure_);
    DeckWire wire;
    while (deck_next_wire(cursor, &wire)) {
      EXPECT_EQ(wire.first_segment, out.size() + 1);
      DeckPiece piece;
      while (deck_next_piece(cursor, &piece)) {
        for (int32_t j = 0; j < piece.segments; ++j) {
          Segment s;
          deck_segment_ends(piece, j, s.a, s.b);
          s.radius = piece.radius;
          s.tag = wire.tag;
          out.push_back(s);
        }
      }
    }
    EXPECT_EQ(out.size(), deck_segment_count(structure_));
    return out;
  }
  RunEnd end_;
  DeckStructure structure_;
  DeckConnections connections_;
  DeckProblem problem_;
  std::vector<DeckCard> cards_;
};

// Within 1e-9: the solver's ten-digit pi, which GM, GR and GH use, turns
// a right angle short by some 2e-10.
void expect_point(const double* got, double x, double y, double z) {
  EXPECT_NEAR(got[0], x, 1e-9);
  EXPECT_NEAR(got[1], y, 1e-9);
  EXPECT_NEAR(got[2], z, 1e-9);
}

// GM with a starting tag copies from the first segment of that tag to the
// end, each copy from the one before, tags raised except 0; NRPT 0 moves
// and raises the tags in place.
TEST_F(DeckBuild, MoveCopiesFromTheStartingTag) {
  cards_ = {card(kCardGW, 1, {5, 1}, {0, 0, 0, 1, 0, 0, 0.001}),
            card(kCardGW, 2, {2, 1}, {0, 1, 0, 1, 1, 0, 0.001}),
            card(kCardGW, 3, {0, 2}, {0, 2, 0, 1, 2, 0, 0.001}),
            card(kCardGM, 4, {100, 2}, {0, 0, 0, 0, 0, 1, 2}),
            card(kCardGM, 5, {1000, 0}, {0, 0, 90, 0, 0, 0, 202}),
            card(kCardGE, 6, {0}, {})};
  ASSERT_TRUE(build());
  std::vector<Segment> s = segments();
  ASSERT_EQ(s.size(), 10u);
  const int tags[] = {5, 2, 0, 0, 102, 0, 0, 1202, 0, 0};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(s[k].tag, tags[k]) << k;
  expect_point(s[4].a, 0, 1, 1);  // the first copy of tag 2, raised by 1
  // The second copy, at z = 2, turned 90 degrees about z: (x, y) -> (-y, x).
  expect_point(s[7].a, -1, 0, 2);
  expect_point(s[7].b, -1, 1, 2);
  expect_point(s[9].b, -2, 1, 2);
  EXPECT_EQ(deck_wire_count(structure_), 7u);
}

// GX reflects in z, then y, then x, doubling the tag increment after each;
// GS scales radii too; GR copies about z.
TEST_F(DeckBuild, ReflectScaleAndRotate) {
  cards_ = {card(kCardGW, 1, {1, 1}, {0.1, 0.2, 0.3, 0.5, 0.7, 0.9, 0.001}),
            card(kCardGX, 2, {5, 101}, {}), card(kCardGS, 3, {}, {2}),
            card(kCardGR, 4, {50, 2}, {}), card(kCardGE, 5, {0}, {})};
  ASSERT_TRUE(build());
  std::vector<Segment> s = segments();
  ASSERT_EQ(s.size(), 8u);
  const int tags[] = {1, 6, 11, 16, 51, 56, 61, 66};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(s[k].tag, tags[k]) << k;
  expect_point(s[1].a, 0.2, 0.4, -0.6);   // z
  expect_point(s[3].b, -1.0, 1.4, -1.8);  // z then x
  expect_point(s[5].a, -0.2, -0.4, -0.6); // turned 180 degrees
  for (const Segment& x : s) EXPECT_DOUBLE_EQ(x.radius, 0.002);
}

// The shapes: an arc, a helix of one turn with tapering semi-axes (and
// the other hand), and a tapered wire (lengths 2/7, 4/7, 8/7; radii
// doubling).
TEST_F(DeckBuild, ArcHelixAndTaper) {
  cards_ = {card(kCardGA, 1, {1, 2}, {1, 0, 90, 0.01}),
            card(kCardGH, 2, {2, 4}, {1, 1, 1, 2, 3, 4, 0.001}),
            card(kCardGH, 3, {3, 4}, {1, -1, 1, 2, 3, 4, 0.001}),
            card(kCardGW, 4, {4, 3}, {0, 0, 0, 2, 0, 0, 0}),
            card(kCardGC, 5, {}, {2, 0.001, 0.004}), card(kCardGE, 6, {0}, {})};
  ASSERT_TRUE(build());
  std::vector<Segment> s = segments();
  ASSERT_EQ(s.size(), 13u);
  double h = std::sqrt(0.5);
  expect_point(s[0].b, h, 0, h);
  expect_point(s[1].b, 0, 0, 1);
  // Right hand: (a cos t, b sin t, z), a from 1 to 3, b from 2 to 4.
  EXPECT_NEAR(s[2].a[0], 1, 1e-9);
  EXPECT_NEAR(s[2].b[1], 2.5, 1e-9);
  EXPECT_NEAR(s[2].b[2], 0.25, 1e-12);
  EXPECT_NEAR(s[4].b[0], 0, 1e-8);
  EXPECT_NEAR(s[4].b[1], -3.5, 1e-8);
  EXPECT_NEAR(s[5].b[0], 3, 1e-8);
  // Left hand: x and y trade places.
  EXPECT_NEAR(s[6].a[1], 1, 1e-9);
  EXPECT_NEAR(s[6].b[0], 2.5, 1e-9);
  const double ends[] = {0, 2.0 / 7, 6.0 / 7, 2};
  const double radii[] = {0.001, 0.002, 0.004};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s[10 + k].a[0], ends[k], 1e-12);
    EXPECT_NEAR(s[10 + k].b[0], ends[k + 1], 1e-12);
    EXPECT_NEAR(s[10 + k].radius, radii[k], 1e-15);
  }
}

TEST_F(DeckBuild, PatchesAndTheirCopies) {
  cards_ = {card(kCardSP, 1, {0, 3}, {0, 0, 2, 1, 0, 2}),
            card(kCardSC, 2, {0, 0}, {1, 2, 2, 0, 1, 2}),
            card(kCardSM, 3, {2, 1}, {0, 0, 3, 1, 0, 3}), card(kCardSC, 4, {}, {1, 1, 3}),
            card(kCardGM, 5, {0, 1}, {0, 0, 90, 0, 0, 1}), card(kCardGE, 6, {0}, {})};
  ASSERT_TRUE(build());
  ASSERT_EQ(deck_patch_count(structure_), 6);
  DeckPatch p;
  // The quadrilateral (0,0) (1,0) (1,2) (0,1): area 3/2, centroid (5/9, 7/9).
  ASSERT_TRUE(deck_patch(structure_, 0, &p));
  EXPECT_NEAR(p.area, 1.5, 1e-12);
  expect_point(p.centre, 5.0 / 9, 7.0 / 9, 2);
  expect_point(p.normal, 0, 0, 1);
  ASSERT_TRUE(deck_patch(structure_, 2, &p));  // the second of SM's two
  expect_point(p.centre, 0.75, 0.5, 3);
  EXPECT_NEAR(p.area, 0.5, 1e-12);
  ASSERT_TRUE(deck_patch(structure_, 5, &p));  // its copy, turned and raised
  expect_point(p.centre, -0.5, 0.75, 4);
}

// A wire ending on a patch's centre splits it into quarters in its place:
// centres a quarter of sqrt(area) along +-t1 and +-t2 (t1 the x axis for a
// normal along z, t2 = n x t1 the y axis), and the end names the first.
TEST_F(DeckBuild, WireOnPatchSplitsIt) {
  cards_ = {card(kCardSP, 1, {0, 0}, {0, 0, 0, 90, 0, 0.04}),
            card(kCardSP, 2, {0, 0}, {5, 0, 0, 0, 0, 1}),
            card(kCardGW, 3, {1, 2}, {0, 0, 0, 0, 0, 1, 0.001}), card(kCardGE, 4, {0}, {})};
  ASSERT_TRUE(build());
  ASSERT_EQ(deck_patch_count(structure_), 5);
  const double quarter[4][2] = {{0.05, 0.05}, {-0.05, 0.05}, {-0.05, -0.05}, {0.05, -0.05}};
  DeckPatch p;
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(deck_patch(structure_, k, &p));
    expect_point(p.centre, quarter[k][0], quarter[k][1], 0);
    EXPECT_NEAR(p.area, 0.01, 1e-15);
  }
  ASSERT_TRUE(deck_patch(structure_, 4, &p));
  expect_point(p.centre, 5, 0, 0);
  ASSERT_TRUE(deck_connect(connections_, structure_, &problem_));
  EXPECT_EQ(connections_.link[0][0], 100001);
  EXPECT_EQ(connections_.link[0][1], 2);
  EXPECT_EQ(connections_.link[1][0], 1);
}

// What the solver refuses, at its card.
TEST_F(DeckBuild, Refusals) {
  const DeckCard wire = card(kCardGW, 1, {1, 2}, {0, 0, 0.5, 1, 0, 0.5, 0.001});
  struct Case {
    const char* what;
    std::vector<DeckCard> cards;
    DeckProblemKind kind;
    long line;
  } cases[] = {
      {"move first", {card(kCardGM, 1, {0, 1}, {0, 0, 0, 1, 0, 0}), wire}, kDeckTransformFirst, 1},
      {"taper alone", {wire, card(kCardGC, 2, {}, {1, 0.1, 0.1})}, kDeckTaperWithoutWire, 2},
      {"taper missing", {card(kCardGW, 1, {1, 2}, {0, 0, 0, 1, 0, 0, 0}), card(kCardGE, 2, {}, {})},
       kDeckTaperMissing, 1},
      {"no segments", {card(kCardGW, 1, {1, 0}, {0, 0, 0, 1, 0, 0, 0.1})}, kDeckBadSegmentCount, 1},
      {"negative radius", {card(kCardGA, 1, {1, 3}, {1, 0, 90, -0.1})}, kDeckBadRadius, 1},
      {"no such tag", {wire, card(kCardGM, 2, {0, 1}, {0, 0, 0, 1, 0, 0, 7})}, kDeckMissingTag, 2},
      // Ten million copies of a wire: past the table of wires long before
      // the segments' count.
      {"copies past the table", {wire, card(kCardGM, 2, {0, 10000000}, {0, 0, 0, 0, 0, 1, 0})},
       kDeckTooLarge, 2},
      {"patch copies past the table",
       {card(kCardSP, 1, {0, 0}, {0, 0, 0, 0, 0, 0.01}),
        card(kCardGM, 2, {0, 10000000}, {0, 0, 0, 0, 0, 1, 0})},
       kDeckTooLarge, 2},
      {"arc past a circle", {card(kCardGA, 1, {1, 10}, {1, 400, 30, 0.001})}, kDeckArcPastCircle, 1},
      {"arc of one turn", {card(kCardGA, 1, {1, 10}, {1, 0, 360, 0.001})}, kDeckProblemNone, 0},
      {"flat helix", {card(kCardGH, 1, {1, 4}, {1, 0, 1, 1, 1, 1, 0.001})}, kDeckBadHelix, 1},
      {"in the plane", {wire, card(kCardGX, 2, {1, 10}, {})}, kDeckInSymmetryPlane, 2},
      {"off the plane", {wire, card(kCardGX, 2, {1, 1}, {})}, kDeckProblemNone, 0},
      {"crossing the plane",
       {card(kCardGW, 1, {1, 1}, {0, 0, -1, 1, 0, 1, 0.001}), card(kCardGX, 2, {1, 1}, {})},
       kDeckInSymmetryPlane, 2},
      {"below ground",
       {card(kCardGW, 1, {1, 1}, {0, 0, -0.0015, 1, 0, 1, 0.001}), card(kCardGE, 2, {1}, {})},
       kDeckBelowGround, 2},
      {"just touching ground",
       {card(kCardGW, 1, {1, 1}, {0, 0, -0.0009, 1, 0, 1, 0.001}), card(kCardGE, 2, {1}, {})},
       kDeckProblemNone, 0},
      {"in the ground plane",
       {card(kCardGW, 1, {1, 1}, {0, 0, 0.0009, 1, 0, 0.0009, 0.001}), card(kCardGE, 2, {1}, {})},
       kDeckInGroundPlane, 2},
      {"GE -1 asks nothing",
       {card(kCardGW, 1, {1, 1}, {0, 0, -1, 1, 0, 1, 0.001}), card(kCardGE, 2, {-1}, {})},
       kDeckProblemNone, 0},
      {"patch in the plane",
       {card(kCardSP, 1, {0, 0}, {1, 1, 0, 30, 45, 0.5}), card(kCardGX, 2, {1, 1}, {})},
       kDeckPatchInSymmetryPlane, 2},
      {"scale of 0", {wire, card(kCardGS, 2, {}, {0})}, kDeckBadScale, 2},
      {"no occurrence", {wire, card(kCardGR, 2, {0, 0}, {})}, kDeckBadCopyCount, 2},
      {"tag past 32 bits",
       {card(kCardGW, 1, {2000000000, 1}, {0, 0, 0.5, 1, 0, 0.5, 0.001}),
        card(kCardGM, 2, {2000000000, 1}, {0, 0, 0, 0, 0, 1})},
       kDeckTagOutOfRange, 2},
      {"corners missing", {card(kCardSP, 1, {0, 1}, {0, 0, 0, 1, 0, 0})}, kDeckPatchWithoutCorners, 1},
      {"a string of patches",
       {card(kCardSP, 1, {0, 1}, {0, 0, 0, 1, 0, 0}), card(kCardSC, 2, {}, {1, 1, 0}),
        card(kCardSC, 3, {0, 1}, {1, 2, 0})},
       kDeckCornersWithoutPatch, 3},
  };
  for (const Case& c : cases) {
    cards_ = c.cards;
    bool built = build();
    EXPECT_EQ(built, c.kind == kDeckProblemNone) << c.what;
    if (!built) {
      EXPECT_EQ(problem_.kind, c.kind) << c.what;
      EXPECT_EQ(problem_.line, c.line) << c.what;
    }
  }
}

// Five segments meeting at the origin: each end names the next segment of
// the junction in cyclic order, with the sign of the end it meets.
TEST_F(DeckBuild, JunctionCycle) {
  cards_ = {card(kCardGW, 1, {5, 1}, {0, 0, 0, 0, 0, 1, 0.01}),
            card(kCardGW, 2, {1, 1}, {0, 0, 0, 1, 0, 0, 0.01}),
            card(kCardGW, 3, {2, 1}, {0, 1, 0, 0, 0, 0, 0.01}),
            card(kCardGW, 4, {3, 1}, {-1, 0, 0, 0, 0, 0, 0.01}),
            card(kCardGW, 5, {4, 1}, {0, 0, -1, 0, 0, 0, 0.01}), card(kCardGE, 6, {0}, {})};
  ASSERT_TRUE(build());
  ASSERT_TRUE(deck_connect(connections_, structure_, &problem_));
  const int64_t want[5][2] = {{-2, 0}, {3, 0}, {0, -4}, {0, -5}, {0, 1}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(connections_.link[k][0], want[k][0]) << k;
    EXPECT_EQ(connections_.link[k][1], want[k][1]) << k;
  }
  ASSERT_EQ(connections_.junctions, 1u);
  const uint64_t ends[] = {0, 2, 5, 7, 9};  // -1 -2 +3 +4 +5
  ASSERT_EQ(connections_.junction_first[1], 5u);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(connections_.junction_end[k], ends[k]);
}

// Near ends: the tolerance is a thousandth of the searching segment's
// length, so a gap may join one way only; ends met from an earlier
// segment move to their centroid, ends met only from a later one stay.
// Under GE 1 an end near z = 0 names its own segment and goes to z = 0.
TEST_F(DeckBuild, NearEndsAndGround) {
  cards_ = {card(kCardGW, 1, {1, 1}, {0, 0, 0.5, 10, 0, 0.5, 0.001}),
            card(kCardGW, 2, {2, 1}, {10, 0, 0.505, 10, 0, 1.5, 0.001}),
            card(kCardGW, 3, {3, 1}, {20, 0, 1.5, 20, 0, 0.505, 0.001}),
            card(kCardGW, 4, {4, 1}, {20, 0, 0.5, 30, 0, 0.5, 0.001}),
            card(kCardGW, 5, {5, 1}, {40, 0, 0.0004, 40, 0, 1, 0.001}),
            card(kCardGE, 6, {1}, {})};
  ASSERT_TRUE(build());
  ASSERT_TRUE(deck_connect(connections_, structure_, &problem_));
  // 1 (length 10) meets 2 across 0.005; 2 (about 1) does not meet 1.
  EXPECT_EQ(connections_.link[0][1], 2);
  EXPECT_EQ(connections_.link[1][0], 0);
  EXPECT_NEAR(connections_.end[0][1][2], 0.5025, 1e-12);
  EXPECT_NEAR(connections_.end[1][0][2], 0.5025, 1e-12);
  // 4 meets 3 from the later segment only: nothing moves.
  EXPECT_EQ(connections_.link[2][1], 0);
  EXPECT_EQ(connections_.link[3][0], 3);
  EXPECT_DOUBLE_EQ(connections_.end[2][1][2], 0.505);
  EXPECT_EQ(connections_.link[4][0], 5);
  EXPECT_EQ(connections_.end[4][0][2], 0.0);
}

// The hashed search against an all-pairs search of the same rule, on ends
// crowded into a few places at distances around the tolerance.
TEST_F(DeckBuild, SearchMatchesAllPairs) {
  unsigned seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xffff) / 65536.0;
  };
  const double hub[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
  for (int w = 0; w < 400; ++w) {
    const double* p = hub[static_cast<int>(next() * 4) % 4];
    const double* q = hub[static_cast<int>(next() * 4) % 4];
    if (p == q) q = hub[(q - hub[0]) / 3 == 3 ? 0 : (q - hub[0]) / 3 + 1];
    double jitter = 0.004 * next();
    cards_.push_back(card(kCardGW, w + 1, {w + 1, 1},
                          {p[0] + jitter * (next() - 0.5), p[1] + jitter * (next() - 0.5), p[2],
                           q[0], q[1] + jitter * (next() - 0.5), q[2], 0.001}));
  }
  cards_.push_back(card(kCardGE, 401, {0}, {}));
  ASSERT_TRUE(build());
  std::vector<Segment> s = segments();
  ASSERT_TRUE(deck_connect(connections_, structure_, &problem_));
  size_t n = s.size();
  int joined = 0;
  for (size_t i = 0; i < n; ++i) {
    double length = std::sqrt(std::pow(s[i].b[0] - s[i].a[0], 2) +
                              std::pow(s[i].b[1] - s[i].a[1], 2) +
                              std::pow(s[i].b[2] - s[i].a[2], 2));
    for (int e = 0; e < 2; ++e) {
      const double* p = e == 0 ? s[i].a : s[i].b;
      int64_t want = 0;
      for (size_t step = 1; step < n && want == 0; ++step) {
        size_t j = (i + step) % n;
        for (int f = 0; f < 2 && want == 0; ++f) {
          const double* q = f == 0 ? s[j].a : s[j].b;
          double sep = std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]) + std::fabs(p[2] - q[2]);
          if (sep <= 1e-3 * length) {
            int64_t number = static_cast<int64_t>(j) + 1;
            want = (e == 0) == (f == 1) ? number : -number;
          }
        }
      }
      joined += want != 0;
      EXPECT_EQ(connections_.link[i][e], want) << i << " " << e;
    }
  }
  EXPECT_GT(joined, 100);  // the fixture does crowd its ends
}

}  // namespace
