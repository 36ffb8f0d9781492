#ifndef WIREMESH_CHECK_DECK_CHECK_STATE_H_
#define WIREMESH_CHECK_DECK_CHECK_STATE_H_

#include <cstdint>

#include "check/finding.h"
#include "check/finding_line.h"
#include "check/geometry_store.h"
#include "check/model_check.h"
#include "check/neighbour_source.h"
#include "deck/deck.h"
#include "deck/deck_structure.h"
#include "os/out_stream.h"
#include "os/process.h"
#include "os/scratch_region.h"

// The state of a deck's check, which its parts share: the check itself
// (deck_check.cpp) walks the wires and calls each part's rules at the end;
// the parts (deck_rules.cpp, deck_targets.cpp, deck_ground.cpp,
// deck_parallel.cpp, deck_summary.cpp) say their findings through
// deck_finding_place.cpp and never call back into the walk.

struct DeckCheckSetup {
  OutStream* out;
  const char* input_name;  // as the findings name it
  bool operand;            // input_name is the user's FILE
  RunEnd* end;
  // What the command line gives instead of the deck's own: every wire's
  // radius, the wavelength (in metres); 0 where not given.
  ModelLimits limits;
  NeighbourSource neighbours;  // find null: the spatial index
  // The words of a problem the reader or the geometry found (the deck's
  // problem text), said as an error at its line and column; null: the
  // caller has said them.
  void (*render_problem)(Line& line, const DeckProblem& problem) = nullptr;
};

// A wire as the check keeps it beside the store: the solver's numbers and
// what the deck's rules ask of its ends.
struct DeckCheckWire {
  DeckWire wire;
  uint32_t pieces;
  double end_point[2][3];
  double end_length[2];  // its first and last segments' lengths
  bool grounded[2];      // each end, connected to the ground by GE 1
};

// The frequencies and the model's settings that the program cards give.
struct DeckSettings {
  long frequencies;    // of every FR card
  double low_mhz;      // their range; both 0 without FR
  double high_mhz;
  bool extended;       // EK: the extended thin-wire kernel
  int ground_flag;     // GE's I1
  bool ground;         // GE -1 or 1, or a GN that is not free space
  long sources;        // EX cards
  long loads;          // LD cards
  long networks;       // TL and NT cards
};

// A segmentation finding held until the wires are all in, so that the
// copies of one card are said once, whatever order GM interleaves them in.
struct HeldRule {
  uint64_t wire;      // index in the check's wire table
  uint64_t first;     // the solver's first and last segment it is about
  uint64_t last;
  double length;
  double other;       // the segments before, for a step
  double radius;
  uint8_t kind;       // FindingKind
};

struct DeckCheck {
  FindingOut said;
  const Deck* deck;
  DeckCheckSetup setup;
  DeckSettings settings;
  double wave_short;  // the wavelength of the highest frequency (m)
  double wave_long;   // of the lowest
  GeometryStore store;
  ScratchRegion wire_region;
  DeckCheckWire* wires;
  uint64_t wire_count;
  uint64_t wire_room;
  ScratchRegion held_region;
  HeldRule* held;
  uint64_t held_count;
  uint64_t held_room;
  bool held_refused;   // memory for held findings refused: the rest are not said
  bool wires_refused;  // memory for the wire table refused: the deck's rules are skipped
  // The open wire.
  uint64_t segment_in_wire;  // its segments so far
  double previous_length;
  double largest_radius;
  // The summary's.
  uint64_t segments;
  double shortest;        // segment lengths
  double longest;
  double thinnest_ratio;  // length / radius, least and most
  double fattest_ratio;
  bool measured;
  unsigned long long junctions;
  unsigned long long free_ends;
  unsigned long long grounded_ends;
  unsigned long long parts;
};

// --- Where a finding is said (deck_finding_place.cpp) ---

// The mnemonic's place of card index c.
InputPlace deck_card_place(const Deck& deck, long c);
// The surface patches the structure holds (without one, the SP and SM
// cards).
long deck_patches(const Deck& deck);
// A finding of the deck's, said as a warning or an error.
void say_deck_finding(DeckCheck& check, const Finding& finding, bool error);
// Findings of one kind said once for the wires of one card in a row.
struct DeckGroup {
  FindingGroup group;
  long card;
};
void deck_note(DeckCheck& check, DeckGroup& held, const Finding& f, long card);

// The wire (index in the table) that holds the solver's segment n, or
// wire_count when none does.
uint64_t deck_wire_of_segment(const DeckCheck& check, uint64_t n);
// A finding's name for segments first to last of wire w.
FindingWire deck_finding_wire(const DeckCheck& check, uint64_t w, uint64_t first,
                              uint64_t last);

// --- The parts' rules, called once the wires are all in ---

// The junctions' rules, once the search has joined the nodes: radius
// steps, centres inside a neighbour, crowded junctions; and what the
// sources, loads and networks sit on.
void deck_junction_rules(DeckCheck& check);
// The program cards that name segments (EX LD TL NT): a missing tag or
// segment (an error, as the solver stops there) and, with the geometry
// kept, the segments they sit on.
void deck_target_rules(DeckCheck& check, const uint32_t* junction_segments);
// The ground's rules (GE, GN) over every segment; the ends the solver
// connects to the ground.
void deck_ground_rules(DeckCheck& check);
// Close parallel wires whose segment junctions do not line up (advice).
void deck_parallel_rules(DeckCheck& check);
void deck_summary(DeckCheck& check);


#endif  // WIREMESH_CHECK_DECK_CHECK_STATE_H_
