#include "report/feed_points.h"

#include <cmath>
#include <cstring>

void feed_tallies_start(FeedTallies& tallies, const FeedPoint* feeds, int count, bool ground) {
  memset(&tallies, 0, sizeof tallies);
  tallies.feeds = feeds;
  tallies.count = count;
  tallies.ground = ground;
}

static double distance(const double p[3], const float q[3]) {
  double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double segment_length(const FeedSegment& s) {
  double a[3] = {s.a[0], s.a[1], s.a[2]};
  return distance(a, s.b);
}

bool feed_at_end(const double point[3], const float end[3], double length) {
  return distance(point, end) <= kFeedTolerance * length;
}

// Within the tolerance of the segment's axis, between its ends.
static bool feed_inside(const double p[3], const FeedSegment& s, double length) {
  double along = 0, across = 0;
  double d[3], r[3];
  for (int i = 0; i < 3; i++) {
    d[i] = static_cast<double>(s.b[i]) - s.a[i];
    r[i] = p[i] - s.a[i];
    along += d[i] * r[i];
  }
  along /= length * length;
  if (!(along > 0 && along < 1)) return false;
  for (int i = 0; i < 3; i++) {
    double off = r[i] - along * d[i];
    across += off * off;
  }
  return std::sqrt(across) <= kFeedTolerance * length;
}

void feed_tally_segment(FeedTallies& tallies, const FeedSegment& segment) {
  double length = segment_length(segment);
  for (int f = 0; f < tallies.count; f++) {
    const double* p = tallies.feeds[f].point;
    FeedTally& tally = tallies.tally[f];
    int ends = feed_at_end(p, segment.a, length) + feed_at_end(p, segment.b, length);
    if (ends > 0) {
      // A segment both of whose ends are at the point is too short to
      // tell them apart; it counts as one end.
      if (tally.touches < 2) tally.touching[tally.touches] = segment;
      tally.touches++;
    } else if (!tally.inside_found && feed_inside(p, segment, length)) {
      tally.inside_found = true;
      tally.inside = segment;
    }
  }
}

bool feed_in_line(const double u[3], const double v[3]) {
  double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                     u[0] * v[1] - u[1] * v[0]};
  double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
  double norms = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) *
                 std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return dot > 0 && sine <= kFeedTolerance * norms;
}

const float* feed_far_end(const FeedSegment& segment, const double point[3]) {
  return distance(point, segment.a) < distance(point, segment.b) ? segment.b : segment.a;
}

// The two segments run on from the node in one line: from the first's
// far end to the node (its end at the point) and on to the second's far
// end, turning by under 0.001 rad.
static bool in_line(const FeedSegment& first, const FeedSegment& second, const double p[3]) {
  const float* a = feed_far_end(first, p);
  const float* node = a == first.a ? first.b : first.a;
  const float* b = feed_far_end(second, p);
  double u[3], v[3];
  for (int i = 0; i < 3; i++) {
    u[i] = static_cast<double>(node[i]) - a[i];
    v[i] = static_cast<double>(b[i]) - node[i];
  }
  return feed_in_line(u, v);
}

FeedVerdict feed_verdict(const FeedTallies& tallies, int feed) {
  const FeedTally& tally = tallies.tally[feed];
  const double* p = tallies.feeds[feed].point;
  FeedVerdict verdict = {kFeedNowhere, nullptr, nullptr, tally.touches};
  if (tally.touches == 0) {
    if (tally.inside_found) {
      verdict.kind = kFeedInside;
      verdict.first = &tally.inside;
    }
    return verdict;
  }
  verdict.first = &tally.touching[0];
  if (tally.touches == 1) {
    bool grounded = tallies.ground &&
                    std::fabs(p[2]) <= kFeedTolerance * segment_length(tally.touching[0]);
    verdict.kind = grounded ? kFeedGroundEnd : kFeedFreeEnd;
    return verdict;
  }
  if (tally.touches > 2) {
    verdict.kind = kFeedJunction;
    return verdict;
  }
  verdict.second = &tally.touching[1];
  if (!in_line(tally.touching[0], tally.touching[1], p)) {
    verdict.kind = kFeedBend;
    return verdict;
  }
  double first = segment_length(tally.touching[0]);
  double second = segment_length(tally.touching[1]);
  double larger = first > second ? first : second;
  bool equal = std::fabs(first - second) <= kFeedTolerance * larger;
  verdict.kind = equal ? kFeedCentred : kFeedUnequal;
  return verdict;
}
