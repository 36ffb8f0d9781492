// The words of a deck's own findings (finding.h's kinds from
// kFindingDeckFirst), each with the limit the NEC-2 user's guide gives.

#include "check/finding.h"

static void put_junction(Line& line, const Finding& f) {
  switch (f.kind) {
    case kFindingDeckRadiusStep:
      put_deck_segments(line, f.wire);
      line_text(line, " of radius ");
      put_real(line, f.value);
      line_text(line, " joins ");
      put_deck_segments(line, f.other_wire);
      line_text(line, " of radius ");
      put_real(line, f.other);
      line_text(line, ", a step of ");
      put_real(line, f.ratio);
      line_text(line, " times");
      return line_text(line, f.number == 10
                                 ? ": the NEC-2 user's guide takes radii more than 10 times "
                                   "apart at a junction as beyond what its kernel models"
                                 : ": the NEC-2 user's guide wants radii at a junction within 5 "
                                   "times of each other for its kernel's accuracy");
    case kFindingDeckBendCentre:
      line_text(line, "the centre of ");
      put_deck_segments(line, f.wire);
      line_text(line, " lies ");
      put_real(line, f.value);
      line_text(line, " from the axis of ");
      put_deck_segments(line, f.other_wire);
      line_text(line, ", inside its radius ");
      put_real(line, f.other);
      return line_text(line, ": at a bend the NEC-2 user's guide wants no segment's centre "
                             "within another segment's volume");
    case kFindingDeckCrowdedJunction:
      line_integer(line, f.number);
      line_text(line, " wires meet at ");
      put_point(line, f.point[0], f.point[1], f.point[2]);
      return line_text(line, ", more than 30: the most the NEC-2 user's guide allows at one "
                             "junction");
    default:
      return;
  }
}

// "EX's " and what the card names.
static void put_card(Line& line, const Finding& f) {
  line_bytes(line, f.mnemonic, f.mnemonic[1] != 0 ? 2 : 1);
  line_text(line, " on ");
  put_deck_segments(line, f.wire);
}

static void put_target(Line& line, const Finding& f) {
  switch (f.kind) {
    case kFindingDeckMissingTarget:
      line_bytes(line, f.mnemonic, 2);
      line_text(line, " names ");
      if (f.number == 0) {
        line_text(line, "segment ");
        line_integer(line, f.kept_number);
        line_text(line, ", but the structure has ");
        put_count(line, static_cast<unsigned long long>(f.pairs), "segment", "segments");
      } else {
        line_text(line, "segment ");
        line_integer(line, f.kept_number);
        line_text(line, " of tag ");
        line_integer(line, f.number);
        if (f.pairs == 0) {
          line_text(line, ", but no wire has that tag");
        } else {
          line_text(line, ", but tag ");
          line_integer(line, f.number);
          line_text(line, " has ");
          put_count(line, static_cast<unsigned long long>(f.pairs), "segment", "segments");
        }
      }
      return line_text(line, ": the solver stops at this card");
    case kFindingDeckTargetFreeEnd:
      put_card(line, f);
      return line_text(line, " sits at a free end of its wire: the NEC-2 user's guide wants "
                             "sources, loads and network ports off wire ends, where the "
                             "current goes to 0");
    case kFindingDeckTargetJunction:
      put_card(line, f);
      line_text(line, " touches a junction of ");
      line_integer(line, f.number);
      return line_text(line, " segments: the NEC-2 user's guide wants a source or port on a "
                             "segment with one neighbour at each end");
    case kFindingDeckSourceUnequal:
      put_card(line, f);
      line_text(line, " has segments of ");
      put_real(line, f.value);
      line_text(line, " and ");
      put_real(line, f.other);
      return line_text(line, " either side: the NEC-2 user's guide wants the segments beside a "
                             "source alike, or its impedance is less accurate");
    case kFindingDeckSymmetricLoad:
      put_card(line, f);
      line_text(line, " is on a structure the solver solves by its symmetry, in ");
      line_integer(line, f.number);
      if (f.kept_number != 0) {
        return line_text(line, " cells: it takes loads in the first cell only, and leaves this "
                               "one out");
      }
      return line_text(line, " cells: it loads the segment's image in every cell too");
    default:
      return;
  }
}

static void put_ground(Line& line, const Finding& f) {
  switch (f.kind) {
    case kFindingDeckBelowGround:
      put_deck_segments(line, f.wire);
      line_text(line, " reaches z = ");
      put_real(line, f.value);
      if (f.number == 0) {
        return line_text(line, ", below the ground plane that GN gives: without GE -1 or 1 "
                               "the solver runs it through the ground, which models nothing "
                               "real");
      }
      return line_text(line, ", below the ground plane: the solver stops (segment extends "
                             "below ground)");
    case kFindingDeckNearGround:
      put_deck_segments(line, f.wire);
      line_text(line, " runs ");
      put_real(line, f.value);
      line_text(line, " above the ground, within its radius ");
      put_real(line, f.other);
      return line_text(line, ": the NEC-2 user's guide wants wires clear of the ground by more "
                             "than their radius");
    case kFindingDeckGroundEnd:
      put_deck_segments(line, f.wire);
      line_text(line, " ends on the ground at ");
      put_point(line, f.point[0], f.point[1], f.point[2]);
      return line_text(line, " without GE 1: the solver leaves the end free rather than "
                             "connecting it to its image");
    case kFindingDeckGroundGap:
      put_deck_segments(line, f.wire);
      line_text(line, " ends ");
      put_real(line, f.value);
      line_text(line, " above the ground, within 0.001 of its length ");
      put_real(line, f.other);
      return line_text(line, ": with GE 1 the solver connects it to the ground as though it "
                             "touched");
    case kFindingDeckLowHeight:
      put_deck_segments(line, f.wire);
      line_text(line, " is ");
      put_real(line, f.ratio);
      return line_text(line, " wavelength above the ground, expected at least 1e-6: the "
                             "NEC-2 user's guide's ground models do not hold closer");
    case kFindingDeckGroundField:
      line_text(line, "GE's second field is ");
      line_integer(line, f.number);
      return line_text(line, ", which NEC-2 does not define: some builds of the solver crash "
                             "on it, and the expanded deck writes GE without it");
    case kFindingDeckPatches:
      put_count(line, static_cast<unsigned long long>(f.number), "surface patch is",
                "surface patches are");
      return line_text(line, " counted but kept out of the wire rules: the check judges wires "
                             "only");
    default:
      return;
  }
}

void render_deck_finding(Line& line, const Finding& f) {
  if (f.kind == kFindingDeckParallel) {
    put_deck_segments(line, f.wire);
    line_text(line, " runs parallel to ");
    put_deck_segments(line, f.other_wire);
    line_text(line, ", ");
    put_real(line, f.value);
    return line_text(line, " apart, with segment junctions that do not line up (advisory): "
                           "the NEC-2 user's guide wants the junctions of close parallel wires "
                           "side by side");
  }
  if (f.kind <= kFindingDeckCrowdedJunction) return put_junction(line, f);
  if (f.kind <= kFindingDeckSymmetricLoad) return put_target(line, f);
  put_ground(line, f);
}
