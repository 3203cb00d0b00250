// Move suggestion: the fast rating against the plain add, score and remove (values and the model
// it leaves), the three choices and their fall-back to candidate 0, the mapping back to the real
// board, and what a missing model file or a bad candidate list leaves untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>

#include "sampling/orientation.h"
#include "tables/model.h"
#include "tables/move_suggestion.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"
#include "support/drawn_model.h"
#include "tables/tables_fixture.h"

namespace gowb {
namespace {

using test::TempFolder;

// A drawn model in which about one zero share in 7 is exactly 1.0.
void drawModel(TablesState& t, std::uint32_t seed) { test::drawModel(t, seed, 7); }

// A model counted over random rows of 723 columns.
void countedModel(TablesState& t, std::uint32_t seed, int rows) {
  // The table gets one model column per sample value, with ones at density 0.3. The rows must be
  // in place before listTable and computeModel run, because the model is counted from them.
  test::randomRows(t, rows, SAMPLE_MODEL_COLUMNS, seed, 0.3);
  t.isZap = false;
  listTable(t);
  computeModel(t);
}

// A board with stones of both sides (density `fill`).
void drawBoard(Grid& board, std::uint32_t seed, double fill) {
  // A point is first drawn as stone or empty, and the side only for a stone, 1 or 2 with equal
  // chance. The seed fixes the sequence, so a call with the same seed and fill repeats the board;
  // fill 0.0 leaves every point 0.
  std::mt19937 rng(seed);
  std::bernoulli_distribution stone(fill), mine(0.5);
  for (auto& row : board)
    for (auto& c : row) c = stone(rng) ? (mine(rng) ? 2 : 1) : 0;
}

// `n` candidates drawn from the free interior points, plus occupied points and a repeated one
// (a stale list can hold both).
CandidatePoints drawCandidates(const Grid& board, std::uint32_t seed, int n) {
  // Draws with replacement from the refilled list, so a point may already repeat here. The test on
  // all.count also keeps the modulo from dividing by zero on a board without free points.
  CandidatePoints all;
  refillCandidates(board, all);
  std::mt19937 rng(seed);
  CandidatePoints c;
  for (int k = 0; k < n && all.count > 0; ++k) {
    const int p = int(rng() % unsigned(all.count));
    c.i[c.count] = all.i[p];
    c.j[c.count] = all.j[p];
    ++c.count;
  }
  // Adds occupied points until the list holds n + 3 entries, normally three of them. An empty
  // board has none to add, so its list stays at n plus the repeat below.
  for (int i = 0; i < BOARD_SIZE && c.count < n + 3; ++i)
    for (int j = 0; j < BOARD_SIZE && c.count < n + 3; ++j)
      if (board[i][j] != 0 && (i + j) % 3 == 0) c.i[c.count] = std::uint8_t(i), c.j[c.count] = std::uint8_t(j), ++c.count;
  // Entry 0 is appended once more, so a non-empty list holds a duplicate for certain. With n = 24
  // the list ends at 28 entries at most: 24 drawn, 3 occupied, 1 repeated.
  if (c.count > 0) c.i[c.count] = c.i[0], c.j[c.count] = c.j[0], ++c.count;
  return c;
}

// Builds a list in the given order without checking the points, so tests can pass coordinates off
// the board as long as they fit a byte. The entries stay in the arrays when a test later sets
// count to 0, which the empty-list cases rely on.
CandidatePoints listOf(std::initializer_list<Point> points) {
  CandidatePoints c;
  for (const Point& p : points) {
    c.i[c.count] = std::uint8_t(p.x);
    c.j[c.count] = std::uint8_t(p.y);
    ++c.count;
  }
  return c;
}

// Exact comparison with ==, no tolerance. The size check comes first because std::mismatch walks b
// to the length of a. The message dereferences the differing elements, which is sound because it
// is only evaluated on failure, when diff.first is not the end. A failed size check leaves this
// helper only; the calling test goes on.
template <typename T>
void expectSameVector(const std::vector<T>& a, const std::vector<T>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
  EXPECT_TRUE(diff.first == a.end()) << what << " differs at " << (diff.first - a.begin()) << ": " << *diff.first
                                      << " vs " << *diff.second;
}

// Compares the agreement counts, the values derived from them and the three best columns, each
// under its own name so that a failure tells which matrix and index went apart first.
void expectSameModel(const ModelState& a, const ModelState& b) {
  expectSameVector(a.agree1, b.agree1, "agree1");
  expectSameVector(a.agree0, b.agree0, "agree0");
  expectSameVector(a.columnScore, b.columnScore, "columnScore");
  expectSameVector(a.diff, b.diff, "diff");
  expectSameVector(a.absDiff, b.absDiff, "absDiff");
  expectSameVector(a.expected1, b.expected1, "expected1");
  expectSameVector(a.expected0, b.expected0, "expected0");
  EXPECT_EQ(a.best1, b.best1);
  EXPECT_EQ(a.best2, b.best2);
  EXPECT_EQ(a.best3, b.best3);
}

// One setting of the comparison. nCol includes the class column, so 723 means 722 sample columns.
// candidates is the number asked of drawCandidates, and the list it returns can be up to four
// entries longer.
struct RatingCase {
  const char* name;
  bool counted;  // model counted over rows, else drawn at random
  int corrOn, halfOnly, nCol;
  double fill;
  int candidates;
};

// Rates the same list by both paths from copies of one prepared state and demands equal values and
// equal models afterwards. The plain result is the reference, computed once per case; the fast one
// is repeated for several thread counts.
TEST(MoveSuggestion, FastRatingEqualsThePlainOneBitForBit) {
  const RatingCase cases[] = {
      {"counted, corr", true, 1, 0, 723, 0.15, 24},
      {"counted, no corr, half", true, 0, 1, 723, 0.3, 16},
      {"drawn, corr", false, 1, 0, 723, 0.1, 24},
      {"drawn, corr, half", false, 1, 1, 723, 0.5, 12},
      {"drawn, 300 columns (later points outside)", false, 1, 0, 300, 0.2, 20},
      {"empty board", false, 1, 0, 723, 0.0, 12},
  };
  std::uint32_t seed = 1;
  for (const RatingCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    auto base = test::freshTables();
    if (rc.counted) countedModel(*base, seed, 300);
    else drawModel(*base, seed);
    // The switches and the column count are set before the recomputation, so the scores in base
    // already belong to this case's settings and not to those the model was drawn or counted with.
    base->corrOn = rc.corrOn;
    base->halfOnly = rc.halfOnly;
    setColumnCount(*base, rc.nCol);
    recomputeWholeModel(*base);
    Grid board;
    drawBoard(board, seed + 100, rc.fill);
    const CandidatePoints candidates = drawCandidates(board, seed + 200, rc.candidates);
    ++seed;

    // The plain rating works on the state and the board themselves, so it gets copies of both;
    // base and board stay as the untouched reference for the checks and the fast runs.
    auto plain = std::make_unique<TablesState>(*base);
    Grid plainBoard;
    std::memcpy(plainBoard, board, sizeof board);
    const std::vector<double> expected = candidateValuesPlain(*plain, plainBoard, candidates);
    ASSERT_EQ(int(expected.size()), candidates.count);
    EXPECT_EQ(std::memcmp(plainBoard, board, sizeof board), 0) << "the plain rating left the board changed";
    // Each candidate's sample is added to the counts and removed again, so after the whole list
    // the counts must be back at those of base.
    expectSameVector(plain->model.agree1, base->model.agree1, "agree1 after the plain rating");

    for (const int threads : {1, 2, 3, 7}) {
      SCOPED_TRACE(threads);
      // A fresh copy for each thread count, so that nothing left by an earlier run can make a
      // later one agree.
      auto fast = std::make_unique<TablesState>(*base);
      const std::vector<double> values = candidateValuesFast(*fast, board, candidates, threads);
      expectSameVector(values, expected, "values");
      // The comparison is with the plain state and not with base: the scores left after the last
      // candidate are part of the result, and the fast path has to leave the same ones.
      expectSameModel(fast->model, plain->model);
    }
  }
}

// The three lowest values are taken in ascending order from entry 1 on, and a place that finds no
// value stays 0. For {0, -1, -1, 5, 4} the first pick is 1, the tie goes to 2 as the second, and 4
// beats 5 for the third, giving {1, 2, 4}.
TEST(MoveSuggestion, ChoicesTakeStrictlySmallerValuesFromCandidateOneOn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<double> values;
    std::array<int, 3> chosen;
  } cases[] = {
      {"empty list", {}, {0, 0, 0}},
      {"one candidate", {7}, {0, 0, 0}},
      {"candidate 0 lowest is not chosen", {1, 5, 3}, {2, 1, 0}},
      {"ties keep the lower number", {0, 2, 2, 2, 2}, {1, 2, 3}},
      {"the start value is never taken", {0, 2147483647.0, 3}, {2, 0, 0}},
      {"a value above the start neither", {0, 3e9, 1}, {2, 0, 0}},
      {"NaN is never smaller", {0, nan, 1, nan}, {2, 0, 0}},
      {"negative values", {0, -1, -1, 5, 4}, {1, 2, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(chooseCandidates(c.values), c.chosen) << c.name;
}

// A folder with a model file drawn at random, and the states the rating works on.
struct RatingFixture {
  TempFolder folder;
  std::unique_ptr<TablesState> file = test::freshTables();  // what the file holds
  // Starts without the drawn model and is only given the folder, so whatever the rating knows
  // about the model must come from the file.
  std::unique_ptr<TablesState> t = test::freshTables();
  Grid board{};
  Point marked[3] = {{2, 3}, {3, 4}, {4, 5}};

  // The folder RESUL has to exist before the model file is written into it. EXPECT is used because
  // a fatal ASSERT returns from its function, which GoogleTest does not allow in a constructor.
  explicit RatingFixture(std::uint32_t seed) {
    drawModel(*file, seed);
    file->folder = folder.path();
    std::filesystem::create_directories(folder.path() / "RESUL");
    EXPECT_TRUE(writeModelFile(*file).ok);
    t->folder = folder.path();
    drawBoard(board, seed, 0.2);
  }
};

// Runs both paths on the same file and board and ties each shown item to its source: bars to the
// values, choices to chooseCandidates, points to the candidate list, and the base to the model in
// the file.
TEST(MoveSuggestion, RatingShowsBarsChoicesAndPointsAndLeavesTheCountsOfTheFile) {
  RatingFixture f(5);
  const CandidatePoints candidates = drawCandidates(f.board, 9, 30);
  Grid before;
  std::memcpy(before, f.board, sizeof before);
  for (const RatingPath path : {RatingPath::Fast, RatingPath::Plain}) {
    SCOPED_TRACE(path == RatingPath::Fast ? "fast" : "plain");
    auto t = test::freshTables();
    t->folder = f.folder.path();
    const SuggestionView v = rateCandidates(*t, f.board, candidates, OrientationFlags{}, f.marked, path);
    ASSERT_TRUE(v.ok) << v.status.value_or("");
    EXPECT_EQ(std::memcmp(before, f.board, sizeof before), 0);
    EXPECT_EQ(t->nCol, 723);
    // The count shown leaves out the class column: 723 − 1.
    EXPECT_EQ(v.bits, "722");
    expectSameVector(t->model.agree1, f.file->model.agree1, "agree1");

    // The base is the best score of the model read ("Rashifr |2|" on the same file).
    auto loaded = test::freshTables();
    loaded->folder = f.folder.path();
    ASSERT_TRUE(loadSavedModel(*loaded).ok);
    EXPECT_EQ(v.baseValue, loaded->model.columnScore[loaded->model.best1]);

    ASSERT_EQ(int(t->candidateValue.size()), candidates.count);
    ASSERT_TRUE(v.bars.has_value());
    ASSERT_EQ(v.bars->size(), t->candidateValue.size());
    // A bar stands at the candidate's number and its height is the change against the base, so a
    // candidate that lowers the best score gets a negative bar.
    for (int s = 0; s < candidates.count; ++s) EXPECT_EQ((*v.bars)[s], (Bar{double(s), t->candidateValue[s] - v.baseValue}));
    EXPECT_EQ(v.choice, chooseCandidates(t->candidateValue));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(v.chosen[k], std::to_string(v.choice[k]));
      // With all flags 0 the real board and the candidate list share coordinates, so the expected
      // point is the list entry itself. A choice of 0 reads entry 0 here too.
      const Point p{candidates.i[v.choice[k]], candidates.j[v.choice[k]]};
      EXPECT_EQ(f.marked[k], p);
      EXPECT_EQ(v.points[k], p);
    }
    EXPECT_EQ(v.pointTexts, markedPointTexts(f.marked));
    // The status is the number of the last candidate, counted from 0: a list of 34 gives "33".
    EXPECT_EQ(v.status, std::to_string(candidates.count - 1));
  }
}

TEST(MoveSuggestion, CandidateZeroWithTheLowestValueIsNotChosen) {
  RatingFixture f(8);
  // Rate every free point, then put the lowest first.
  CandidatePoints all;
  refillCandidates(f.board, all);
  ASSERT_TRUE(rateCandidates(*f.t, f.board, all, OrientationFlags{}, f.marked).ok);
  // A copy, because the second rating below overwrites candidateValue.
  const std::vector<double> values = f.t->candidateValue;
  const int lowest = int(std::min_element(values.begin(), values.end()) - values.begin());
  std::vector<int> higher;
  // Four strictly higher points are gathered, so three choices can be filled from entries 1 to 4
  // without falling back to 0.
  for (int s = 0; s < all.count && higher.size() < 4; ++s)
    if (values[s] > values[lowest]) higher.push_back(s);
  ASSERT_EQ(higher.size(), 4u) << "the drawn model should give different values";
  CandidatePoints list = listOf({{all.i[lowest], all.j[lowest]}});
  for (int s : higher) list.i[list.count] = all.i[s], list.j[list.count] = all.j[s], ++list.count;

  const SuggestionView v = rateCandidates(*f.t, f.board, list, OrientationFlags{}, f.marked);
  ASSERT_TRUE(v.ok);
  // A candidate's value does not depend on its place or on its neighbours in the list: the lowest
  // point rates the same as in the full list.
  EXPECT_EQ(f.t->candidateValue[0], values[lowest]);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NE(v.choice[k], 0);
    EXPECT_GT(f.t->candidateValue[v.choice[k]], f.t->candidateValue[0]);
  }
}

TEST(MoveSuggestion, PointsMapBackThroughTheFlagsOfTheLastNormalisation) {
  // Two candidates: candidate 1 is always the first choice, the others fall back to candidate 0.
  struct Case {
    // The flags are given in the order flipI, flipJ, transposeIJ. Mapping back swaps the
    // coordinates first and then mirrors with 18 − x: under {1, 0, 1} the point (3, 1) becomes (1,
    // 3) and then (17, 3), and (5, 9) becomes (9, 5), which the mirror leaves at (9, 5).
    OrientationFlags flags;
    Point first, fallBack;
  } cases[] = {
      {{1, 0, 1}, {17, 3}, {9, 5}},    // the turned wedge 2: (3, 1) is (17, 3) on the real board
      {{0, 0, 0}, {3, 1}, {5, 9}},
      {{1, 1, 0}, {15, 17}, {13, 9}},  // wedge 4
      {{0, 1, 1}, {1, 15}, {9, 13}},   // wedge 6: transpose first, then flipJ
      {{0, 0, 1}, {1, 3}, {9, 5}},
  };
  RatingFixture f(3);
  const CandidatePoints list = listOf({{5, 9}, {3, 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags.flipI) + std::to_string(c.flags.flipJ) + std::to_string(c.flags.transposeIJ));
    const SuggestionView v = rateCandidates(*f.t, f.board, list, c.flags, f.marked);
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.choice, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(f.marked[0], c.first);
    EXPECT_EQ(f.marked[1], c.fallBack);
    EXPECT_EQ(f.marked[2], c.fallBack);
    EXPECT_EQ(v.pointTexts[0], std::to_string(c.first.x));
    EXPECT_EQ(v.pointTexts[1], std::to_string(c.first.y));
  }
}

TEST(MoveSuggestion, OneCandidateOrNoneGivesCandidateZeroThreeTimes) {
  RatingFixture f(4);
  // The drawn board may hold a stone here, so the point is cleared to make the single candidate a
  // free one.
  f.board[6][7] = 0;
  const SuggestionView one = rateCandidates(*f.t, f.board, listOf({{6, 7}}), OrientationFlags{1, 0, 1}, f.marked);
  ASSERT_TRUE(one.ok);
  ASSERT_EQ(f.t->candidateValue.size(), 1u);
  EXPECT_EQ(one.bars->size(), 1u);
  EXPECT_EQ(one.status, "0");
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(one.chosen[k], "0");
    // (6, 7) is swapped to (7, 6), then the first coordinate is mirrored to 18 − 7 = 11.
    EXPECT_EQ(f.marked[k], (Point{18 - 7, 6}));
  }

  // An empty list: no value, an empty chart, the points of entry 0 left from an earlier list, and
  // the model of the file as computed once.
  CandidatePoints none = listOf({{4, 6}});
  // Only the count is reset; entry 0 still holds (4, 6), and the three fall-backs read it.
  none.count = 0;
  const SuggestionView empty = rateCandidates(*f.t, f.board, none, OrientationFlags{}, f.marked);
  ASSERT_TRUE(empty.ok);
  EXPECT_TRUE(f.t->candidateValue.empty());
  ASSERT_TRUE(empty.bars.has_value());
  EXPECT_TRUE(empty.bars->empty());
  // No last candidate exists, so there is no number to show, unlike the "0" of the one-entry list.
  EXPECT_FALSE(empty.status.has_value());
  for (const Point& p : f.marked) EXPECT_EQ(p, (Point{4, 6}));
  auto loaded = test::freshTables();
  loaded->folder = f.folder.path();
  ASSERT_TRUE(loadSavedModel(*loaded).ok);
  expectSameVector(f.t->model.columnScore, loaded->model.columnScore, "columnScore");
  EXPECT_EQ(empty.baseValue, loaded->model.columnScore[loaded->model.best1]);
}

// A candidate on a stone must not change or remove that stone, on either path. The point (4, 4) is
// listed twice with another occupied point between, so a trace left by one rating would show in
// the later one.
TEST(MoveSuggestion, OccupiedCandidatePointsKeepTheirStones) {
  RatingFixture f(6);
  f.board[4][4] = 1;
  f.board[5][5] = 2;
  f.board[6][6] = 0;
  const CandidatePoints list = listOf({{6, 6}, {4, 4}, {5, 5}, {4, 4}});
  Grid before;
  std::memcpy(before, f.board, sizeof before);
  std::vector<double> values[2];
  for (const RatingPath path : {RatingPath::Fast, RatingPath::Plain}) {
    ASSERT_TRUE(rateCandidates(*f.t, f.board, list, OrientationFlags{}, f.marked, path).ok);
    EXPECT_EQ(std::memcmp(before, f.board, sizeof before), 0);
    values[path == RatingPath::Fast ? 0 : 1] = f.t->candidateValue;
  }
  EXPECT_EQ(values[0], values[1]);
  // Checked on the fast values only; the equality above carries it over to the plain ones.
  EXPECT_EQ(values[0][1], values[0][3]);  // the same point twice gives the same value
}

// Each refusal has to come before the first write to the state, the marked points or the board,
// and its message must name the file, count or point at fault.
TEST(MoveSuggestion, MissingModelOrBadListChangesNothing) {
  RatingFixture f(7);
  const CandidatePoints good = listOf({{3, 3}, {4, 4}});
  CandidatePoints tooMany = good;
  // The entries themselves stay valid, so the refusal can only come from the count.
  tooMany.count = CANDIDATE_CAPACITY + 1;
  CandidatePoints negative = good;
  negative.count = -1;
  const CandidatePoints offBoard = listOf({{3, 3}, {19, 2}});
  CandidatePoints staleOffBoard = listOf({{2, 200}});
  // Even an empty list needs a valid entry 0, since all three choices fall back to it.
  staleOffBoard.count = 0;

  struct Case {
    const char* name;
    CandidatePoints list;
    std::string file;  // "" keeps the good model file, "-" removes it, else its bytes
    const char* says;
  } cases[] = {
      {"no model file", good, "-", "RESUL/DT.dat"},
      {"short model file", good, std::string(1000, '\0'), "RESUL/DT.dat"},
      {"290 candidates", tooMany, "", "290"},
      {"negative count", negative, "", "-1"},
      {"point off the board", offBoard, "", "(19, 2)"},
      {"fall-back entry off the board", staleOffBoard, "", "(2, 200)"},
  };
  const auto modelPath = f.folder.path() / "RESUL/DT.dat";
  // Read before the loop, because the first case deletes the file and later cases need its bytes
  // again.
  const std::string goodFile = [&] {
    std::ifstream in(modelPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so the file is set up anew each time; an empty string restores
    // the good bytes after the removed and the short file.
    if (c.file == "-") std::filesystem::remove(modelPath);
    else f.folder.write("RESUL/DT.dat", c.file.empty() ? goodFile : c.file);
    auto t = test::freshTables();
    t->folder = f.folder.path();
    // Recognisable values are planted in the column count, the candidate values and one agreement
    // count, so that a partial load or a cleared list would be noticed below.
    t->nCol = 17;
    t->candidateValue = {1.5, 2.5};
    t->model.agree1[5] = 77;
    Point marked[3] = {{2, 3}, {3, 4}, {4, 5}};
    Grid board;
    std::memcpy(board, f.board, sizeof board);
    const SuggestionView v = rateCandidates(*t, board, c.list, OrientationFlags{1, 1, 1}, marked);
    EXPECT_FALSE(v.ok);
    ASSERT_TRUE(v.status.has_value());
    EXPECT_NE(v.status->find(c.says), std::string::npos) << *v.status;
    EXPECT_FALSE(v.bars.has_value());
    EXPECT_EQ(t->nCol, 17);
    EXPECT_EQ(t->candidateValue, (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(t->model.agree1[5], 77);
    EXPECT_EQ(marked[0], (Point{2, 3}));
    EXPECT_EQ(marked[2], (Point{4, 5}));
    EXPECT_EQ(std::memcmp(board, f.board, sizeof board), 0);
  }
}

// This overload takes the board, the candidates and the flags from the sampling state and writes
// the points to the workbench.
TEST(MoveSuggestion, ProgramStatesOverloadUsesTheSamplingStateAndTheBoardWorkbench) {
  RatingFixture f(2);
  auto s = std::make_unique<SamplingState>();
  auto wb = std::make_unique<BoardWorkbench>();
  std::memcpy(s->WorkBoard, f.board, sizeof f.board);
  // Both candidate points are cleared, as the drawn board may have stones there.
  s->WorkBoard[3][1] = 0;
  s->WorkBoard[9][9] = 0;
  s->candidates = listOf({{9, 9}, {3, 1}});
  s->orientation.flags = {1, 0, 1};
  ASSERT_TRUE(rateCandidates(*f.t, *s, *wb).ok);
  EXPECT_EQ(wb->markedPoints[0], (Point{17, 3}));
  // Entry 0 is the centre, which the swap and the mirror map to itself (18 − 9 = 9), so both
  // fall-back points read 9, 9.
  EXPECT_EQ(markedPointTexts(wb->markedPoints), (std::array<std::string, 6>{"17", "3", "9", "9", "9", "9"}));
}

}  // namespace
}  // namespace gowb
