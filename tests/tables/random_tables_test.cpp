// Random tables: the probability modes and their empty intervals, the fixed trees, the walk's sound
// ends, the numbering of tests, and the generation from the program's random source.
#include <gtest/gtest.h>

#include "tables/random_tables.h"
#include "tables/table_commands.h"
#include "tables/tables_fixture.h"

namespace gowb {
namespace {

// Each case gives the closed range that the exact chance of a 0 must fall in, for a share r = ppor
// / 100. With r = 0.2 that is 0.2 to 0.8 for Wide, 0.2 to 0.3 for Low and 0.7 to 0.8 for High. The
// 1e-12 leaves room for floating-point rounding at the computed ends. Wide at 50 shrinks to the
// single point 0.5, which is still accepted.
TEST(RandomTables, ModesDrawInsideTheirIntervals) {
  struct Case {
    ProbabilityMode mode;
    int ppor;
    double lo, hi;
  };
  const Case cases[] = {
      {ProbabilityMode::Wide, 20, 0.2, 0.8},
      {ProbabilityMode::Low, 20, 0.2, 0.3 + 1e-12},
      {ProbabilityMode::High, 20, 0.7 - 1e-12, 0.8},
      {ProbabilityMode::Wide, 50, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode) * 1000 + c.ppor);
    auto s = test::freshTables();
    s->nCol = 100;
    s->probabilityMode = c.mode;
    s->ppor = std::int16_t(c.ppor);
    RandomSource rng;
    ASSERT_TRUE(setProbabilities(*s, rng).ok);
    // Column 0 holds the class, which comes from the walk through the tree, so it keeps a chance
    // of 0 and the loop below starts at column 1.
    EXPECT_EQ(s->probZero[0], 0);
    EXPECT_EQ(s->probZeroExact[0], 0.0);
    for (int col = 1; col < 100; ++col) {
      EXPECT_GE(s->probZeroExact[col], c.lo);
      EXPECT_LE(s->probZeroExact[col], c.hi);
      // The integer threshold is the exact chance scaled by 32768 and cut, not rounded: 0.2 gives
      // 6553.6 and so 6553, while 0.5 gives 16384.
      EXPECT_EQ(s->probZero[col], std::int16_t(s->probZeroExact[col] * 32768));
    }
  }
}

TEST(RandomTables, HalfModeSetsThe16384Threshold) {
  auto s = test::freshTables();
  s->probabilityMode = ProbabilityMode::Half;
  RandomSource rng;
  const RandomSource before = rng;
  setProbabilities(*s, rng);
  EXPECT_EQ(rng.next, before.next);  // no draw
  for (int c = 1; c < 17; ++c) {
    EXPECT_EQ(s->probZero[c], 16384);
    EXPECT_EQ(s->probZeroExact[c], 0.5);
  }
}

TEST(RandomTables, EmptyIntervalsRefuseWithoutDrawing) {
  // For Wide the interval runs from r to 1 − r, so 51 already asks for 0.51 .. 0.49, which holds
  // nothing. 50 is the last value that works.
  const std::pair<ProbabilityMode, int> cases[] = {
      {ProbabilityMode::Wide, 51}, {ProbabilityMode::Wide, 100}, {ProbabilityMode::Low, 100},
      {ProbabilityMode::Wide, 75}};
  for (auto [mode, ppor] : cases) {
    SCOPED_TRACE(ppor);
    auto s = test::freshTables();
    test::setRows(*s, {"0101", "1010"});
    s->probabilityMode = mode;
    s->ppor = std::int16_t(ppor);
    RandomSource rng;
    const TablesView v = generateRandomTable(*s, rng);
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.status);
    // A new source starts with next at 1, so an unchanged 1 shows that the refusal came before the
    // first draw. The rows and chances checked below must likewise be as they were before the
    // call.
    EXPECT_EQ(rng.next, 1u);
    EXPECT_EQ(listingLine(*s, 1), "1   1   010");  // rows untouched
    EXPECT_EQ(s->probZeroExact[2], 0.0);
  }
}

TEST(RandomTables, HighModeWithPpor100HoldsOnlyZero) {
  // [1 − 1 − 0.1, 1 − 1] holds x = 0 (r = 0): every column becomes certain to draw 1.
  EXPECT_TRUE(probabilityIntervalHolds(ProbabilityMode::High, 100));
  auto s = test::freshTables();
  s->nCol = 4;
  s->probabilityMode = ProbabilityMode::High;
  s->ppor = 100;
  RandomSource rng;
  ASSERT_TRUE(setProbabilities(*s, rng).ok);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(s->probZero[c], 0);
}

TEST(RandomTables, FixedTreeCGivesTheClassFromColumn1) {
  auto s = test::freshTables();
  loadFixedTreeC(*s);
  s->nra = 500;
  RandomSource rng;
  seedRandom(rng, 7);
  ASSERT_TRUE(generateRandomTable(*s, rng).ok);
  int ones = 0;
  for (int r = 0; r < 500; ++r) {
    // The root tests column 1. A 0 goes to position 1, the class 1 leaf, and a 1 goes to position
    // 2, the class 0 leaf, so the class is the opposite of the bit.
    EXPECT_EQ(s->table.cell(r, 0), s->table.cell(r, 1) ? 0 : 1) << r;
    ones += s->table.cell(r, 1);
  }
  EXPECT_GT(ones, 0);  // mode "Вер р - p+0.1": a 1 with chance 0.7 .. 0.8
  EXPECT_LT(ones, 500);
}

TEST(RandomTables, FixedTreesAsTabled) {
  auto s = test::freshTables();
  // The filler 77 tells a written 0 from a position that was not touched: position 63 must become
  // 0, while position 127 must keep the 77.
  std::fill(s->generator.begin(), s->generator.end(), 77);
  loadFixedTreeA(*s);
  EXPECT_EQ(s->generator[0], 1);
  EXPECT_EQ(s->generator[30], 31);
  EXPECT_EQ(s->generator[31], LEAF_CLASS0);
  EXPECT_EQ(s->generator[32], LEAF_CLASS1);
  EXPECT_EQ(s->generator[57], LEAF_CLASS1);
  EXPECT_EQ(s->generator[58], LEAF_CLASS0);
  EXPECT_EQ(s->generator[62], LEAF_CLASS1);
  EXPECT_EQ(s->generator[63], 0);
  EXPECT_EQ(s->generator[126], 0);
  EXPECT_EQ(s->generator[127], 77);  // 127 positions written

  loadFixedTreeB(*s);
  // Copied before the numbering so that the whole tree, not just a few positions, can be compared
  // afterwards.
  const std::vector<std::int16_t> b(s->generator.begin(), s->generator.begin() + 127);
  EXPECT_EQ(b[29], 22);
  EXPECT_EQ(b[60], LEAF_CLASS1);
  EXPECT_EQ(b[59], LEAF_CLASS0);
  EXPECT_EQ(b[25], 0);
  const TablesView v = numberGeneratorTests(*s);  // "Случ рег." leaves tree B as it is
  EXPECT_EQ(std::vector<std::int16_t>(s->generator.begin(), s->generator.begin() + 127), b);
  // The tree tests columns up to 31, and with the class column that makes 32. The bits field shows
  // the count without the class column.
  EXPECT_EQ(s->nCol, 32);
  EXPECT_EQ(v.bits, "31");

  loadFixedTreeC(*s);
  EXPECT_EQ(s->generator[0], 1);
  EXPECT_EQ(s->generator[1], LEAF_CLASS1);
  EXPECT_EQ(s->generator[2], LEAF_CLASS0);
  EXPECT_EQ(s->generator[3], 4);  // tree C writes positions 0..2 only: B's test of column 4 stays
}

TEST(RandomTables, NumberingRenumbersTestsInHeapOrder) {
  auto s = test::freshTables();
  // Tests are met in the order of positions 0, 2, 5 and become 1, 2, 3, whatever their old column
  // numbers were. The open code 11111 at position 5 turns into a test too, while the leaf at
  // position 1 keeps its code and uses up no number.
  s->generator[0] = 9;
  s->generator[2] = 4;
  s->generator[1] = LEAF_CLASS1;
  s->generator[5] = 11111;
  s->generator[31] = 5;  // beyond position 30: left
  numberGeneratorTests(*s);
  EXPECT_EQ(s->generator[0], 1);
  EXPECT_EQ(s->generator[2], 2);
  EXPECT_EQ(s->generator[5], 3);
  EXPECT_EQ(s->generator[1], LEAF_CLASS1);
  EXPECT_EQ(s->generator[31], 5);
}

TEST(RandomTables, WalkEndsInClass0OnCodesOutsideTheTree) {
  struct Case {
    const char* name;
    std::int16_t root;
    int nCol;
  };
  // With nCol 17 the columns are 0 to 16, so 17 is the first one outside the table. A code that is
  // neither a usable test nor a leaf has to end the walk in class 0.
  const Case cases[] = {{"no node", 0, 17}, {"open code", 11111, 17}, {"column beyond the table", 17, 17},
                        {"negative code", -3, 17}};
  std::vector<std::uint8_t> bits(32, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int16_t> tree(NBRANC, 0);
    tree[0] = c.root;
    EXPECT_EQ(generatorClass(tree, bits.data(), c.nCol), 0);
  }
  // A chain of tests that runs past NBRANC.
  std::vector<std::int16_t> tree(NBRANC, 1);
  // With every bit 1 the walk goes from position i to 2i + 2, that is 0, 2, 6, 14 and on, and
  // meets only tests. It must stop at the end of the array and give class 0.
  EXPECT_EQ(generatorClass(tree, bits.data(), 17), 0);
  tree[0] = 1;
  // Column 1 holds a 1, so the root leads straight to position 2 and the walk now ends in a real
  // leaf.
  tree[2] = LEAF_CLASS1;
  EXPECT_EQ(generatorClass(tree, bits.data(), 17), 1);
}

TEST(RandomTables, SameSeedSameTable) {
  auto a = test::freshTables(), b = test::freshTables();
  for (auto* s : {a.get(), b.get()}) {
    loadFixedTreeB(*s);
    numberGeneratorTests(*s);
    s->nra = 300;
  }
  // Two separate sources with the same seed are needed: one shared source would have moved on
  // after the first table.
  RandomSource r1, r2;
  seedRandom(r1, 42);
  seedRandom(r2, 42);
  const TablesView v = generateRandomTable(*a, r1);
  generateRandomTable(*b, r2);
  EXPECT_TRUE(a->table == b->table);
  EXPECT_EQ(v.listedRows, 300);
  ASSERT_TRUE(v.probabilities);
  // Tree B leaves nCol at 32, so the 31 blanks match its test columns 1 to 31.
  EXPECT_EQ(std::count(v.probabilities->begin(), v.probabilities->end(), ' '), 31);
  EXPECT_TRUE(v.exactPermille);
}

}  // namespace
}  // namespace gowb
