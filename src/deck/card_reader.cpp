#include "deck/card_reader.h"

#include <cmath>
#include <cstring>

#include "deck/expression.h"
#include "os/scratch_region.h"

const CardMnemonic kCardMnemonics[] = {
    {"CM", kCardCM, false, true, "comment"},
    {"CE", kCardCE, false, true, "the comments' end"},
    {"GA", kCardGA, true, true, "wire arc"},
    {"GC", kCardGC, true, true, "tapered segments of the GW before it"},
    {"GE", kCardGE, true, true, "end of geometry, with the ground flag"},
    {"GF", kCardGF, true, true, "the solver's saved structure file (refused)"},
    {"GH", kCardGH, true, true, "helix or spiral"},
    {"GM", kCardGM, true, true, "rotate, move and copy"},
    {"GR", kCardGR, true, true, "copies rotated about z"},
    {"GS", kCardGS, true, true, "scale"},
    {"GW", kCardGW, true, true, "straight wire"},
    {"GX", kCardGX, true, true, "reflect and copy"},
    {"SP", kCardSP, true, true, "surface patch"},
    {"SM", kCardSM, true, true, "multiple surface patches"},
    {"SC", kCardSC, true, true, "surface patch continuation"},
    {"CP", kCardProgram, false, true, "coupling between segments"},
    {"EK", kCardEK, false, true, "extended thin-wire kernel"},
    {"EN", kCardEN, false, true, "end of run"},
    {"EX", kCardEX, false, true, "excitation"},
    {"FR", kCardFR, false, true, "frequency"},
    {"GD", kCardGD, false, true, "additional ground"},
    {"GN", kCardGN, false, true, "ground"},
    {"KH", kCardProgram, false, true, "interaction approximation range"},
    {"LD", kCardLD, false, true, "loading"},
    {"NE", kCardProgram, false, true, "near electric field"},
    {"NH", kCardProgram, false, true, "near magnetic field"},
    {"NT", kCardNT, false, true, "network"},
    {"NX", kCardProgram, false, true, "next structure"},
    {"PL", kCardProgram, false, true, "plot data to a file"},
    {"PQ", kCardProgram, false, true, "print of the charge on wires"},
    {"PT", kCardProgram, false, true, "print of the current on wires"},
    {"RP", kCardProgram, false, true, "radiation pattern"},
    {"TL", kCardTL, false, true, "transmission line"},
    {"WG", kCardProgram, false, true, "write the structure file"},
    {"XQ", kCardProgram, false, true, "execute"},
    // Not the solver's: the characteristic impedance a front end's SWR
    // display uses, in decks written for it. Accepted in its place; the
    // solver itself stops at it.
    {"ZO", kCardProgram, false, false, "reference impedance of a display (not read by the solver)"},
    {"SY", kCardSY, false, false, "symbol definitions"},
};
const int kCardMnemonicCount = static_cast<int>(sizeof kCardMnemonics / sizeof kCardMnemonics[0]);

static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

const CardMnemonic* card_mnemonic(char first, char second) {
  first = upper(first);
  second = upper(second);
  for (int k = 0; k < kCardMnemonicCount; ++k) {
    if (kCardMnemonics[k].name[0] == first && kCardMnemonics[k].name[1] == second) {
      return &kCardMnemonics[k];
    }
  }
  return nullptr;
}

static void reading_clear(DeckReading& reading) {
  reading.card_count = 0;
  reading.geometry_cards = 0;
  reading.structures = 1;
  reading.structure_end = -1;
  reading.cards_full = false;
  reading.problem_count = 0;
  reading.problems_more = 0;
  symbols_clear(reading.symbols);
}

void deck_reading_start(DeckReading& reading, ScratchRegion& region) {
  reading.region = &region;
  reading.cards = reinterpret_cast<DeckCard*>(region.base);
  reading.card_room = static_cast<long>(region.cap / sizeof(DeckCard));
  reading_clear(reading);
}

void deck_reading_start(DeckReading& reading, DeckCard* cards, long room) {
  reading.region = nullptr;
  reading.cards = cards;
  reading.card_room = room;
  reading_clear(reading);
}

void deck_add_problem(DeckReading& reading, const DeckProblem& problem) {
  if (reading.problem_count < kDeckProblemMax) {
    reading.problems[reading.problem_count++] = problem;
  } else {
    ++reading.problems_more;
  }
}

static DeckProblem make_problem(DeckProblemKind kind, long line, int column) {
  DeckProblem problem;
  memset(&problem, 0, sizeof problem);
  problem.kind = kind;
  problem.line = line;
  problem.column = column;
  return problem;
}

static void copy_name(DeckProblem& problem, const char* name, size_t length) {
  if (length > sizeof problem.name - 1) length = sizeof problem.name - 1;
  memcpy(problem.name, name, length);
  problem.name[length] = '\0';
}

// The line being read: its bytes without the line end, and what the
// problems found in it say of its place.
struct CardLine {
  const char* text;  // the line's first byte
  int length;        // up to the comment or the line end
  uint64_t offset;   // of text in the deck
  long number;
};

static bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

static void add_line_problem(DeckReading& reading, DeckProblemKind kind, const CardLine& line,
                             int column, const char* mnemonic) {
  DeckProblem problem = make_problem(kind, line.number, column);
  if (mnemonic != nullptr) copy_name(problem, mnemonic, strlen(mnemonic));
  deck_add_problem(reading, problem);
}

static bool keep_card(DeckReading& reading, const DeckCard& card) {
  if (reading.card_count == reading.card_room) {
    size_t room = reading.card_room < 64 ? 64 : 2 * static_cast<size_t>(reading.card_room);
    if (reading.region == nullptr || !scratch_grow(*reading.region, room * sizeof(DeckCard))) {
      if (!reading.cards_full) {
        DeckProblem problem = make_problem(kDeckTooLarge, card.line, 1);
        problem.number = reading.card_room;
        copy_name(problem, "cards", 5);
        deck_add_problem(reading, problem);
      }
      reading.cards_full = true;
      return false;
    }
    reading.cards = reinterpret_cast<DeckCard*>(reading.region->base);
    reading.card_room = static_cast<long>(reading.region->cap / sizeof(DeckCard));
  }
  reading.cards[reading.card_count++] = card;
  return true;
}

// A field's problem: at its column, with the card's mnemonic (or the
// name it is about) and the field's place on the card.
static void add_field_problem(DeckReading& reading, DeckProblemKind kind, long line, int column,
                              const char* name, const DeckCard& card, int place, double value) {
  DeckProblem problem = make_problem(kind, line, column);
  copy_name(problem, name[0] != '\0' ? name : card.mnemonic, name[0] != '\0' ? strlen(name) : 2);
  problem.number = place;
  problem.value = value;
  deck_add_problem(reading, problem);
}

// One field's text, evaluated into the card: an integer field must come to
// a whole number in 32 bits, and a plain integer must be written as one
// (the solver refuses "1.5" and "1e1" there at their '.' or 'e').
static void read_field(DeckReading& reading, DeckCard& card, const CardLine& line, int start,
                       int end, int place, bool integer, int slot) {
  Evaluation evaluation;
  int column = start + 1;
  // The field's place is kept even when its value is refused.
  (integer ? card.column_i : card.column_f)[slot] = column;
  if (!expression_evaluate(line.text + start, static_cast<size_t>(end - start), column,
                           reading.symbols, &evaluation)) {
    return add_field_problem(reading, evaluation.problem, line.number, evaluation.column,
                             evaluation.name, card, place, evaluation.found);
  }
  if (!integer) {
    card.f[slot] = evaluation.value;
    return;
  }
  double v = evaluation.value;
  if (evaluation.plain_number && evaluation.plain_stop != 0) {
    int refused = static_cast<unsigned char>(line.text[evaluation.plain_stop - 1]);
    return add_field_problem(reading, kDeckBadField, line.number, evaluation.plain_stop, "",
                             card, place, refused);
  }
  if (v > 2147483647.0 || v < -2147483648.0 || v != std::trunc(v)) {
    return add_field_problem(reading, kDeckNotWhole, line.number, column, "", card, place, v);
  }
  card.i[slot] = static_cast<int32_t>(v);
}

// The fields of a card, from column from (0-based) of the line.
static void read_fields(DeckReading& reading, DeckCard& card, const CardLine& line, int from,
                        bool geometry) {
  int integers = geometry ? 2 : 4;
  int total = geometry ? 9 : 10;
  int at = from;
  int place = 0;
  while (place < total) {
    while (at < line.length && is_separator(line.text[at])) ++at;
    if (at == line.length) break;
    // Blanks inside parentheses are the expression's own, as the
    // dialect's decks write "(a/2 - b)".
    int start = at;
    int depth = 0;
    while (at < line.length && (depth > 0 || !is_separator(line.text[at]))) {
      if (line.text[at] == '(') ++depth;
      if (line.text[at] == ')' && depth > 0) --depth;
      ++at;
    }
    ++place;
    bool integer = place <= integers;
    read_field(reading, card, line, start, at, place, integer,
               integer ? place - 1 : place - 1 - integers);
  }
  card.fields = place;
}

// SY: definitions `name = expression`, several separated by commas. An
// expression here may hold blanks, as it stands alone.
static void read_symbols(DeckReading& reading, const CardLine& line) {
  int at = 2;
  while (at < line.length) {
    while (at < line.length && (line.text[at] == ' ' || line.text[at] == '\t')) ++at;
    if (at == line.length) break;
    int name_start = at;
    while (at < line.length && expression_name_char(line.text[at], at == name_start)) ++at;
    int name_end = at;
    while (at < line.length && (line.text[at] == ' ' || line.text[at] == '\t')) ++at;
    if (name_end == name_start || at == line.length || line.text[at] != '=') {
      add_line_problem(reading, kDeckBadSymbol, line, name_start + 1, "SY");
      return;
    }
    ++at;
    int start = at;
    int depth = 0;
    while (at < line.length && (line.text[at] != ',' || depth > 0)) {
      if (line.text[at] == '(') ++depth;
      if (line.text[at] == ')') --depth;
      ++at;
    }
    Evaluation evaluation;
    if (!expression_evaluate(line.text + start, static_cast<size_t>(at - start), start + 1,
                             reading.symbols, &evaluation)) {
      DeckProblem problem = make_problem(evaluation.problem, line.number, evaluation.column);
      copy_name(problem, evaluation.name, strlen(evaluation.name));
      if (problem.name[0] == '\0') copy_name(problem, "SY", 2);
      problem.value = evaluation.found;
      deck_add_problem(reading, problem);
    } else {
      size_t length = static_cast<size_t>(name_end - name_start);
      SymbolSet set = symbol_set(reading.symbols, line.text + name_start, length,
                                 evaluation.value, line.number);
      if (set != kSymbolSetDone) {
        DeckProblem problem = make_problem(
            set == kSymbolNameTooLong ? kDeckNameTooLong : kDeckSymbolsFull, line.number,
            name_start + 1);
        copy_name(problem, line.text + name_start, length);
        problem.number = set == kSymbolNameTooLong ? kSymbolNameMax : kSymbolMax;
        deck_add_problem(reading, problem);
      }
    }
    if (at < line.length) ++at;  // the comma
  }
}

// Where the reading stands in the deck's order of sections.
enum DeckSection { kOpening, kComments, kGeometry, kProgram, kEnded };

struct ReadState {
  DeckSection section;
  bool geometry_ended;  // GE read, or its absence already said
};

static void read_card(DeckReading& reading, ReadState& state, const CardLine& line) {
  if (line.length < 2 || line.text[0] == ' ' || line.text[0] == '\t') {
    add_line_problem(reading, kDeckNoMnemonic, line, 1, nullptr);
    return;
  }
  const CardMnemonic* mnemonic = card_mnemonic(line.text[0], line.text[1]);
  if (mnemonic == nullptr) {
    DeckProblem problem = make_problem(kDeckUnknownCard, line.number, 1);
    copy_name(problem, line.text, 2);
    deck_add_problem(reading, problem);
    return;
  }
  bool comment = mnemonic->kind == kCardCM || mnemonic->kind == kCardCE;
  if (comment) {
    if (state.section > kComments) {
      add_line_problem(reading, kDeckMisplacedComment, line, 1, mnemonic->name);
    } else {
      state.section = mnemonic->kind == kCardCE ? kGeometry : kComments;
    }
  } else {
    if (state.section == kComments) {
      add_line_problem(reading, kDeckCommentsOpen, line, 1, mnemonic->name);
    }
    if (state.section < kGeometry) state.section = kGeometry;
  }
  if (mnemonic->kind == kCardSY) read_symbols(reading, line);

  // The card is read whole before it is kept, so that a full table still
  // has every problem of the deck said.
  DeckCard card;
  memset(&card, 0, sizeof card);
  card.line = line.number;
  card.kind = mnemonic->kind;
  memcpy(card.mnemonic, mnemonic->name, 3);
  card.text_offset = line.offset;
  card.text_length = static_cast<uint32_t>(line.length);
  if (comment) {
    // A comment's words, as the deck has them, quote marks and all.
    int at = 2;
    while (at < line.length && (line.text[at] == ' ' || line.text[at] == '\t')) ++at;
    card.text_offset = line.offset + static_cast<uint64_t>(at);
    card.text_length = static_cast<uint32_t>(line.length - at);
  } else if (mnemonic->kind != kCardSY) {
    if (mnemonic->geometry) {
      if (state.geometry_ended) {
        add_line_problem(reading, kDeckGeometryAfterEnd, line, 1, mnemonic->name);
      }
      if (mnemonic->kind == kCardGF) add_line_problem(reading, kDeckGreensFile, line, 1, "GF");
    } else if (!state.geometry_ended) {
      add_line_problem(reading, kDeckNoGeometryEnd, line, 1, mnemonic->name);
      state.geometry_ended = true;
    }
    read_fields(reading, card, line, 2, mnemonic->geometry);
  }
  bool geometry_part = mnemonic->geometry && !state.geometry_ended && reading.structures == 1;
  if (mnemonic->kind == kCardGE) state.geometry_ended = true;
  if (mnemonic->kind == kCardEN) state.section = kEnded;
  bool kept = keep_card(reading, card);
  if (kept && geometry_part) reading.geometry_cards = reading.card_count;
  if (mnemonic->name[0] == 'N' && mnemonic->name[1] == 'X') {
    // The next structure: its own comments, geometry and program cards
    // follow, read by the same rules.
    if (reading.structures == 1) reading.structure_end = reading.card_count - (kept ? 1 : 0);
    ++reading.structures;
    state.section = kOpening;
    state.geometry_ended = false;
  }
}

bool deck_read(DeckReading& reading, const char* text, uint64_t size) {
  ReadState state = {kOpening, false};
  uint64_t at = 0;
  long number = 0;
  while (at < size && state.section != kEnded) {
    uint64_t end = at;
    while (end < size && text[end] != '\n') ++end;
    uint64_t next = end < size ? end + 1 : end;
    if (end > at && text[end - 1] == '\r') --end;
    ++number;
    CardLine line;
    line.text = text + at;
    line.offset = at;
    line.number = number;
    uint64_t length = end - at;
    // The dialect's comments run from a quote mark to the line's end; a
    // CM or CE keeps its words whole.
    bool comment_card = length >= 2 && upper(line.text[0]) == 'C' &&
                        (upper(line.text[1]) == 'M' || upper(line.text[1]) == 'E');
    if (!comment_card) {
      const void* quote = memchr(line.text, '\'', length);
      if (quote != nullptr) length = static_cast<uint64_t>(static_cast<const char*>(quote) - line.text);
    }
    // Blanks past the last column are harmless: the solver reads them as
    // a blank line. Anything else there it reads as another card.
    while (length > 0 && (line.text[length - 1] == ' ' || line.text[length - 1] == '\t')) {
      --length;
    }
    if (length > static_cast<uint64_t>(kDeckColumnMax)) {
      DeckProblem problem = make_problem(kDeckLongLine, number, kDeckColumnMax + 1);
      problem.number = static_cast<int64_t>(length);
      deck_add_problem(reading, problem);
      length = kDeckColumnMax;  // the rest is said once, not read as fields
    }
    line.length = static_cast<int>(length);
    bool blank = true;
    for (int k = 0; k < line.length && blank; ++k) {
      blank = line.text[k] == ' ' || line.text[k] == '\t';
    }
    if (!blank) read_card(reading, state, line);
    at = next;
  }
  if (!state.geometry_ended) {
    DeckProblem problem = make_problem(kDeckNoGeometryEnd, number + 1, 1);
    deck_add_problem(reading, problem);
    if (reading.structures == 1) reading.geometry_cards = reading.card_count;
  }
  if (reading.structure_end < 0) reading.structure_end = reading.card_count;
  return reading.problem_count == 0;
}
