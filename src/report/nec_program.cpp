#include "report/nec_program.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "number/general_format.h"
#include "number/integer_format.h"
#include "number/shortest_double.h"
#include "number/shortest_single_text.h"
#include "os/diagnostic.h"
#include "report/export_text.h"
#include "report/feed_points.h"

// A number in a diagnostic: %G's text, as the check's findings write it.
static void put_general(Line& line, double value) {
  char text[kGeneralMax];
  line_bytes(line, text, format_general(value, text));
}

// --- The cards read back from the spool, one a line as the sink wrote them ---

struct Card {
  uint64_t index;
  uint64_t tag;
  float a[3];
  float b[3];
  const char* text;  // the line, its line feed included
  size_t length;
};

// The spool's own block is the buffer: it has been written out.
struct CardReader {
  Spool* spool;
  size_t next;
  size_t filled;
  uint64_t index;
};

static void reader_start(CardReader& reader, Spool* spool) {
  spool_rewind(spool);
  reader.spool = spool;
  reader.next = 0;
  reader.filled = 0;
  reader.index = 0;
}

// "GW TAG 1 X1 Y1 Z1 X2 Y2 Z2 R": the texts are the shortest ones of
// single-precision values, which strtof reads back exactly.
static void parse_card(Card& card) {
  char* p = const_cast<char*>(card.text) + 3;
  card.tag = strtoull(p, &p, 10);
  strtol(p, &p, 10);
  for (int i = 0; i < 3; i++) card.a[i] = strtof(p, &p);
  for (int i = 0; i < 3; i++) card.b[i] = strtof(p, &p);
}

static bool next_card(CardReader& reader, Card& card) {
  char* block = reader.spool->block;
  char* end = static_cast<char*>(memchr(block + reader.next, '\n', reader.filled - reader.next));
  if (end == nullptr) {
    size_t left = reader.filled - reader.next;
    memmove(block, block + reader.next, left);
    reader.next = 0;
    reader.filled = left + spool_read(reader.spool, block + left, kSpoolBlock - left);
    end = static_cast<char*>(memchr(block, '\n', reader.filled));
    if (end == nullptr) return false;
  }
  card.text = block + reader.next;
  card.length = static_cast<size_t>(end + 1 - card.text);
  card.index = reader.index++;
  reader.next += card.length;
  parse_card(card);
  return true;
}

static FeedSegment card_segment(const Card& card) {
  FeedSegment segment;
  memset(&segment, 0, sizeof segment);
  memcpy(segment.a, card.a, sizeof card.a);
  memcpy(segment.b, card.b, sizeof card.b);
  segment.index = card.index;
  segment.wire = card.tag;
  return segment;
}

// --- Where each feed's source goes ---

// A centred source's window: the k cards either side of the node, written
// as 2k + 1 segments.
constexpr int kWindowMost = 3;

struct FeedPlan {
  FeedVerdict verdict;
  // Centred: whether the wire may run on in one line from the two cards
  // (they are consecutive cards of one tag), the cards beyond them, and
  // how many segment ends meet at the nodes that would move.
  bool straight;
  Card left[kWindowMost - 1];
  Card right[kWindowMost - 1];
  int left_count;
  int right_count;
  int left_ends[kWindowMost - 1];
  int right_ends[kWindowMost - 1];
  int k;                  // the window's half width; 0: no window
  uint64_t first_card;    // the window's cards, first to last
  uint64_t last_card;
  uint64_t source_card;   // the card that gets the source (a window's: its middle card's)
  double ends[2][3];      // a window's ends
  double source[2][3];    // an unequal window's source segment
  uint64_t segment;       // the source's segment in the deck written, from 1
  uint64_t other_segment;  // the second segment's there, when there is one
};

// A card's first segment in the deck written, from 1: each window writes
// one segment more than it takes, at the card ending at its node.
static uint64_t deck_number(const FeedPlan* plans, int feeds, uint64_t index) {
  uint64_t before = 0;
  for (int g = 0; g < feeds; g++) {
    if (plans[g].k > 0 && plans[g].verdict.first->index < index) before++;
  }
  return index + 1 + before;
}

static void point_of(const float f[3], double out[3]) {
  for (int i = 0; i < 3; i++) out[i] = f[i];
}

static bool same_point(const float a[3], const float b[3]) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

static double card_length(const Card& card) { return segment_length(card_segment(card)); }

// Whether card runs on the line from, its length that of the node's.
static bool runs_on(const Card& card, const double from[3], const double to[3], double length) {
  if (std::fabs(card_length(card) - length) > kFeedTolerance * length) return false;
  double u[3], v[3];
  for (int i = 0; i < 3; i++) {
    u[i] = to[i] - from[i];
    v[i] = static_cast<double>(card.b[i]) - card.a[i];
  }
  return feed_in_line(u, v);
}

// The nodes a window of half width j + 2 would move besides the feed's:
// left's start and right's end.
static const float* moved_node(const FeedPlan& plan, int side, int j) {
  if (side == 0) return j == 0 ? plan.verdict.first->a : plan.left[j - 1].a;
  return j == 0 ? plan.verdict.second->b : plan.right[j - 1].b;
}

static void plan_window(FeedPlan& plan, const double p[3]) {
  const FeedSegment& first = *plan.verdict.first;
  const FeedSegment& second = *plan.verdict.second;
  plan.k = 1;
  plan.first_card = first.index;
  plan.last_card = second.index;
  plan.source_card = first.index;
  const float* far_first = feed_far_end(first, p);
  const float* far_second = feed_far_end(second, p);
  point_of(far_first, plan.ends[0]);
  point_of(far_second, plan.ends[1]);
  if (plan.verdict.kind == kFeedUnequal) {
    // Two thirds of the shorter segment, centred on the node (the
    // segments' common end, which the point is within reach of).
    double node[3];
    point_of(far_first == first.a ? first.b : first.a, node);
    double a = segment_length(first), b = segment_length(second);
    double s = (a < b ? a : b) / 3;
    for (int i = 0; i < 3; i++) {
      plan.source[0][i] = node[i] + (plan.ends[0][i] - node[i]) * (s / a);
      plan.source[1][i] = node[i] + (plan.ends[1][i] - node[i]) * (s / b);
    }
    return;
  }
  if (!plan.straight) return;
  double length = segment_length(first);
  double from[3], to[3];
  point_of(first.a, from);
  point_of(second.b, to);
  for (int j = 0; j + 1 < kWindowMost; j++) {
    if (j >= plan.left_count || j >= plan.right_count) break;
    const Card& left = plan.left[j];
    const Card& right = plan.right[j];
    if (left.tag != first.wire || right.tag != first.wire) break;
    if (!same_point(left.b, moved_node(plan, 0, j)) ||
        !same_point(right.a, moved_node(plan, 1, j))) {
      break;
    }
    if (!runs_on(left, from, to, length) || !runs_on(right, from, to, length)) break;
    // The nodes that move must have nothing but the wire itself.
    if (plan.left_ends[j] != 2 || plan.right_ends[j] != 2) break;
    plan.k = j + 2;
    plan.first_card = left.index;
    plan.last_card = right.index;
    point_of(left.a, plan.ends[0]);
    point_of(right.b, plan.ends[1]);
  }
  plan.source_card = first.index;
}

// The points of a window's 2k + 1 segments: from its start to its end in
// equal steps, or for an unequal one its start, the source's ends and its end.
static void window_point(const FeedPlan& plan, int j, double out[3]) {
  int n = 2 * plan.k + 1;
  if (plan.verdict.kind == kFeedUnequal) {
    const double* points[4] = {plan.ends[0], plan.source[0], plan.source[1], plan.ends[1]};
    memcpy(out, points[j], sizeof(double) * 3);
    return;
  }
  for (int i = 0; i < 3; i++) {
    out[i] = plan.ends[0][i] + (plan.ends[1][i] - plan.ends[0][i]) * j / n;
  }
}

// The place of a card in the feed's window, from 0; -1 when it is not
// one of its cards (those between two wires' ends are not).
static int window_place(const FeedPlan& plan, uint64_t index) {
  if (plan.k == 0) return -1;
  uint64_t first = plan.verdict.first->index, second = plan.verdict.second->index;
  if (index >= plan.first_card && index <= first) return static_cast<int>(index - plan.first_card);
  if (index >= second && index <= plan.last_card) return plan.k + static_cast<int>(index - second);
  return -1;
}

// Whether two feeds' sources or windows take a card in common.
static bool plans_share(const FeedPlan& a, const FeedPlan& b) {
  if (a.k == 0 && b.k == 0) return a.source_card == b.source_card;
  if (a.k == 0) return window_place(b, a.source_card) >= 0;
  if (b.k == 0) return window_place(a, b.source_card) >= 0;
  for (uint64_t i = a.first_card; i <= a.last_card; i++) {
    if (window_place(a, i) >= 0 && window_place(b, i) >= 0) return true;
  }
  return false;
}

// --- Output ---

static void put_single(char*& p, double value) {
  p += format_shortest_single(static_cast<float>(value), p);
}

static void out_segment(OutStream& out, const NecProgramSetup& setup, uint64_t tag,
                        const double a[3], const double b[3]) {
  char text[256];  // a card is at most 132
  char* p = text;
  memcpy(p, "GW ", 3);
  p += 3;
  p += format_integer(static_cast<long long>(tag), p);
  memcpy(p, " 1", 2);
  p += 2;
  for (int i = 0; i < 6; i++) {
    *p++ = ' ';
    put_single(p, i < 3 ? a[i] : b[i - 3]);
  }
  *p++ = ' ';
  memcpy(p, setup.radius_text, setup.radius_length);
  p += setup.radius_length;
  *p++ = '\n';
  out_write(out, text, static_cast<size_t>(p - text));
}

static void out_number(OutStream& out, double value) {
  char text[kDoubleTextMax];
  out_write(out, text, double_decimal_text(shortest_double_decimal(value), text));
}

static void out_integer(OutStream& out, long long value) {
  char text[kIntegerMax];
  out_write(out, text, format_integer(value, text));
}


static void refuse(const NecProgramSetup& setup, const char* words, const FeedPoint& feed) {
  Line line;
  diagnostic_start(line);
  line_text(line, "--feed=");
  if (feed.text != nullptr) {
    line_name(line, feed.text, strlen(words) + 2);
  } else {
    for (int axis = 0; axis < 3; axis++) {
      if (axis > 0) line_text(line, ",");
      put_general(line, feed.point[axis]);
    }
  }
  line_text(line, ": ");
  line_text(line, words);
  diagnostic_exit(*setup.end, line, kStatusRefused);
}

// With a ground, the solver stops at a segment that reaches below it by
// more than 0.001 of its length; the run refuses such a mesh instead.
static void refuse_below_ground(const NecProgramSetup& setup) {
  CardReader reader;
  Card card;
  reader_start(reader, setup.cards);
  uint64_t written = 0;
  while (next_card(reader, card)) {
    written++;
    double low = card.a[2] < card.b[2] ? card.a[2] : card.b[2];
    if (low >= -kFeedTolerance * card_length(card)) continue;
    Line line;
    diagnostic_start(line);
    line_text(line, "--ground: segment ");
    line_integer(line, static_cast<long long>(written));
    line_text(line, " (tag ");
    line_integer(line, static_cast<long long>(card.tag));
    line_text(line, ") reaches z = ");
    put_general(line, low);
    line_text(line, ", below the ground: the solver stops (segment extends below ground)");
    diagnostic_exit(*setup.end, line, kStatusRefused);
  }
}

void nec_write_program(const NecProgramSetup& setup) {
  const ProgramRequest& options = *setup.program;
  OutStream& out = *setup.out;
  int feeds = options.feed_count;
  if (options.ground.kind != kGroundNone) refuse_below_ground(setup);
  FeedTallies tallies;
  feed_tallies_start(tallies, options.feeds, feeds, options.ground.kind != kGroundNone);
  FeedPlan plans[kMaxFeeds];
  memset(plans, 0, sizeof plans);
  CardReader reader;
  Card card;
  if (feeds > 0) {
    // Where each feed falls.
    reader_start(reader, setup.cards);
    while (next_card(reader, card)) feed_tally_segment(tallies, card_segment(card));
    for (int f = 0; f < feeds; f++) {
      FeedPlan& plan = plans[f];
      plan.verdict = feed_verdict(tallies, f);
      if (plan.verdict.kind == kFeedNowhere) {
        refuse(setup, "at no node and on no segment, within 0.001 of a segment's length",
               options.feeds[f]);
      }
      plan.straight = plan.verdict.kind == kFeedCentred &&
                      plan.verdict.second->index == plan.verdict.first->index + 1 &&
                      plan.verdict.second->wire == plan.verdict.first->wire &&
                      same_point(plan.verdict.first->b, plan.verdict.second->a);
    }
    // The cards beyond a straight pair, then the ends at the nodes they
    // would move.
    reader_start(reader, setup.cards);
    while (next_card(reader, card)) {
      for (int f = 0; f < feeds; f++) {
        FeedPlan& plan = plans[f];
        if (!plan.straight) continue;
        uint64_t first = plan.verdict.first->index, second = plan.verdict.second->index;
        for (int j = 0; j + 1 < kWindowMost; j++) {
          if (first >= static_cast<uint64_t>(j) + 1 && card.index == first - j - 1) {
            plan.left[j] = card;
            plan.left[j].text = nullptr;
            plan.left_count = j + 1 > plan.left_count ? j + 1 : plan.left_count;
          }
          if (card.index == second + j + 1) {
            plan.right[j] = card;
            plan.right[j].text = nullptr;
            plan.right_count = j + 1 > plan.right_count ? j + 1 : plan.right_count;
          }
        }
      }
    }
    reader_start(reader, setup.cards);
    while (next_card(reader, card)) {
      FeedSegment segment = card_segment(card);
      double length = segment_length(segment);
      for (int f = 0; f < feeds; f++) {
        FeedPlan& plan = plans[f];
        if (!plan.straight) continue;
        double node_length = segment_length(*plan.verdict.first);
        double tolerance_length = length < node_length ? length : node_length;
        for (int j = 0; j + 1 < kWindowMost; j++) {
          for (int side = 0; side < 2; side++) {
            if (j > 0 && j > (side == 0 ? plan.left_count : plan.right_count)) continue;
            double node[3];
            point_of(moved_node(plan, side, j), node);
            bool at = feed_at_end(node, segment.a, tolerance_length) ||
                      feed_at_end(node, segment.b, tolerance_length);
            (side == 0 ? plan.left_ends : plan.right_ends)[j] += at;
          }
        }
      }
    }
    for (int f = 0; f < feeds; f++) {
      FeedPlan& plan = plans[f];
      FeedVerdictKind kind = plan.verdict.kind;
      if (kind == kFeedCentred || kind == kFeedUnequal) {
        plan_window(plan, options.feeds[f].point);
      } else {
        plan.source_card = plan.verdict.first->index;
      }
    }
    // Windows and sources of two feeds must not share a card.
    for (int f = 0; f < feeds; f++) {
      for (int g = 0; g < f; g++) {
        if (plans_share(plans[f], plans[g])) {
          refuse(setup, "its source would take a segment of an earlier --feed's; give feeds "
                        "at least three segments apart",
                 options.feeds[f]);
        }
      }
    }
    for (int f = 0; f < feeds; f++) {
      FeedPlan& plan = plans[f];
      uint64_t card_index = plan.k > 0 ? plan.first_card : plan.source_card;
      plan.segment = deck_number(plans, feeds, card_index) + static_cast<uint64_t>(plan.k);
      if (plan.verdict.second != nullptr) {
        plan.other_segment = deck_number(plans, feeds, plan.verdict.second->index);
      }
    }
    bool warned = false;
    for (int f = 0; f < feeds; f++) {
      if (!feed_verdict_warns(plans[f].verdict.kind)) continue;
      if (options.warn != nullptr) {
        options.warn(*setup.end, plans[f].verdict, options.feeds[f].point, plans[f].segment,
                     plans[f].other_segment);
      }
      warned = true;
    }
    // A strict run refuses what a check warns about.
    if (warned && options.strict) end_run(*setup.end, kStatusRefused);
    // The cards, with each window's written anew.
    out_write(out, setup.head, setup.head_length);
    reader_start(reader, setup.cards);
    while (next_card(reader, card)) {
      const FeedPlan* window = nullptr;
      int i = -1;
      for (int f = 0; f < feeds && i < 0; f++) {
        i = window_place(plans[f], card.index);
        window = &plans[f];
      }
      if (i < 0) {
        out_write(out, card.text, card.length);
        continue;
      }
      // Card i of the window writes segment i, and the one ending at the
      // node the source segment after it.
      int from = i <= window->k - 1 ? i : i + 1;
      int count = i == window->k - 1 ? 2 : 1;
      for (int s = from; s < from + count; s++) {
        double a[3], b[3];
        window_point(*window, s, a);
        window_point(*window, s + 1, b);
        out_segment(out, setup, card.tag, a, b);
      }
    }
  } else {
    out_write(out, setup.head, setup.head_length);
    out_spool(out, setup.cards);
  }
  out_text(out, options.ground.kind != kGroundNone ? "GE 1\n" : "GE 0\n");
  if (options.ground.kind == kGroundPerfect) out_text(out, "GN 1\n");
  if (options.ground.kind == kGroundReal) {
    out_text(out, "GN 2 0 0 0 ");
    out_number(out, options.ground.permittivity);
    out_text(out, " ");
    out_number(out, options.ground.conductivity);
    out_text(out, "\n");
  }
  for (int f = 0; f < feeds; f++) {
    out_text(out, "EX 0 0 ");
    out_integer(out, static_cast<long long>(plans[f].segment));
    out_text(out, " 0 1 0\n");
  }
  const FrequencySweep& sweep = options.frequency;
  if (sweep.steps > 0) {
    out_text(out, "FR 0 ");
    out_integer(out, sweep.steps);
    out_text(out, " 0 0 ");
    out_number(out, sweep.start);
    out_text(out, " ");
    out_number(out, sweep.steps > 1 ? (sweep.stop - sweep.start) / (sweep.steps - 1) : 0);
    out_text(out, "\n");
  }
  if (feeds > 0) out_text(out, "XQ\nEN\n");
}
