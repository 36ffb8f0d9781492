#ifndef WIREMESH_CHECK_FINDING_H_
#define WIREMESH_CHECK_FINDING_H_

#include <cstddef>
#include <cstdint>

#include "input/field_reader.h"
#include "input/text_input.h"
#include "os/line_text.h"

// What a check run finds, as a value: its kind, its place and the numbers
// that say it, as a stop is (record/stop.h). The parts of the check make
// them; finding_text.cpp holds every finding's words, and finding_line.h
// says them, each once a group.

enum FindingKind : uint8_t {
  // The reading rules (reading_findings.cpp).
  kFindingJoined,           // a number followed by other than white space
  kFindingBeyondRange,      // a real beyond the single-precision range
  kFindingBelowRange,       // a real below it, read as 0
  kFindingDroppedDigits,    // a real of more than 18 significant digits
  kFindingWrapped,          // an integer beyond 16 bits
  kFindingRepeatMinimum,    // a repeat record's minimum divisions, not 0
  kFindingUnreadField,      // a field that cannot be read
  kFindingByteOrderMark,    // at the input's start
  kFindingUnreadHead,       // a record head's count that cannot be read
  kFindingLayout,           // a wire laid one vertex a line, then not
  kFindingAfterTerminator,  // text after the terminator
  kFindingNoMinimum,        // a head's count alone on its line, its minimum read below
  // The records and copies (copy_summary.cpp).
  kFindingZeroSpan,    // a span of length 0
  kFindingAlike,       // consecutive nodes whose lines read alike
  kFindingNotANumber,  // a lone vertex's coordinate
  kFindingWireWrap,    // wire numbers past 32767
  kFindingNodeWrap,    // node numbers past 32767
  // The segmentation rules (model_check.cpp), in SegmentationRule's order.
  kFindingRuleLong,
  kFindingRuleShort,
  kFindingRuleFat,
  kFindingRuleVeryFat,
  kFindingRuleStep,
  kFindingThick,  // the radius against the wavelength
  // The geometry (geometry_text.cpp), in GeometryKind's order.
  kFindingNearMiss,
  kFindingOneSided,
  kFindingOnSegment,
  kFindingCrossing,
  kFindingOverlap,
  kFindingDuplicate,
  kFindingSurface,
  kFindingJunctionStep,
  // The geometric search itself (geometry_findings.cpp).
  kFindingGeometrySkipped,  // number: 0 too many segments, 1 the memory refused
  kFindingCrowded,          // number: the segments; point: the first one's first node
  kFindingLeftOut,          // number: the findings; left_out: by kind
  // A deck's own (deck_finding_text.cpp): wire, other_wire name segments.
  kFindingDeckRadiusStep,       // value, other: the radii; ratio: theirs; number: 5 or 10
  kFindingDeckBendCentre,       // value: the centre from the other axis; other: its radius
  kFindingDeckCrowdedJunction,  // number: the wires there; point: where
  kFindingDeckMissingTarget,    // number: the tag; kept_number: the segment; pairs: the tag's
  kFindingDeckTargetFreeEnd,    // mnemonic: the card
  kFindingDeckTargetJunction,   // number: the segments meeting at its end
  kFindingDeckSourceUnequal,    // value, other: the segments either side
  kFindingDeckSymmetricLoad,    // number: the symmetric cells; kept_number: 1 past the first
  kFindingDeckBelowGround,      // value: its lowest z; number: 1 GE -1 or 1 (an error)
  kFindingDeckNearGround,       // value: its height; other: its radius
  kFindingDeckGroundEnd,        // point: the end
  kFindingDeckGroundGap,        // value: the end's height; other: the segment's length
  kFindingDeckLowHeight,        // value: its height; ratio: in wavelengths
  kFindingDeckGroundField,      // number: GE's second field
  kFindingDeckPatches,          // number: the patches
  kFindingDeckParallel,         // value: the axes' distance
  // The --feed points (feed_finding_text.cpp): point: the feed's; wire and
  // span: where its source goes; other_wire, other_span: the segment beside
  // it; value, other: their lengths; number: the segment ends there.
  kFindingFeedNowhere,
  kFindingFeedFreeEnd,
  kFindingFeedJunction,
  kFindingFeedUnequal,
  kFindingFeedBend,
};

// A deck's finding kinds come after every description's.
constexpr FindingKind kFindingDeckFirst = kFindingDeckRadiusStep;
// The feeds' after those.
constexpr FindingKind kFindingFeedFirst = kFindingFeedNowhere;

// The rules' and the geometry's kinds follow their own enums (model_check.h,
// geometry_finding.h), which the parts map by adding.

// The most of the text after a joined number that a finding shows.
constexpr size_t kFindingRestShown = 20;

// A wire as a finding names it: the report's number, and for a copy of a
// repeat record its place among the copies (0 for an explicit wire).
// A deck's wire (deck true) is named by the solver's numbers instead: its
// tag and the segments the finding is about, first to last.
struct FindingWire {
  int16_t number;
  uint64_t copy;
  bool deck;
  int32_t tag;
  uint64_t first_segment;
  uint64_t last_segment;
};

// The numbers of every kind; each kind reads the ones its comment names.
struct Finding {
  FindingKind kind;
  InputPlace place;
  // The reading rules, kFindingNotANumber: the field, and the character
  // found (kInputEnd at the end of the input), which a byte order mark may
  // have begun when it is the input's first.
  Field field;
  int found;
  bool at_start;
  bool real;  // kFindingJoined: the field is a real
  // The value a report run takes or writes; a span's segments' length; a
  // geometric finding's distance or length.
  double value;
  // The segmentation rules: the length in wavelengths or radii;
  // kFindingThick: the radius's circumference in wavelengths.
  double ratio;
  // kFindingRuleStep, kFindingJunctionStep: the other segments' length.
  double other;
  double point[3];        // a span's vertex, the first node alike, an end's node
  double other_point[3];  // the other wire's node
  // kFindingWrapped, kFindingRepeatMinimum: the integer as read (+-kIntFieldCap:
  // a magnitude of 2^32 or more); the wraps: the number past 32767;
  // kFindingLayout: the line; kFindingAlike: the first node;
  // kFindingDuplicate: 1 for a repeat copy its offset did not move.
  long long number;
  // kFindingWrapped: the 16 bits kept; the wraps: the number a report run
  // gives instead; kFindingAlike: the second node; kFindingOnSegment: the
  // nearest node's number (other_point: where it is); kFindingDuplicate: 1
  // when it lies on more wires than other_wire.
  long long kept_number;
  int numbers;  // kFindingLayout: on the line (4: more than 3)
  int vertex;   // kFindingLayout: from 1, the one read from elsewhere
  // kFindingLayout with fewer numbers: the line z was read from, the vertex
  // as read, and whether the head alone on its line (not the wire's other
  // vertices) showed one vertex a line. kFindingNoMinimum: number the
  // minimum's line, kept_number the minimum read, head_basis a repeat record.
  long z_line;
  float read_vertex[3];
  bool head_basis;
  // The segmentation rules said at their cause (segment_cause.h): which,
  // its value as read (the maximum, or the minimum divisions) and the
  // value that would pass every span of the group (0: none found).
  uint8_t cause;
  double cause_value;
  double pass;
  // kFindingZeroSpan: its vertices were typed apart (by other, on
  // field.axis, at value), and single precision, of spacing ratio there,
  // made them one.
  bool collapsed;
  // kFindingUnreadField: the value the field keeps, then the later fields
  // of its group.
  float kept[3];
  int kept_count;
  // kFindingJoined: what a report run leaves for the next field.
  char rest[kFindingRestShown];
  size_t rest_length;
  // Spans, segments and wires, of the copy findings, the rules and the
  // geometry: the finding's own and the other one's.
  FindingWire wire;
  int span;
  int end;  // an end's finding: 0 the wire's start, 1 its end
  FindingWire other_wire;
  int other_span;
  long divisions;  // kFindingZeroSpan: the span's
  long pairs;      // kFindingAlike: in the span
  // kFindingLeftOut: the findings left out of each geometric kind, in
  // kFindingNearMiss's order.
  unsigned long long left_out[kFindingJunctionStep - kFindingNearMiss + 1];
  // How many more findings of the group the finding stands for; a deck's
  // segmentation rule: the more wires of its card.
  unsigned long long more;
  // A deck's segmentation rule: the more segments of its own wire (an arc,
  // a helix or a taper is one wire of a piece a segment).
  unsigned long long more_segments;
  // A deck's program card a finding is about, as the deck writes it.
  char mnemonic[3];
  // kFindingAlike: the export format whose shortest single-precision text
  // reads alike, or null for the report's.
  const char* format;
};

// A finding with all its numbers zero, of kind at place.
Finding make_finding(FindingKind kind, InputPlace place);

// Findings said once for a group (a repeat record's copies, or a span or
// an end of an explicit wire): the first one held, with how many more
// there are.
struct FindingGroup {
  bool open;
  Finding first;
};

// A deck's finding's words (deck_finding_text.cpp).
void render_deck_finding(Line& line, const Finding& finding);
// A feed's (feed_finding_text.cpp).
void render_feed_finding(Line& line, const Finding& finding);

// A finding's words, after "FILE:LINE:COLUMN: warning: ".
void render_finding(Line& line, const Finding& finding);

// The words the findings share with the summary's lines. A value as the
// report would write it:
void put_real(Line& line, double value);
void put_point(Line& line, double x, double y, double z);
// A deck's wire: "segment N (tag T)" or "segments N to M (tag T)".
void put_deck_segments(Line& line, const FindingWire& wire);
// "span S of wire W", or a deck's segments.
void put_span(Line& line, int span, FindingWire wire);
// "N thing" or "N things".
void put_count(Line& line, unsigned long long n, const char* one, const char* many);

#endif  // WIREMESH_CHECK_FINDING_H_
