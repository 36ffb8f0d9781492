// The card reader: a deck's lines read as the solver reads them, the
// dialect's symbols worked out, and every problem at its line and column.
// The solver's own refusals (a '.' in an integer field, a non-numerical
// character in a real one) were tried on it, and their columns are the
// ones it prints.

#include "deck/card_reader.h"

#include "deck/deck_problem_text.h"
#include "os/process.h"
#include "os/scratch_region.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Read {
  std::unique_ptr<DeckReading> reading{new DeckReading};
  std::vector<DeckCard> table;
  bool clean = false;
};

std::unique_ptr<Read> read_deck(const std::string& text, long room = 256) {
  std::unique_ptr<Read> r(new Read);
  r->table.resize(static_cast<size_t>(room));
  deck_reading_start(*r->reading, r->table.data(), room);
  r->clean = deck_read(*r->reading, text.data(), text.size());
  return r;
}

TEST(DeckReader, PlainCardsAsTheSolverReadsThem) {
  const std::string deck =
      "CM a dipole\r\n"
      "CE\r\n"
      "GW 1,,5 0 0 -1\t0 0 1 0.001 9 9\r\n"  // ",," is one separator; past F7 ignored
      "\r\n"
      "   \r\n"
      "gw2 3 0 0 0 1 0 0\r\n"                 // the fields start after two columns
      "GE 0\r\n"
      "EX 0 1 3 0 1 0\r\n"
      "FR 0 1 0 0 300\r\n"
      "XQ\r\n"
      "EN\r\n"
      "GW what follows EN is never read\r\n";
  auto r = read_deck(deck);
  const DeckReading& d = *r->reading;
  EXPECT_TRUE(r->clean);
  EXPECT_EQ(d.problem_count, 0);
  ASSERT_EQ(d.card_count, 9);
  EXPECT_EQ(d.geometry_cards, 5);
  const CardKind kinds[] = {kCardCM, kCardCE, kCardGW, kCardGW, kCardGE,
                            kCardEX, kCardFR, kCardProgram, kCardEN};
  const long lines[] = {1, 2, 3, 6, 7, 8, 9, 10, 11};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(d.cards[k].kind, kinds[k]) << k;
    EXPECT_EQ(d.cards[k].line, lines[k]) << k;
  }
  EXPECT_EQ(std::string(deck, d.cards[0].text_offset, d.cards[0].text_length), "a dipole");
  EXPECT_STREQ(d.cards[7].mnemonic, "XQ");

  const DeckCard& gw = d.cards[2];
  EXPECT_EQ(gw.fields, 9);
  EXPECT_EQ(gw.i[0], 1);
  EXPECT_EQ(gw.i[1], 5);
  const double f[7] = {0, 0, -1, 0, 0, 1, 0.001};
  const int fc[7] = {9, 11, 13, 16, 18, 20, 22};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(gw.f[k], f[k]) << k;
    EXPECT_EQ(gw.column_f[k], fc[k]) << k;
  }
  EXPECT_EQ(gw.column_i[0], 4);
  EXPECT_EQ(gw.column_i[1], 7);

  const DeckCard& lower = d.cards[3];
  EXPECT_STREQ(lower.mnemonic, "GW");
  EXPECT_EQ(lower.i[0], 2);
  EXPECT_EQ(lower.column_i[0], 3);
  EXPECT_EQ(lower.f[3], 1);
  EXPECT_EQ(lower.fields, 8);
  EXPECT_EQ(lower.f[6], 0);  // left out: 0, with no column
  EXPECT_EQ(lower.column_f[6], 0);

  const DeckCard& ex = d.cards[5];  // a program card: four integers, then reals
  EXPECT_EQ(ex.i[2], 3);
  EXPECT_EQ(ex.f[0], 1);
  EXPECT_EQ(d.cards[6].f[0], 300);
  EXPECT_EQ(d.cards[6].column_f[0], 12);
}

struct ProblemCase {
  const char* what;
  const char* deck;
  DeckProblemKind kind;
  long line;
  int column;
};

#define WIRE "GW 1 5 0 0 -1 0 0 1 .001\n"
#define PROGRAM "FR 0 1 0 0 300 0\nEN\n"

const ProblemCase kProblems[] = {
    {"'.' in an integer", "GW 1 5.7 0 0 -1 0 0 1 .001\nGE 0\n" PROGRAM, kDeckBadField, 1, 7},
    {"'e' in an integer", "GW 1 1e1 0 0 -1 0 0 1 .001\nGE 0\n" PROGRAM, kDeckBadField, 1, 7},
    {"a program card's integer", WIRE "GE 0\nFR 0 1.0 0 0 300 0\n", kDeckBadField, 3, 7},
    {"a letter in a real", "GW 1 5 0 0 -1x 0 0 1 .001\nGE 0\n" PROGRAM, kDeckUnknownUnit, 1,
     14},
    {"a letter in a program card's real", WIRE "GE 0\nFR 0 1 0 0 300x 0\n", kDeckUnknownUnit,
     3, 15},
    {"an expression not whole in an integer", "GW 1 5/2 0 0 -1 0 0 1 .001\nGE 0\n" PROGRAM,
     kDeckNotWhole, 1, 6},
    {"an integer past 32 bits", "GW 99999999999 5 0 0 -1 0 0 1 .001\nGE 0\n" PROGRAM,
     kDeckNotWhole, 1, 4},
    {"an expression far past 32 bits", "GW 1 10^300 0 0 -1 0 0 1 .001\nGE 0\n" PROGRAM,
     kDeckNotWhole, 1, 6},
    {"unknown card", WIRE "QQ 1\nGE 0\n" PROGRAM, kDeckUnknownCard, 2, 1},
    {"unknown card after GE", WIRE "GE 0\nQQ 1\n" PROGRAM, kDeckUnknownCard, 3, 1},
    {"a card after a blank", "  GW 1 5 0 0 -1 0 0 1 .001\nGE 0\n" PROGRAM, kDeckNoMnemonic, 1,
     1},
    {"one column", WIRE "G\nGE 0\n" PROGRAM, kDeckNoMnemonic, 2, 1},
    {"CM after CE", "CM a\nCE\n" WIRE "CM late\nGE 0\n" PROGRAM, kDeckMisplacedComment, 4, 1},
    {"CM with no CE", "CM a\n" WIRE "GE 0\n" PROGRAM, kDeckCommentsOpen, 2, 1},
    {"geometry after GE", WIRE "GE 0\n" WIRE PROGRAM, kDeckGeometryAfterEnd, 3, 1},
    {"program card before GE", WIRE "EX 0 1 3 0 1 0\n" PROGRAM, kDeckNoGeometryEnd, 2, 1},
    {"no GE at all", WIRE, kDeckNoGeometryEnd, 2, 1},
    {"GF", "GF 0\nGE 0\n" PROGRAM, kDeckGreensFile, 1, 1},
    {"undefined symbol", "GW 1 n 0 0 -1 0 0 1 .001\nGE 0\n" PROGRAM, kDeckUndefinedSymbol, 1,
     6},
    {"division by zero", "GW 1 5 0 0 -1 0 0 1 1/0\nGE 0\n" PROGRAM, kDeckNotFinite, 1, 23},
    {"unclosed parenthesis", "GW 1 5 0 0 -1 0 0 1 (1+2\nGE 0\n" PROGRAM,
     kDeckMissingParenthesis, 1, 21},
    {"SY without '='", "SY len 2\n" WIRE "GE 0\n" PROGRAM, kDeckBadSymbol, 1, 4},
    {"SY with a bad expression", "SY a=1, b=2*\n" WIRE "GE 0\n" PROGRAM, kDeckBadExpression, 1,
     13},
    {"a symbol's name past 31", "SY abcdefghijklmnopqrstuvwxyz012345=1\n" WIRE "GE 0\n" PROGRAM,
     kDeckNameTooLong, 1, 4},
};

TEST(DeckReader, EachProblemAtItsLineAndColumn) {
  for (const ProblemCase& c : kProblems) {
    auto r = read_deck(c.deck);
    const DeckReading& d = *r->reading;
    EXPECT_FALSE(r->clean) << c.what;
    ASSERT_EQ(d.problem_count, 1) << c.what << ": first " << int(d.problems[0].kind);
    EXPECT_EQ(d.problems[0].kind, c.kind) << c.what;
    EXPECT_EQ(d.problems[0].line, c.line) << c.what;
    EXPECT_EQ(d.problems[0].column, c.column) << c.what;
  }
}

TEST(DeckReader, TheSolversColumnsAndNoMore) {
  // 132 columns are read; the 133rd is refused, once, and the card is read
  // from what the solver sees.
  std::string card = "GW 1 5 0 0 -1 0 0 1";
  std::string fits = card + std::string(132 - card.size() - 5, ' ') + "0.005";
  std::string over = card + std::string(133 - card.size() - 5, ' ') + "0.005";
  auto r = read_deck(fits + "\nGE 0\n" PROGRAM);
  EXPECT_TRUE(r->clean);
  EXPECT_EQ(r->reading->cards[0].f[6], 0.005);
  r = read_deck(over + "\nGE 0\n" PROGRAM);
  ASSERT_EQ(r->reading->problem_count, 1);
  EXPECT_EQ(r->reading->problems[0].kind, kDeckLongLine);
  EXPECT_EQ(r->reading->problems[0].column, 133);
  EXPECT_EQ(r->reading->problems[0].number, 133);
  // Blanks past the last column the solver reads as a blank line, and the
  // dialect's comment is no part of the card.
  r = read_deck(fits + "     \n" + fits + " ' a comment past the last column\nGE 0\n" PROGRAM);
  EXPECT_TRUE(r->clean);
  EXPECT_EQ(r->reading->card_count, 5);
}

TEST(DeckReader, TheDialectsSymbolsUnitsAndComments) {
  const std::string deck =
      "CM dialect\n"
      "CE\n"
      "SY len=2, h = 3*ft ' the height\n"
      "sy R=#14\n"
      "GW 1 9 0 0 -len/2 0 0 len/2 r ' the dipole\n"
      "gw 2 9 (0 - 1) 0 h 1 0 h R\n"
      "'a line of comment alone\n"
      "GE 0\n"
      "SY f=300\n"
      "FR 0 1 0 0 f 0\n"
      "EN\n";
  auto r = read_deck(deck);
  const DeckReading& d = *r->reading;
  ASSERT_TRUE(r->clean) << int(d.problems[0].kind) << " at " << d.problems[0].line << ":"
                        << d.problems[0].column;
  EXPECT_EQ(d.symbols.count, 4);
  ASSERT_EQ(d.card_count, 10);
  EXPECT_EQ(d.cards[2].kind, kCardSY);
  EXPECT_EQ(d.geometry_cards, 7);
  const double gauge14 = 8.138633168957525e-4;  // 0.0635 mm * 92^(22/39)
  const DeckCard& one = d.cards[4];
  EXPECT_EQ(one.f[2], -1);
  EXPECT_EQ(one.column_f[2], 12);
  EXPECT_EQ(one.f[5], 1);
  EXPECT_NEAR(one.f[6], gauge14, 1e-17);
  EXPECT_EQ(one.fields, 9);  // the comment is no field
  const DeckCard& two = d.cards[5];
  EXPECT_EQ(two.f[0], -1);  // blanks inside parentheses are the expression's
  EXPECT_EQ(two.column_f[0], 8);
  EXPECT_EQ(two.f[1], 0);
  EXPECT_EQ(two.column_f[1], 16);
  EXPECT_NEAR(two.f[2], 0.9144, 1e-15);
  EXPECT_NEAR(two.f[6], gauge14, 1e-17);
  EXPECT_EQ(d.cards[8].f[0], 300);
}

TEST(DeckReader, ASymbolIsKnownOnlyAfterItsDefinition) {
  auto r = read_deck("GW 1 9 0 0 -x 0 0 x .001\nSY x=1\nGW 2 9 0 0 -x 1 0 x .001\nGE 0\n");
  const DeckReading& d = *r->reading;
  ASSERT_EQ(d.problem_count, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(d.problems[k].kind, kDeckUndefinedSymbol);
    EXPECT_EQ(d.problems[k].line, 1);
    EXPECT_STREQ(d.problems[k].name, "x");
  }
  EXPECT_EQ(d.problems[0].column, 13);
  EXPECT_EQ(d.problems[1].column, 19);
  EXPECT_EQ(d.cards[2].f[2], -1);
}

TEST(DeckReader, NextStructureReadByTheSameRules) {
  auto r = read_deck("CM a\nCE\n" WIRE "GE 0\nXQ\nNX\nCM b\nCE\nGW 1 7 0 0 -1 0 0 1 .001\nGE 0\n"
                     "XQ\nEN\n");
  const DeckReading& d = *r->reading;
  EXPECT_TRUE(r->clean);
  EXPECT_EQ(d.structures, 2);
  EXPECT_EQ(d.geometry_cards, 4);
  EXPECT_EQ(d.structure_end, 5);  // the NX
  EXPECT_EQ(d.card_count, 12);
  EXPECT_EQ(d.cards[8].i[1], 7);
  // As the solver has it: NX then EN leaves the next structure with no
  // geometry.
  r = read_deck(WIRE "GE 0\nXQ\nNX\nEN\n");
  ASSERT_EQ(r->reading->problem_count, 1);
  EXPECT_EQ(r->reading->problems[0].kind, kDeckNoGeometryEnd);
  EXPECT_EQ(r->reading->problems[0].line, 5);
  EXPECT_EQ(r->reading->geometry_cards, 2);
}

TEST(DeckReader, KeepsReadingAndCountsPastTheFirstProblems) {
  std::string deck = WIRE;
  for (int k = 0; k < kDeckProblemMax + 6; ++k) deck += "QQ 1\n";
  deck += "GE 0\n" PROGRAM;
  auto r = read_deck(deck);
  const DeckReading& d = *r->reading;
  EXPECT_EQ(d.problem_count, kDeckProblemMax);
  EXPECT_EQ(d.problems_more, 6);
  EXPECT_EQ(d.problems[kDeckProblemMax - 1].line, kDeckProblemMax + 1);
  EXPECT_EQ(d.card_count, 4);  // the wire, GE, FR and EN
}

TEST(DeckReader, CardTablesFixedOrGrown) {
  std::string deck;
  for (int k = 0; k < 3000; ++k) deck += WIRE;
  deck += "GE 0\n" PROGRAM;

  auto fixed = read_deck(deck, 100);
  ASSERT_EQ(fixed->reading->problem_count, 1);
  EXPECT_EQ(fixed->reading->problems[0].kind, kDeckTooLarge);
  EXPECT_EQ(fixed->reading->problems[0].line, 101);
  EXPECT_EQ(fixed->reading->problems[0].number, 100);
  EXPECT_EQ(fixed->reading->card_count, 100);

  RunEnd end;
  run_end_init(end, STDERR_FILENO, nullptr);
  ScratchRegion region;
  scratch_open(region, 0, end);
  std::unique_ptr<DeckReading> grown(new DeckReading);
  deck_reading_start(*grown, region);
  EXPECT_TRUE(deck_read(*grown, deck.data(), deck.size()));
  ASSERT_EQ(grown->card_count, 3003);
  EXPECT_EQ(grown->cards, reinterpret_cast<DeckCard*>(region.base));
  EXPECT_EQ(grown->cards[2999].line, 3000);
  EXPECT_EQ(grown->cards[2999].f[6], 0.001);
  EXPECT_EQ(grown->cards[3002].kind, kCardEN);
  scratch_close(region);
}

TEST(DeckReader, MnemonicTableHasEveryCardOnce) {
  const char* guide[] = {"CM", "CE", "GA", "GC", "GE", "GF", "GH", "GM", "GR", "GS",
                         "GW", "GX", "SP", "SM", "SC", "CP", "EK", "EN", "EX", "FR",
                         "GD", "GN", "KH", "LD", "NE", "NH", "NT", "NX", "PQ", "PT",
                         "RP", "TL", "WG", "XQ", "PL"};
  for (const char* name : guide) {
    const CardMnemonic* m = card_mnemonic(name[0], name[1] + ('a' - 'A'));
    ASSERT_NE(m, nullptr) << name;
    EXPECT_STREQ(m->name, name);
    EXPECT_TRUE(m->solver) << name;
  }
  for (int a = 0; a < kCardMnemonicCount; ++a) {
    for (int b = a + 1; b < kCardMnemonicCount; ++b) {
      EXPECT_STRNE(kCardMnemonics[a].name, kCardMnemonics[b].name);
    }
  }
  EXPECT_EQ(card_mnemonic('Q', 'Q'), nullptr);
}

struct WordsCase {
  const char* name;
  const char* deck;
  const char* want;
};

const WordsCase kWords[] = {
    {"d.nec", "GW 1 5.7 0 0 -1 0 0 1 .001\nGE 0\n",
     "d.nec:1:7: error: GW field I2 is an integer, and the solver refuses its '.' there"},
    {"my deck.nec", WIRE "GE 0\nFR 0 1 0 0 300 0 0 0 0 len\n",
     "'my deck.nec':3:24: error: undefined symbol 'len': no SY card before this one defines "
     "it"},
    {"d.nec", "GF 0\nGE 0\n",
     "d.nec:1:1: error: GF reads a structure the solver saved to a file, which this program "
     "cannot see"},
    {"d.nec", WIRE "GE 0\nLD 0 1 5/2 0 1 0 0\n",
     "d.nec:3:8: error: LD field I3 is an integer, but its value is 2.5, not a whole number"},
    {"d.nec", "GW 1 5 0 0 -1 0 0 1 2*\nGE 0\n",
     "d.nec:1:23: error: expected a number, a symbol, a function or '(' here, found the "
     "field's end"},
    {"d.nec", "GW 1 5 0 0 -1 0 0 1 sinh(1)\nGE 0\n",
     "d.nec:1:21: error: unknown function 'sinh'; the functions are sqr sqrt sin cos tan atn "
     "log log10 exp abs int"},
    {"d.nec", WIRE, "d.nec:2:1: error: the deck ends before a GE card ends its geometry"},
};

TEST(DeckProblemText, SaysWhereWhatAndWhy) {
  for (const WordsCase& c : kWords) {
    auto r = read_deck(c.deck);
    ASSERT_GE(r->reading->problem_count, 1) << c.deck;
    Line line;
    line_start(line, kLineMax);
    put_deck_problem(line, c.name, r->reading->problems[0]);
    EXPECT_EQ(std::string(line.data, line.length), c.want);
  }
}

}  // namespace
