// The games' facts in index.tsv (handicap, komi, ranks, result, date, rules) as a conversion
// writes them and the index reader reads them back, and the games that --games-where keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampling/game_filter.h"
#include "sampling/indexed_games.h"
#include "sampling/sampling_fixture.h"
#include "sampling/sgf_sampling.h"
#include "support/read_file.h"

namespace gowb {
namespace {

// The fields from handicap on of each line of the index a conversion of `sgf` writes.
std::vector<std::string> factsOfConversion(const std::string& sgf) {
  test::TempFolder f;
  f.write("in/games.sgf", sgf);
  SgfConversionOptions o;
  o.out = (f.path() / "out").string();
  o.paths = {(f.path() / "in/games.sgf").string()};
  o.workers = 1;
  EXPECT_FALSE(convertSgfCollection(o).failed);
  std::vector<std::string> facts;
  const std::string index = test::readWholeFile(f.path() / "out/index.tsv");
  for (std::size_t at = 0, end; (end = index.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = index.substr(at, end - at);
    std::size_t cut = 0;
    for (int k = 0; k < INDEX_HANDICAP; ++k) cut = line.find('\t', cut) + 1;
    facts.push_back(line.substr(cut));
  }
  return facts;
}

TEST(GameFacts, TheIndexKeepsEachGamesFactsAsWritten) {
  const std::string sgf =
      // every fact, with blanks around values that are not the result
      "(;HA[ 2 ]KM[0.5]BR[3k]WR[5d*]RE[W+12.5]DT[2001-03-04]RU[Japanese]AB[dd][pp];W[dp];B[pd])\n"
      // no HA: Black's setup stones count, a rectangle as its points
      "(;KM[6.5]RE[B+R]AB[aa:bb]AB[cc];W[dp])\n"
      // an even game without any fact but its result; a tab and a backslash in RU
      "(;RE[B+Time];B[pd])\n"
      "(;RE[W+R]RU[a\tb\\\\c];B[pd])\n";
  EXPECT_EQ(factsOfConversion(sgf), (std::vector<std::string>{"2\t0.5\t3k\t5d*\tW+12.5\t2001-03-04\tJapanese",
                                                              "5\t6.5\t\t\tB+R\t\t", "0\t\t\t\tB+Time\t\t",
                                                              "0\t\t\t\tW+R\t\ta\\tb\\\\c"}));
}

TEST(GameFacts, TheReaderTakesIndexesWithAndWithoutFactsAndRefusesOtherLines) {
  struct Case {
    const char* line;
    bool read;
    const char* handicap;
    const char* rules;
  };
  const Case cases[] = {
      {"0\ta.sgf\t0\t4\tW\tKō\tAnn", true, "", ""},                       // before the facts were kept
      {"0\ta.sgf\t0\t4\tW\tKō\tAnn\t\t2\t0.5\t\t\tW+R\t\tJ\\tp", true, "2", "J\tp"},
      {"0\ta.sgf\t0\t4\tW\tKō\tAnn\t9f3e-any-hash\t0\t\t\t\tW+R\t\t", true, "0", ""},
      {"0\ta.sgf\t0\t4\tW\tKō\tAnn\t\t2", false, "", ""},                 // some facts only
      {"0\ta.sgf\t0\t4\tW\tKō\tAnn\t\t0\t\t\t\tW+R\t\t\tmore", false, "", ""},
  };
  for (const Case& c : cases) {
    IndexedGameRow row;
    EXPECT_EQ(parseIndexLine(c.line, 0, row), c.read) << c.line;
    if (!c.read) continue;
    EXPECT_EQ(row.field(INDEX_HANDICAP), c.handicap) << c.line;
    EXPECT_EQ(row.field(INDEX_RULES), c.rules) << c.line;
    EXPECT_EQ(row.black, "Kō");
    EXPECT_EQ(row.winner, 'W');
  }
}

// A row of an index with the given facts (the other fields fixed).
IndexedGameRow rowWith(const std::string& handicap, const std::string& komi, const std::string& blackRank,
                       const std::string& whiteRank, const std::string& date, const std::string& rules = "") {
  IndexedGameRow row;
  const std::string line = "7\ta.sgf\t3\t120\tB\tKō\tAnn\t\t" + handicap + "\t" + komi + "\t" + blackRank + "\t" +
                           whiteRank + "\tB+R\t" + date + "\t" + rules;
  EXPECT_TRUE(parseIndexLine(line, 7, row)) << line;
  return row;
}

TEST(GameFacts, GamesWhereKeepsTheGamesWhoseFactsHoldEveryCondition) {
  const IndexedGameRow even = rowWith("0", "6.5", "5d", "3k", "2001-03-04", "Japanese");
  const IndexedGameRow handicap = rowWith("4", "0.5", "12k", "1p", "1999-12-31");
  const IndexedGameRow bare = rowWith("", "", "", "?", "");
  struct Case {
    const char* expr;
    bool even, handicap, bare;
  };
  const Case cases[] = {
      {"handicap=0", true, false, false},  // a missing number fails every condition
      {"handicap!=0", false, true, false},
      {"handicap>0", false, true, false},
      {"handicap>=4", false, true, false},
      {"komi<6.5", false, true, false},
      {"komi<=6.5", true, true, false},
      {"komi>=6", true, false, false},
      {"black-rank>=5d", true, false, false},
      {"black-rank<1k", false, true, false},   // 12k is below 1k
      {"white-rank>9d", false, true, false},   // pro above dan
      {"white-rank<1d", true, false, false},   // "?" is no rank
      {"black-rank>=5 dan", true, false, false},
      {"date>=2000", true, false, false},      // text: in calendar order
      {"date<2000-01-01", false, true, true},  // the empty date is the smallest text
      {"rules=", false, true, true},
      {"rules=Japanese", true, false, false},
      {"winner=B", true, true, true},
      {"moves>100, k=7, game=3", true, true, true},
      {" handicap = 0 and komi > 6 ", true, false, false},
      {"handicap=0,komi<6", false, false, false},
      {"black=Kō and white!=Ann", false, false, false},
      {"hash=", true, true, true},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<GameFilter> f = parseGameFilter(c.expr, error);
    ASSERT_TRUE(f) << c.expr << ": " << error;
    EXPECT_EQ(gameKept(*f, even), c.even) << c.expr;
    EXPECT_EQ(gameKept(*f, handicap), c.handicap) << c.expr;
    EXPECT_EQ(gameKept(*f, bare), c.bare) << c.expr;
  }
}

TEST(GameFacts, ABadExpressionIsRefusedNamingItsFault) {
  struct Case {
    const char* expr;
    const char* named;
  };
  const Case cases[] = {
      {"", "an empty condition"},
      {"handicap=0,", "an empty condition"},
      {"handicap", "'handicap' has no comparison"},
      {"colour=W", "'colour' is no field of index.tsv (k, path,"},
      {"=3", "names no field"},
      {"komi>=six", "komi is compared with a number, not 'six'"},
      {"black-rank>=5x", "a rank such as 5d, 3k or 1p, not '5x'"},
      {"black-rank>=d", "a rank"},
      {"handicap!3", "'!' must be followed by '='"},
      {"handicap==0", "more than one comparison"},
      {"komi<6<7", "more than one comparison"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseGameFilter(c.expr, error)) << c.expr;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.expr << ": " << error;
    EXPECT_EQ(error.rfind("--games-where '" + std::string(c.expr) + "': ", 0), 0u) << error;
  }
}

TEST(GameFacts, RanksOrderKyuBelowDanBelowPro) {
  const char* ascending[] = {"30k", "15 kyu", "1k", "1d", "3d*", "9 dan", "1p", "9p"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i)
    EXPECT_LT(*rankValue(ascending[i]), *rankValue(ascending[i + 1])) << ascending[i] << " " << ascending[i + 1];
  for (const char* none : {"", "?", "-", "d", "5", "5x", "5dk", "insei"}) EXPECT_FALSE(rankValue(none)) << none;
}

}  // namespace
}  // namespace gowb
