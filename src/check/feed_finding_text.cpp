// The words of the --feed findings, which a nec run says too.

#include "check/finding.h"

// "--feed=X,Y,Z", as the option would be written again.
static void put_feed(Line& line, const Finding& f) {
  line_text(line, "--feed=");
  for (int axis = 0; axis < 3; axis++) {
    if (axis > 0) line_text(line, ",");
    put_real(line, f.point[axis]);
  }
}

void render_feed_finding(Line& line, const Finding& f) {
  put_feed(line, f);
  switch (f.kind) {
    case kFindingFeedNowhere:
      return line_text(line, " is at no node and on no segment (within 0.001 of a segment's "
                             "length): a nec run refuses it");
    case kFindingFeedFreeEnd:
      line_text(line, " is at a free end, of ");
      put_span(line, f.span, f.wire);
      return line_text(line, ": the NEC-2 user's guide wants sources off wire ends, where the "
                             "current goes to 0; the source drives the end segment");
    case kFindingFeedJunction:
      line_text(line, " is at a junction of ");
      line_integer(line, f.number);
      line_text(line, " segment ends, on ");
      put_span(line, f.span, f.wire);
      return line_text(line, ": the NEC-2 user's guide wants a source on a segment with one "
                             "neighbour at each end; the source drives that span's segment "
                             "there");
    case kFindingFeedUnequal:
      line_text(line, " is between segments of ");
      put_real(line, f.value);
      line_text(line, " and ");
      put_real(line, f.other);
      line_text(line, ", on ");
      put_span(line, f.span, f.wire);
      return line_text(line, ": the NEC-2 user's guide wants the segments beside a source "
                             "alike; the source is a segment of two thirds of the shorter, "
                             "centred on the point");
    case kFindingFeedBend:
      line_text(line, " is at a bend, between ");
      put_span(line, f.span, f.wire);
      line_text(line, " and ");
      put_span(line, f.other_span, f.other_wire);
      return line_text(line, ": a source is a straight segment's, so the first of them gets "
                             "it, half a segment from the point");
    default:
      return;
  }
}
