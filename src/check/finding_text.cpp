// The words of every warning a check run gives, for each kind of finding
// (finding.h): where it is, what was expected there, what was found, and
// what a report run does with it.

#include <cmath>
#include <cstring>

#include "check/finding.h"
#include "check/segment_cause.h"
#include "mesh/vertex_table.h"
#include "number/shortest_single_text.h"
#include "record/stop_text.h"

// A caller sets just the fields its kind's words use. What it leaves alone reads as zero or null,
// and the writers below depend on that: a count of 0 says no group, and a null format means the
// report itself.
Finding make_finding(FindingKind kind, InputPlace place) {
  Finding finding;
  // Finding has to stay a plain type for this: a member with a constructor of its own would be
  // overwritten by the zero bytes.
  memset(&finding, 0, sizeof finding);
  finding.kind = kind;
  finding.place = place;
  return finding;
}

void put_real(Line& line, double value) { line_general(line, value); }

// A coordinate as vtk, msh and nec write it: the shortest text of its
// single-precision value.
static void put_single(Line& line, double value) {
  // The buffer is filled while the arguments of line_bytes are worked out, so it is ready when
  // line_bytes runs. The length returned bounds the text, and no terminating zero is needed. The
  // cast does the rounding: 16777217 becomes 16777216, the nearest single.
  char text[kSingleShortestMax];
  line_bytes(line, text, format_shortest_single(static_cast<float>(value), text));
}

void put_point(Line& line, double x, double y, double z) {
  line_text(line, "(");
  put_real(line, x);
  line_text(line, ", ");
  put_real(line, y);
  line_text(line, ", ");
  put_real(line, z);
  line_text(line, ")");
}

// The words are chosen for exactly 1, so 0 takes the plural: 1 gives "1 more span", 0 would give
// "0 more spans". The count has to fit a signed long long, as line_integer is given one.
void put_count(Line& line, unsigned long long n, const char* one, const char* many) {
  line_integer(line, static_cast<long long>(n));
  line_text(line, " ");
  line_text(line, n == 1 ? one : many);
}

// A character found in the input: 'c' when printable, else byte 0xhh, or
// "end of input".
static void put_found(Line& line, int c) {
  // The end of input is a code and not a character, so it is tested before line_character sees it.
  // Returning a void call, here and below, writes the words and leaves the function in one
  // statement.
  if (c == kInputEnd) return line_text(line, "end of input");
  line_character(line, c);
}

// What the field is, in words: "x of vertex 2 of wire 1".
static void put_field(Line& line, Field field) {
  // The words are a bare noun phrase, so that each caller can carry on with ": expected ...".
  // There is no default: a field kind added without a case here would leave the sentence without
  // its subject.
  switch (field.kind) {
    case kMaximum:
      return line_text(line, "the maximum segment length");
    case kFirstNode:
      return line_text(line, "the first node number");
    case kCount:
      return line_text(line, "the count of a record head");
    case kMinimum:
      return line_text(line, "the minimum divisions of a record head");
    case kVertex:
      line_text(line, kAxisNames[field.axis]);
      line_text(line, " of vertex ");
      // The index counts from 0 and the words from 1, so index 1 is said as "vertex 2". The wire
      // number is written as it stands.
      line_integer(line, field.index + 1);
      line_text(line, " of wire ");
      return line_integer(line, field.wire);
    case kOffset:
      line_text(line, kOffsetNames[field.axis]);
      return line_text(line, " of a repeat offset");
  }
}

// The later fields of each group, in words, after the one that failed.
static const char* later_name(Field field, int later) {
  // For a vertex or an offset, later is an axis and indexes the name table, so it must be a valid
  // index there. After the maximum a single field can follow, the first node number, and later is
  // ignored.
  switch (field.kind) {
    case kMaximum:
      return "the first node number";
    case kVertex:
      return kAxisNames[later];
    case kOffset:
      return kOffsetNames[later];
    default:
      return "";
  }
}

// A byte the user may not know is there.
static void put_mark_guess(Line& line, const Finding& f) {
  // 0xef is the first of the mark's three bytes, but it also begins other UTF-8 characters. The
  // guess is therefore made just at the start of the input, and put as a question.
  if (f.found == 0xef && f.at_start) line_text(line, " (part of a UTF-8 byte order mark?)");
}

// The kinds share the fields of Finding and use them differently: number is the integer found for
// a wrapped field, but a line of the input for the layout and missing minimum kinds. Check what a
// field means for the kind before reusing it.
static void put_reading(Line& line, const Finding& f) {
  switch (f.kind) {
    case kFindingJoined:
      put_field(line, f.field);
      line_text(line, ": expected white space after the number, found ");
      put_found(line, f.found);
      line_text(line, "; a report run takes ");
      // The value is held as a double for both sorts of field. An integer field is cast back, so
      // that it is written as an integer and not in the general form of a real.
      if (f.real) {
        put_real(line, f.value);
      } else {
        line_integer(line, static_cast<long long>(f.value));
      }
      line_text(line, " and leaves ");
      // With no rest recorded, the character that stopped the number is what can be shown as left
      // for the next field.
      if (f.rest_length == 0) {
        put_found(line, f.found);
      } else {
        line_text(line, "'");
        line_bytes(line, f.rest, f.rest_length);
        // The length reaching kFindingRestShown is the one sign here that the text was cut, so the
        // dots depend on the finding being filled with the same limit.
        line_text(line, f.rest_length == kFindingRestShown ? "...'" : "'");
      }
      return line_text(line, " for the next field");
    case kFindingBeyondRange:
      put_field(line, f.field);
      line_text(line, ": expected a magnitude below 2^128, found a larger one; a report run "
                      "reads ");
      return put_real(line, f.value);
    case kFindingBelowRange:
      put_field(line, f.field);
      return line_text(line, ": expected 0 or a magnitude of at least 2^-126, found a smaller "
                             "one; a report run reads 0");
    case kFindingDroppedDigits:
      put_field(line, f.field);
      return line_text(line, ": expected at most 18 significant digits, found more; a report "
                             "run drops the later ones without rounding");
    case kFindingWrapped:
      put_field(line, f.field);
      line_text(line, ": expected an integer from -32768 to 32767, found ");
      // A number at the cap, of either sign, stands for any magnitude from there up, so its digits
      // are not the user's and a bound is said instead.
      if (f.number == kIntFieldCap || f.number == -kIntFieldCap) {
        line_text(line, "one of magnitude 4294967296 or more");
      } else {
        line_integer(line, f.number);
      }
      line_text(line, "; a report run keeps its low 16 bits, ");
      line_integer(line, f.kept_number);
      // A count is special because 0 is the terminator: 65536 has low 16 bits of 0, so a large
      // count can end the description early. Other values change without ending it: 40000 is kept
      // as -25536.
      if (f.field.kind == kCount && f.kept_number == 0) {
        line_text(line, ", which ends the description");
      }
      return;
    case kFindingRepeatMinimum:
      line_text(line, "the minimum divisions of a repeat record: expected 0, found ");
      line_integer(line, f.number);
      return line_text(line, "; a report run ignores it, as the copies keep the minimum of the "
                             "wire they repeat");
    case kFindingUnreadField: {
      // The two integer fields are named and the others taken as reals. A count that cannot be
      // read has a kind of its own, kFindingUnreadHead, so it needs no place in this test.
      bool real = f.field.kind != kFirstNode && f.field.kind != kMinimum;
      put_field(line, f.field);
      line_text(line, real ? ": expected a real, found " : ": expected an integer, found ");
      put_found(line, f.found);
      put_mark_guess(line, f);
      line_text(line, "; a report run leaves it at ");
      put_real(line, f.kept[0]);
      // A group of three names its fields by axis, from the one that failed.
      int first_later = f.field.kind == kMaximum ? 1 : f.field.axis + 1;
      // kept[0] is the failed field and the rest are those after it. If x fails, axis is 0,
      // first_later is 1 and kept_count 3: i = 1 names axis 1 after a comma, i = 2 names axis 2
      // after " and ". If y fails, the one later field is z, joined by " and ".
      for (int i = 1; i < f.kept_count; i++) {
        line_text(line, i == f.kept_count - 1 ? " and " : ", ");
        line_text(line, later_name(f.field, first_later + i - 1));
        line_text(line, " at ");
        put_real(line, f.kept[i]);
      }
      return;
    }
    case kFindingByteOrderMark:
      return line_text(line, "the input starts with a UTF-8 byte order mark (bytes 0xef 0xbb "
                             "0xbf); a report run skips it and reads the description after it");
    case kFindingUnreadHead:
      line_text(line, "the count of a record head: expected an integer, found ");
      put_found(line, f.found);
      // Nothing was found that could be part of a byte order mark, so this case leaves before the
      // guess and speaks of the missing terminator instead.
      if (f.found == kInputEnd) {
        return line_text(line, "; the terminator record (count 0) is missing, and a report "
                               "run writes the report of everything before it (status 1)");
      }
      put_mark_guess(line, f);
      return line_text(line, "; a report run ends the description here and writes the report "
                             "of what came before it (status 1)");
    case kFindingLayout: {
      // The count is exact in the words for 1 or 2 numbers, and anything else is said as more than
      // 3. A line with exactly 3 must therefore not be given as this finding.
      bool fewer = f.numbers < 3;
      line_text(line, "line ");
      line_integer(line, f.number);
      line_text(line, " has ");
      if (fewer) {
        put_count(line, static_cast<unsigned long long>(f.numbers), "number", "numbers");
      } else {
        line_text(line, "more than 3 numbers");
      }
      // A surplus number and a missing one shift the fields in opposite ways. With a surplus, the
      // extra number is taken as x of the next vertex, so f.vertex is there the vertex that
      // receives it, while below it is the short one.
      if (!fewer) {
        line_text(line, " where the wire's other vertices have 3, one vertex a line; every "
                        "later field shifts: a report run reads this number as x of vertex ");
        line_integer(line, f.vertex);
        line_text(line, " of wire ");
        return line_integer(line, f.field.wire);
      }
      line_text(line, f.head_basis ? " where a vertex has 3, its record head standing alone "
                                     "on the line above"
                                   : " where the wire's other vertices have 3, one vertex a "
                                     "line");
      line_text(line, ": a coordinate of vertex ");
      line_integer(line, f.vertex);
      line_text(line, " of wire ");
      line_integer(line, f.field.wire);
      line_text(line, " is likely missing; a report run reads it as ");
      // This is the vertex as the shifted reading makes it. From a line "1 2" followed by "4 5 6"
      // it is (1, 2, 4): the z comes from the later line, which is why that line is named too.
      put_point(line, f.read_vertex[0], f.read_vertex[1], f.read_vertex[2]);
      line_text(line, ", its z from line ");
      line_integer(line, f.z_line);
      return line_text(line, ", and every later field shifts");
    }
    case kFindingNoMinimum:
      line_text(line, "the record head's count stands alone on its line: a report run reads "
                      "the minimum divisions (");
      // kept_number is the minimum as it was read, and number the line it came from. With a head
      // of "2" alone and then "5 0 0", the 5 is taken as the minimum and the vertex starts one
      // number late.
      line_integer(line, f.kept_number);
      line_text(line, ") from line ");
      line_integer(line, f.number);
      line_text(line, f.head_basis ? ", where the offset likely begins,"
                                   : ", where vertex 1 likely begins,");
      return line_text(line, " and every later field shifts; the minimum is likely missing "
                             "(0 for none)");
    case kFindingAfterTerminator:
      line_text(line, "expected nothing after the terminator, found ");
      put_found(line, f.found);
      return line_text(line, "; a report run does not read past the terminator, so none of "
                             "this is used");
    default:
      return;
  }
}

// A range of one is said in the singular: first and last both 4 with tag 2 give "segment 4 (tag
// 2)", while 4 and 9 give "segments 4 to 9 (tag 2)".
void put_deck_segments(Line& line, const FindingWire& wire) {
  bool one = wire.first_segment == wire.last_segment;
  line_text(line, one ? "segment " : "segments ");
  line_integer(line, static_cast<long long>(wire.first_segment));
  if (!one) {
    line_text(line, " to ");
    line_integer(line, static_cast<long long>(wire.last_segment));
  }
  line_text(line, " (tag ");
  line_integer(line, wire.tag);
  line_text(line, ")");
}

// "span S of wire W: "
static void put_span_start(Line& line, const Finding& f) {
  // A deck's wire is known to its reader by segment numbers and tag, so the span and wire numbers
  // are not said for it.
  if (f.wire.deck) {
    put_deck_segments(line, f.wire);
    return line_text(line, ": ");
  }
  line_text(line, "span ");
  line_integer(line, f.span);
  line_text(line, " of wire ");
  line_integer(line, f.wire.number);
  line_text(line, ": ");
}

// Covers the kinds from kFindingZeroSpan up to kFindingRuleLong, which concern wires and nodes as
// they are made and no longer the text that was read. As above, the meaning of number, value and
// ratio changes with the kind.
static void put_copy(Line& line, const Finding& f) {
  switch (f.kind) {
    case kFindingZeroSpan:
      put_span_start(line, f);
      line_text(line, "expected two distinct vertices, found both at ");
      put_point(line, f.point[0], f.point[1], f.point[2]);
      // Two different typed positions can round to one single. Around 16777216 singles lie 2
      // apart, so 16777216 and 16777217 meet: other is then 1, the typed distance, value the
      // coordinate and ratio the spacing 2, not a ratio.
      if (f.collapsed) {
        line_text(line, ": typed ");
        put_real(line, f.other);
        line_text(line, " apart on ");
        line_text(line, f.field.axis == 0 ? "x" : f.field.axis == 1 ? "y" : "z");
        line_text(line, ", they are one point in single precision, whose spacing at ");
        put_real(line, f.value);
        line_text(line, " is ");
        put_real(line, f.ratio);
      }
      line_text(line, "; a report run writes its ");
      line_integer(line, f.divisions);
      return line_text(line, " segments with length 0");
    case kFindingAlike:
      put_span_start(line, f);
      line_text(line, "expected consecutive nodes to read differently, found nodes ");
      line_integer(line, f.number);
      line_text(line, " and ");
      line_integer(line, f.kept_number);
      line_text(line, " both written as ");
      for (int axis = 0; axis < 3; axis++) {
        // The node is quoted as the output shows it, so that the user can search for it. A named
        // format gets one space and the shortest single text; the report gets two spaces and the
        // general form. The two choices must change together.
        if (axis > 0) line_text(line, f.format != nullptr ? " " : "  ");
        if (f.format != nullptr) {
          put_single(line, f.point[axis]);
        } else {
          put_real(line, f.point[axis]);
        }
      }
      if (f.format != nullptr) {
        line_text(line, "; a --format=");
        line_text(line, f.format);
        line_text(line, " run writes them as distinct points that read alike");
      } else {
        line_text(line, "; a report run writes them as distinct nodes that read alike");
      }
      // pairs includes the pair already named, so 1 adds nothing and 3 adds "(3 pairs in this
      // span)". This differs from more, which leaves out the finding itself.
      if (f.pairs > 1) {
        line_text(line, " (");
        put_count(line, static_cast<unsigned long long>(f.pairs), "pair", "pairs");
        line_text(line, " in this span)");
      }
      return;
    case kFindingNotANumber:
      put_field(line, f.field);
      line_text(line, ": expected a number, found one that is not a number; a report run "
                      "writes ");
      put_real(line, f.value);
      return line_text(line, ", and the bounding box leaves it out");
    case kFindingWireWrap:
    case kFindingNodeWrap: {
      // The two kinds share one sentence. Nodes need their wire named first, while for wires the
      // number found is the wire itself. In 16 bits 32768 becomes -32768 and 65537 becomes 1, a
      // number already in use, hence the advice to go by order.
      bool wires = f.kind == kFindingWireWrap;
      if (!wires) {
        line_text(line, "wire ");
        line_integer(line, f.wire.number);
        line_text(line, ": ");
      }
      const char* what = wires ? "wire" : "node";
      line_text(line, "expected ");
      line_text(line, what);
      line_text(line, " numbers up to 32767, found ");
      line_text(line, what);
      line_text(line, " ");
      line_integer(line, f.number);
      line_text(line, "; a report run numbers it ");
      line_integer(line, f.kept_number);
      line_text(line, ", as the format's numbers are 16-bit, so from this wire on ");
      line_text(line, what);
      return line_text(line, wires ? " numbers can repeat: tell wires apart by the order of "
                                     "their lines"
                                   : " numbers can repeat: pair segments with nodes by their "
                                     "order");
    }
    default:
      return;
  }
}

// A rule's finding at its cause: the value as read, the span it cuts.
static void put_cause_start(Line& line, const Finding& f) {
  // The sentence stops at ", which" so that put_rule_words can add its predicate: "... segments of
  // 0.2, which are 0.2 wavelength". Any cause other than the maximum is worded as the minimum, so
  // the caller tests for those two first.
  if (f.cause == kCauseMaximum) {
    line_text(line, "the maximum segment length ");
    put_real(line, f.cause_value);
  } else {
    line_text(line, "the minimum divisions ");
    line_integer(line, static_cast<long long>(f.cause_value));
  }
  line_text(line, " gives span ");
  line_integer(line, f.span);
  line_text(line, " of wire ");
  line_integer(line, f.wire.number);
  line_text(line, " segments of ");
  put_real(line, f.value);
  line_text(line, ", which");
}

// The value that would pass every span of the group, and their number.
void put_cause_end(Line& line, const Finding& f) {
  // A finding whose cause is its own span has its group said by put_more. For a rule's finding
  // with kCauseSpans the group is said here, and put_more passes over it; the two tests must stay
  // apart or the count is said twice.
  if (f.cause == kCauseSpan) return;
  if (f.cause == kCauseSpans) {
    if (f.more == 0) return;
    line_text(line, "; so do ");
    put_count(line, f.more, "more span", "more spans");
    return line_text(line, " of this wire");
  }
  // A pass of 0 or less means there is no value to suggest, and just the group's count is said.
  if (f.pass > 0) {
    bool maximum = f.cause == kCauseMaximum;
    line_text(line, maximum ? "; a maximum of " : "; a minimum of ");
    // Segments that are too long need a smaller maximum, hence "at most"; for the other kinds the
    // maximum has to grow, hence "at least". A higher minimum makes more and shorter segments, so
    // a minimum is bounded from above.
    line_text(line, maximum && f.kind != kFindingRuleLong ? "at least " : "at most ");
    if (maximum) {
      put_real(line, f.pass);
    } else {
      line_integer(line, static_cast<long long>(f.pass));
    }
    line_text(line, " would pass it");
  }
  if (f.more != 0) {
    // The joining word depends on whether a value was suggested. With a pass of 0.05 and 3 more:
    // "; a maximum of at most 0.05 would pass it and 3 more like it". Without one, the count opens
    // its own clause.
    line_text(line, f.pass > 0 ? " and " : "; and ");
    put_count(line, f.more, "more like it", "more like it");
  }
}

static void put_rule_words(Line& line, const Finding& f);

// A radius or wavelength off by the factor between millimetres and
// metres, or millimetres and inches, the commonest slips: said when the
// rule fails grossly (a wire thicker than a third of the wavelength, a
// radius five times its segments, segments longer than the wavelength or
// shorter than 1/10000 of it) and the factor brings the rule's measure
// (the finding's ratio) within it; of the two, the one nearer a usual
// model's. The words of every rule's hint are here.
struct UnitsRule {
  // A side that does not apply is switched off by its value: a finite measure is never above
  // HUGE_VAL, and a positive one never below 0.
  double gross_above;  // the measure fails grossly beyond these
  double gross_below;
  double low;  // the rule's passing range
  double high;
  // Used just to choose between the two factors when both bring the measure into range; it does
  // not decide whether there is a hint.
  double usual;
  bool radius;        // the radius is off, not the wavelength
  bool measure_down;  // a factor divides the measure (else multiplies it)
};

// Each return fills the rule and then gives true through the comma operator. On false the rule is
// left unset, so the caller must test the result before reading it.
static bool units_rule(FindingKind kind, UnitsRule* rule) {
  switch (kind) {
    case kFindingThick:  // 2 pi R over the wavelength
      // A measure of 1 means 2 pi R equals the wavelength, so the wire's diameter is about 0.32 of
      // it: the "third of the wavelength" above.
      return *rule = UnitsRule{1, 0, 0, 0.1, 0.01, true, true}, true;
    case kFindingRuleLong:  // the segments in wavelengths
      return *rule = UnitsRule{1, 0, 0.001, 0.1, 0.05, false, true}, true;
    case kFindingRuleShort:
      return *rule = UnitsRule{HUGE_VAL, 1e-4, 0.001, 0.1, 0.05, false, false}, true;
    case kFindingRuleFat:  // the segments in radii
    case kFindingRuleVeryFat:
      // The lower limit is the one the finding itself failed, 8 or 2 radii, so the suggested
      // radius passes that same rule. There is no upper limit, as thin wires do not fail it.
      return *rule = UnitsRule{HUGE_VAL, 0.2, kind == kFindingRuleFat ? 8.0 : 2.0, HUGE_VAL, 50,
                               true, false},
             true;
    default:
      return false;
  }
}

static void put_units_hint(Line& line, const Finding& f) {
  UnitsRule rule;
  // units_rule runs second and fills the rule as it answers, so everything after this line can
  // read it.
  if (f.wire.deck || !units_rule(f.kind, &rule)) return;
  double measure = f.ratio;
  // Written as a negation so that a measure that is not a number is turned away along with zero
  // and negative ones. The logarithm and the divisions by the ratio below need a positive, finite
  // value.
  if (!(measure > 0) || !std::isfinite(measure)) return;
  if (!(measure > rule.gross_above) && !(measure < rule.gross_below)) return;
  // Millimetres in a metre and in an inch. The index matters as well as the value: 0 is said as
  // metres and 1 as inches further down.
  static constexpr double kFactors[2] = {1000, 25.4};
  int best = -1;
  double best_distance = HUGE_VAL;
  // A radius of 1 at a wavelength of 1 measures 6.28. Divided by 1000 it is 0.00628, within 0 to
  // 0.1; divided by 25.4 it is 0.247, outside. Metres win, and the hint offers a radius of 0.001
  // or a wavelength of 1000.
  for (int i = 0; i < 2; i++) {
    double fixed = rule.measure_down ? measure / kFactors[i] : measure * kFactors[i];
    if (fixed < rule.low || fixed > rule.high) continue;
    // Distance is taken on a logarithmic scale, so ten times too large and ten times too small
    // count alike. A thick measure of 2 fits both ways, as 0.002 and 0.0787; against 0.01 the
    // distances are 0.70 and 0.90, so metres are chosen.
    double distance = std::fabs(std::log10(fixed / rule.usual));
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  if (best < 0) return;
  double factor = kFactors[best];
  const char* description = best == 0 ? "metres" : "inches";
  if (rule.radius) {
    // The thick finding holds the radius itself. The fat ones hold the segment length, with a
    // ratio of length over radius, so the radius is divided out: length 0.1 at ratio 0.1 gives
    // radius 1.
    double radius = f.kind == kFindingThick ? f.value : f.value / f.ratio;
    line_text(line, "; --radius=");
    put_real(line, radius / factor);
    line_text(line, " passes, as a radius in millimetres for a description in ");
    line_text(line, description);
    if (f.kind != kFindingThick) return;
    // Against the wavelength the description may be what is off.
    line_text(line, ", and so does --wavelength=");
    // The ratio is 2 pi R over the wavelength, so this solves it for the wavelength and then
    // scales that up, which lowers the ratio as much as the smaller radius would.
    put_real(line, 2 * M_PI * f.value / f.ratio * factor);
    line_text(line, ", as for a description in millimetres");
    return line_text(line, best == 1 ? " and a wavelength in inches" : "");
  }
  // For the long and short rules the ratio is the segment length over the wavelength, so this
  // gives back the wavelength the run used.
  double wavelength = f.value / f.ratio;
  line_text(line, "; --wavelength=");
  // Segments of 50 at wavelength 1 are 50 wavelengths long; a wavelength of 1000 makes them 0.05.
  // The short rule goes the other way: 0.05 at wavelength 1000 is 0.00005, and a wavelength of 1
  // makes it 0.05.
  if (f.kind == kFindingRuleLong) {
    put_real(line, wavelength * factor);
    line_text(line, " passes, as for a description in millimetres");
    return line_text(line, best == 1 ? " and a wavelength in inches" : "");
  }
  put_real(line, wavelength / factor);
  line_text(line, " passes, as for a wavelength in millimetres and a description in ");
  line_text(line, description);
}

// The order makes the sentence: the measure and its limit, then the value that would pass, then
// the guess about units. A step compares two segment lengths, which no change of radius or
// wavelength alters, so it gets no hint.
static void put_rule(Line& line, const Finding& f) {
  put_rule_words(line, f);
  put_cause_end(line, f);
  if (f.kind != kFindingRuleStep) put_units_hint(line, f);
}

static void put_rule_words(Line& line, const Finding& f) {
  // Outside a deck the radius is said without naming a span. A deck's wires can differ in radius,
  // so there the segments are named first.
  if (f.kind == kFindingThick) {
    if (f.wire.deck) put_span_start(line, f);
    line_text(line, "the radius ");
    put_real(line, f.value);
    line_text(line, " is ");
    put_real(line, f.ratio);
    return line_text(line, " wavelength around, expected at most 0.1: the thin-wire kernel "
                           "wants wires much thinner than the wavelength");
  }
  // Either start leaves the sentence at a segment length, so the one predicate from the switch
  // fits both: "segments of 0.2" and "..., which" are each followed by " are 0.2 wavelength".
  if (f.cause == kCauseMaximum || f.cause == kCauseMinimum) {
    put_cause_start(line, f);
  } else {
    put_span_start(line, f);
    line_text(line, "segments of ");
    put_real(line, f.value);
  }
  switch (f.kind) {
    case kFindingRuleLong:
    case kFindingRuleShort:
      line_text(line, " are ");
      put_real(line, f.ratio);
      return line_text(line, f.kind == kFindingRuleLong
                                 ? " wavelength, expected at most 0.1: too coarse for the "
                                   "solver's current, which it takes at each segment's centre"
                                 : " wavelength, expected at least 0.001: the solver's current "
                                   "expansion loses its accuracy on segments this short");
    case kFindingRuleFat:
    case kFindingRuleVeryFat:
      line_text(line, " are ");
      put_real(line, f.ratio);
      return line_text(line, f.kind == kFindingRuleFat
                                 ? " radii long, expected at least 8: the thin-wire kernel "
                                   "loses its accuracy (the extended kernel holds down to 2)"
                                 : " radii long, expected at least 2: too fat for either "
                                   "kernel, even the extended thin-wire kernel");
    default:  // kFindingRuleStep
      // value is the length on this side of the step and other the length before it. In a deck
      // both can lie on one wire's run of segments, so "along the wire" replaces "in the span
      // before".
      line_text(line, " follow segments of ");
      put_real(line, f.other);
      if (f.wire.deck) {
        return line_text(line, " along the wire, a step of more than 5 times: the solver "
                               "wants segment lengths to change gradually");
      }
      return line_text(line, " in the span before, a step of more than 5 times: the solver "
                             "wants segment lengths to change gradually");
  }
}

// "wire W", and for a copy "(copy C of its repeat record)".
static void put_wire(Line& line, FindingWire wire) {
  if (wire.deck) return put_deck_segments(line, wire);
  line_text(line, "wire ");
  line_integer(line, wire.number);
  // Copy 0 is the wire as described, and gets no note; copies are numbered from 1 within their
  // repeat record.
  if (wire.copy != 0) {
    line_text(line, " (copy ");
    line_integer(line, static_cast<long long>(wire.copy));
    line_text(line, " of its repeat record)");
  }
}

void put_span(Line& line, int span, FindingWire wire) {
  if (wire.deck) return put_deck_segments(line, wire);  // the segment, not the span
  line_text(line, "span ");
  line_integer(line, span);
  line_text(line, " of ");
  put_wire(line, wire);
}

// "(x, y, z) (|dx|+|dy|+|dz|) from the node at (x, y, z) of wire W"
static void put_node_gap(Line& line, const Finding& f) {
  // The distance is the sum over the axes and not the straight line: offsets of 0.001, 0.002 and 0
  // give 0.003. The words follow directly on ", " or " is ", so this starts with the number.
  put_real(line, f.value);
  line_text(line, " (|dx|+|dy|+|dz|) from the node at ");
  put_point(line, f.other_point[0], f.other_point[1], f.other_point[2]);
  line_text(line, " of ");
  put_wire(line, f.other_wire);
}

// Throughout, wire, span and point belong to the finding's own side, and other_wire, other_span
// and other_point to what it was found against. Swapping them would still read well but name the
// wrong wire.
static void put_geometry(Line& line, const Finding& f) {
  switch (f.kind) {
    case kFindingNearMiss:
      put_wire(line, f.wire);
      line_text(line, f.end == 0 ? " starts at " : " ends at ");
      put_point(line, f.point[0], f.point[1], f.point[2]);
      line_text(line, ", ");
      put_node_gap(line, f);
      return line_text(line, ": expected a joint or a clear gap; the solver joins ends within "
                             "0.001 of a segment's length, so it leaves them apart");
    case kFindingOneSided:
      line_text(line, "the node at ");
      put_point(line, f.point[0], f.point[1], f.point[2]);
      line_text(line, " of ");
      put_wire(line, f.wire);
      line_text(line, " is ");
      put_node_gap(line, f);
      // The tolerance follows each segment's own length. With lengths 1 and 0.1 and a gap of
      // 0.0005, the longer allows 0.001 and reaches across, while the shorter allows 0.0001 and
      // does not.
      return line_text(line, ": within 0.001 of the longer segment's length but not of the "
                             "shorter's, so the solver joins them from one side only");
    case kFindingOnSegment:
      put_wire(line, f.wire);
      line_text(line, f.end == 0 ? " starts at " : " ends at ");
      put_point(line, f.point[0], f.point[1], f.point[2]);
      line_text(line, ", ");
      put_real(line, f.value);
      line_text(line, " from the axis of ");
      put_span(line, f.other_span, f.other_wire);
      line_text(line, " between its nodes");
      // The nearest node is given by number and place, to show how far the end is from a point
      // where it could join. A deck's finding goes without it.
      if (!f.wire.deck) {
        line_text(line, " (the nearest is node ");
        line_integer(line, f.kept_number);
        line_text(line, " at ");
        put_point(line, f.other_point[0], f.other_point[1], f.other_point[2]);
        line_text(line, ")");
      }
      return line_text(line, ": the solver joins wires only where segment ends meet, so this "
                             "end stays free");
    case kFindingCrossing:
      put_span(line, f.span, f.wire);
      line_text(line, " crosses or touches ");
      put_span(line, f.other_span, f.other_wire);
      return line_text(line, " away from where their segment ends meet: the solver does not "
                             "join them there");
    case kFindingOverlap:
      put_span(line, f.span, f.wire);
      line_text(line, " overlaps ");
      put_span(line, f.other_span, f.other_wire);
      return line_text(line, " along one line: the solver takes their currents as separate "
                             "and its results are not to be trusted");
    case kFindingDuplicate:
      put_wire(line, f.wire);
      if (f.wire.deck) {
        // The verb agrees with put_deck_segments, which says "segments" for a range and "segment"
        // for one.
        line_text(line, f.wire.first_segment != f.wire.last_segment ? " lie on " : " lies on ");
        put_wire(line, f.other_wire);
        return line_text(line, " all along (as a copy that neither moves nor turns makes "
                               "it): a duplicated wire, the solver's results are not to be "
                               "trusted");
      }
      // Its segments may lie on several wires, none of them all along.
      if (f.kept_number != 0) {
        line_text(line, " lies all along on earlier wires, ");
        put_wire(line, f.other_wire);
        line_text(line, " the first");
      } else {
        line_text(line, " lies on ");
        put_wire(line, f.other_wire);
        line_text(line, " all along");
      }
      // number is a flag here, not a quantity: when it is not 0, the sentence gives a repeat
      // offset of 0 as the reason. kept_number above is a flag too, for a wire covered by several
      // others.
      if (f.number != 0) line_text(line, " (as a repeat offset of 0 makes it)");
      return line_text(line, ": a duplicated wire, the solver's results are not to be "
                             "trusted");
    case kFindingSurface:
      put_span(line, f.span, f.wire);
      line_text(line, " passes within ");
      put_real(line, f.value);
      line_text(line, " of ");
      put_span(line, f.other_span, f.other_wire);
      // Outside a deck one radius serves both wires, so the limit is twice it; in a deck each wire
      // may have its own, so it is their sum.
      return line_text(line, f.wire.deck ? ", axis to axis, less than the sum of their "
                                           "radii: their surfaces overlap"
                                         : ", axis to axis, less than twice the radius: their "
                                           "surfaces overlap");
    case kFindingJunctionStep:
      put_span(line, f.span, f.wire);
      line_text(line, ": its segments of ");
      put_real(line, f.value);
      line_text(line, " join segments of ");
      put_real(line, f.other);
      line_text(line, " of ");
      put_span(line, f.other_span, f.other_wire);
      return line_text(line, ", a step of more than 5 times: the solver wants segment "
                             "lengths to change gradually");
    default:
      return;
  }
}

// The kinds' names, for the count of findings left out.
static const char* const kGeometryNames[][2] = {
    {"near miss", "near misses"},
    {"one-sided joint", "one-sided joints"},
    {"end between nodes", "ends between nodes"},
    {"crossing", "crossings"},
    {"overlap", "overlaps"},
    {"duplicated wire", "duplicated wires"},
    {"surface too close", "surfaces too close"},
    {"junction step", "junction steps"},
};
// A name for each geometric kind:
static_assert(sizeof kGeometryNames / sizeof kGeometryNames[0] ==
              sizeof(Finding::left_out) / sizeof(Finding::left_out[0]));

// What the geometric search could not do: the model too large or its
// memory refused, segments with too many neighbours, findings left out.
static void put_search(Line& line, const Finding& f) {
  switch (f.kind) {
    case kFindingGeometrySkipped:
      line_text(line, "the model's geometry is not checked: ");
      // number tells the two reasons apart: 0 for a model that is too large, anything else for
      // memory refused.
      return line_text(line, f.number == 0 ? "it has more than 16777216 segments, the most the "
                                             "check keeps in memory"
                                           : "the memory for it was refused");
    case kFindingCrowded:
      line_text(line, "the model's geometry is checked only in part: ");
      // The verb is part of the counted words, so that it agrees with the number: "1 segment has",
      // "2 segments have".
      put_count(line, static_cast<unsigned long long>(f.number), "segment has",
                "segments have");
      line_text(line, " more than 32 others within their reach, the first at ");
      put_point(line, f.point[0], f.point[1], f.point[2]);
      return line_text(line, "; their findings may be missing");
    case kFindingLeftOut: {
      line_text(line, "the model's geometric findings are not all said: ");
      put_count(line, static_cast<unsigned long long>(f.number), "finding was",
                "findings were");
      line_text(line, " left out when the memory for them was refused (");
      bool first = true;
      // Kinds with nothing left out are skipped, so 2 at index 0 and 1 at index 3 give "2 near
      // misses, 1 crossing". The assertion above compares just the sizes; the names must also
      // stand in the order left_out is counted in.
      for (size_t kind = 0; kind < sizeof f.left_out / sizeof f.left_out[0]; kind++) {
        if (f.left_out[kind] == 0) continue;
        if (!first) line_text(line, ", ");
        first = false;
        put_count(line, f.left_out[kind], kGeometryNames[kind][0], kGeometryNames[kind][1]);
      }
      return line_text(line, "); the counts of more like them are short by as many");
    }
    default:
      return;
  }
}

// The group a finding stands for besides itself: the spans of a repeat
// record's copies that do the same, or the geometric findings like it in
// its span (or end) or its record.
static void put_more(Line& line, const Finding& f) {
  // Rules are excluded because put_cause_end has already said this same group for them.
  if (f.cause == kCauseSpans && f.kind < kFindingRuleLong && f.more != 0) {
    line_text(line, "; so do ");
    put_count(line, f.more, "more span", "more spans");
    return line_text(line, " of this wire");
  }
  if (f.cause != kCauseSpan) return;  // said with the value that passes
  // A deck's finding below the geometric kinds has two counts, of segments on the same wire and of
  // other wires. With 3 and 2 it says "; so do 3 more segments of this wire and 2 more wires of
  // this card"; a count of 0 drops its part.
  if (f.wire.deck && f.kind < kFindingNearMiss && f.more + f.more_segments != 0) {
    // A card's copies are wires; a wire's pieces are its segments.
    line_text(line, "; so do ");
    if (f.more_segments != 0) {
      put_count(line, f.more_segments, "more segment", "more segments");
      line_text(line, " of this wire");
      if (f.more != 0) line_text(line, " and ");
    }
    if (f.more != 0) {
      put_count(line, f.more, "more wire", "more wires");
      line_text(line, " of this card");
    }
    return;
  }
  if (f.more == 0) return;
  // Deck findings with a smaller kind and a count have returned above, so what comes here is at
  // kFindingNearMiss or later.
  if (f.wire.deck) {
    line_text(line, "; ");
    put_count(line, f.more, "more like it", "more like it");
    return line_text(line, " on the wires of this card");
  }
  if (f.kind < kFindingNearMiss) {
    line_text(line, "; so do ");
    put_count(line, f.more, "more span", "more spans");
    return line_text(line, " of the copies of this record");
  }
  line_text(line, "; ");
  put_count(line, f.more, "more like it", "more like it");
  // For a copy the group covers its record's copies; for a wire described in full it is the one
  // span, as note_finding keeps them.
  line_text(line, f.wire.copy != 0 ? " in the copies of this record" : " in this span");
}

// Picks the writer by where the kind falls in the enumeration, so the order of FindingKind is part
// of the logic: a new kind must be placed inside the range whose writer has a case for it, or it
// is said with missing words. Feed and deck kinds are tested first, as the last branch would
// otherwise take them. Just the words are written; start_finding and end_finding handle the place
// and the end of the line.
void render_finding(Line& line, const Finding& f) {
  if (f.kind >= kFindingFeedFirst) {
    render_feed_finding(line, f);
  } else if (f.kind >= kFindingDeckFirst) {
    render_deck_finding(line, f);
  } else if (f.kind < kFindingZeroSpan) {
    put_reading(line, f);
  } else if (f.kind < kFindingRuleLong) {
    put_copy(line, f);
  } else if (f.kind < kFindingNearMiss) {
    put_rule(line, f);
  } else if (f.kind < kFindingGeometrySkipped) {
    put_geometry(line, f);
  } else {
    put_search(line, f);
  }
  // The group's count comes last, after whichever writer ran, so each writer must end where a
  // clause opening with "; " can follow.
  put_more(line, f);
}
