// The calculator's core: the triangle, reading the f column by offset, and the window's states
// after each of its operations.
#include "zhegalkin/zhegalkin.h"

#include <gtest/gtest.h>

#include <set>

namespace gowb {
namespace {

BitColumn bitsOf(int code) {
  BitColumn f{};
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) f[k] = (code >> k) & 1;
  return f;
}

BitColumn bitsFromString(std::string_view digits) {
  BitColumn f{};
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) f[k] = digits[k] == '1';
  return f;
}

std::set<int> rowsSet(const std::array<bool, ZHEGALKIN_ROWS>& markers) {
  std::set<int> rows;
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k)
    if (markers[k]) rows.insert(k);
  return rows;
}

// The column text the program writes: one digit and CR LF a row.
std::string columnText(std::string_view digits) {
  std::string text;
  for (char c : digits) (text += c) += "\r\n";
  return text;
}

// Coefficient r by definition: XOR of f[i] over the rows i whose set bits all lie in r.
BitColumn coefficientsByDefinition(const BitColumn& f) {
  BitColumn g{};
  for (int r = 0; r < ZHEGALKIN_ROWS; ++r)
    for (int i = 0; i < ZHEGALKIN_ROWS; ++i)
      if ((i & ~r) == 0) g[r] ^= f[i];
  return g;
}

const BitColumn INITIAL_COEFFICIENTS = {0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0};

TEST(ZhegalkinTriangle, InitialFunction) {
  EXPECT_EQ(zhegalkinCoefficients(INITIAL_FUNCTION), INITIAL_COEFFICIENTS);
  EXPECT_EQ(polynomialText(INITIAL_COEFFICIENTS), "X1X2 + X3 + X2X3 + X1X4 + X1X2X4 + X1X3X4");
}

TEST(ZhegalkinTriangle, KnownFunctions) {
  struct Case {
    const char* name;
    const char* f;
    const char* g;
    const char* polynomial;
  };
  const Case cases[] = {
      {"constant 0", "0000000000000000", "0000000000000000", "0"},
      {"constant 1", "1111111111111111", "1000000000000000", "1"},
      {"1 in row 0 only", "1000000000000000", "1111111111111111",
       "1 + X1 + X2 + X1X2 + X3 + X1X3 + X2X3 + X1X2X3 + X4 + X1X4 + X2X4 + X1X2X4 + X3X4 + "
       "X1X3X4 + X2X3X4 + X1X2X3X4"},
      {"1 in row 15 only", "0000000000000001", "0000000000000001", "X1X2X3X4"},
      {"X1", "0101010101010101", "0100000000000000", "X1"},
      {"X4", "0000000011111111", "0000000010000000", "X4"},
      {"X1 xor X2", "0110011001100110", "0110000000000000", "X1 + X2"},
      {"not X3", "1111000011110000", "1000100000000000", "1 + X3"},
  };
  for (const Case& c : cases) {
    const BitColumn g = zhegalkinCoefficients(bitsFromString(c.f));
    EXPECT_EQ(g, bitsFromString(c.g)) << c.name;
    EXPECT_EQ(polynomialText(g), c.polynomial) << c.name;
  }
}

TEST(ZhegalkinTriangle, AgreesWithDefinitionAndIsItsOwnInverseOnAllFunctions) {
  for (int code = 0; code < (1 << ZHEGALKIN_ROWS); ++code) {
    const BitColumn f = bitsOf(code);
    const BitColumn g = zhegalkinCoefficients(f);
    ASSERT_EQ(g, coefficientsByDefinition(f)) << "function " << code;
    ASSERT_EQ(zhegalkinCoefficients(g), f) << "function " << code;
  }
}

TEST(ZhegalkinTriangle, RowsAreLaidOutOneAfterTheOther) {
  const int starts[ZHEGALKIN_ROWS] = {0, 16, 31, 45, 58, 70, 81, 91, 100, 108, 115, 121, 126, 130, 133, 135};
  for (int r = 0; r < ZHEGALKIN_ROWS; ++r) EXPECT_EQ(triangleRowStart(r), starts[r]) << r;

  // For the function that is 1 in row 0 only, every row of the triangle is 1 followed by zeros.
  ZhegalkinState s;
  s.f = bitsFromString("1000000000000000");
  computeTriangle(s);
  for (int r = 0; r < ZHEGALKIN_ROWS; ++r)
    for (int i = 0; i < ZHEGALKIN_ROWS - r; ++i)
      EXPECT_EQ(s.triangle[triangleRowStart(r) + i], i == 0 ? 1 : 0) << "row " << r << " entry " << i;
}

TEST(ZhegalkinText, TruthTableLinesAndMonomialNames) {
  EXPECT_EQ(truthTableLine(0), "    0   0  0  0  0  ");
  EXPECT_EQ(truthTableLine(6), "    6   0  1  1  0  ");
  EXPECT_EQ(truthTableLine(11), "  11   1  1  0  1  ");
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) {
    const std::string line = truthTableLine(k);
    EXPECT_EQ(line.size(), k < 10 ? 20u : 19u) << k;
    EXPECT_EQ(line.substr(line.size() - 2), "  ") << k;
  }
  EXPECT_EQ(monomialName(0), "1");
  EXPECT_EQ(monomialName(5), "X1X3");
  EXPECT_EQ(monomialName(15), "X1X2X3X4");
}

// Reading the f column: row k is the character at offset 3k, whatever the lines hold.
TEST(ZhegalkinReading, ByCharacterOffset) {
  struct Case {
    const char* name;
    std::string text;
    const char* before;  // f before reading
    const char* after;
  };
  const std::string ones = columnText("1111111111111111");
  const Case cases[] = {
      {"column as written", columnText("0110100110010110"), "0000000000000000", "0110100110010110"},
      {"trailing line break missing", columnText("1000000000000001").substr(0, 46),
       "0111111111111110", "1000000000000001"},
      // Row 2 reads "1 ": offsets 9, 12, ... fall on line feeds, so rows 3..15 keep their values.
      {"a digit followed by a blank",
       "0\r\n0\r\n1 \r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n",
       "0101010101010101", "0011010101010101"},
      // Row 1 holds "0000": row 2 reads its last character, and from row 3 on every offset lands
      // on the digit of the line before.
      {"a line lengthened by three",
       "1\r\n0000\r\n1\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n1\r\n",
       "1111111111111111", "1001011000011000"},
      // One line removed: 15 lines, row 15's offset is the end of the text.
      {"a line removed", columnText("101100000000001"), "0000000000000001", "1011000000000011"},
      {"other characters keep the old value", "x\r\n1\r\n \r\n0\r\n2\r\n", "1111111111111111",
       "1110111111111111"},
      {"empty text changes nothing", "", "0110000000000001", "0110000000000001"},
      // Offsets count characters as the window does (UTF-16 units), not bytes of UTF-8.
      {"a two-byte character", "\xC3\xA9\r\n1\r\n0\r\n", "1010101010101010", "1100101010101010"},
      {"a character outside the BMP is two units", "\xF0\x9F\x98\x80\r1\r\n", "0000000000000000",
       "0100000000000000"},
  };
  for (const Case& c : cases) {
    BitColumn f = bitsFromString(c.before);
    readFunctionColumn(c.text, f);
    EXPECT_EQ(f, bitsFromString(c.after)) << c.name;
  }
  BitColumn f = bitsOf(0);
  readFunctionColumn(ones, f);
  EXPECT_EQ(f, bitsOf(0xFFFF));
}

// ---- The window's states --------------------------------------------------------------------

using namespace zhegalkin;

struct Calculator {
  ZhegalkinState s;
  ZhegalkinView v;
  void typeInF(const std::string& text) {  // what the window does on a change of RichEdit3
    v.fColumn.text = text;
    functionColumnChanged(s, v);
  }
};

void expectTriangleAndGEmpty(const ZhegalkinView& v) {
  for (int c = 0; c < ZHEGALKIN_ROWS; ++c) EXPECT_EQ(v.triangle[c], RichText{}) << "column " << c;
  EXPECT_EQ(v.gColumn, RichText{});
}

// Everything shown agrees with the function f of the last computation.
void expectDisplayOf(const Calculator& c, const char* fDigits) {
  const BitColumn f = bitsFromString(fDigits);
  const BitColumn g = zhegalkinCoefficients(f);
  EXPECT_EQ(c.s.f, f);
  EXPECT_EQ(c.s.g, g);
  std::string gDigits;
  for (auto b : g) gDigits += b ? '1' : '0';
  EXPECT_EQ(c.v.fColumn.text, columnText(fDigits));
  EXPECT_EQ(c.v.fColumn.formats, (std::vector<TextFormat>{{0, 48, TextColour::Blue, false}}));
  EXPECT_EQ(c.v.gColumn.text, columnText(gDigits));
  EXPECT_EQ(c.v.gColumn.formats, (std::vector<TextFormat>{{0, 48, TextColour::Green, false}}));
  for (int r = 0; r < ZHEGALKIN_ROWS; ++r) {
    const RichText& column = c.v.triangle[r];
    EXPECT_EQ(column.text.size(), 3u * (16 - r)) << "column " << r;
    EXPECT_EQ(column.text[0], gDigits[r]) << "column " << r;
    EXPECT_EQ(column.formats, (std::vector<TextFormat>{{0, 1, TextColour::Green, true}})) << r;
  }
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) {
    EXPECT_EQ(c.v.leftMarkers[k], f[k] == 1) << "left marker " << k;
    EXPECT_EQ(c.v.rightMarkers[k], g[k] == 1) << "right marker " << k;
  }
}

TEST(ZhegalkinWindow, FirstShowingFillsEverything) {
  Calculator c;
  rebuildFromStoredFunction(c.s, c.v);
  expectDisplayOf(c, "0001110101011100");
  EXPECT_EQ(rowsSet(c.v.rightMarkers), (std::set<int>{3, 4, 6, 9, 11, 13}));
  EXPECT_EQ(rowsSet(c.v.leftMarkers), (std::set<int>{3, 4, 5, 7, 9, 11, 12, 13}));
  EXPECT_EQ(c.v.triangle[15].text, "0\r\n");
  EXPECT_EQ(c.v.triangle[0].text, columnText("0001110101011100"));
  EXPECT_FALSE(c.v.makeEnabled);
  EXPECT_TRUE(c.v.pictureVisible);

  // Both truth tables: 16 lines, row numbers (first five characters of each line) red.
  EXPECT_EQ(c.v.leftTable, c.v.rightTable);
  const RichText& table = c.v.leftTable;
  EXPECT_EQ(table.text.substr(0, 22), "    0   0  0  0  0  \r\n");
  EXPECT_EQ(table.text.size(), 10u * 22 + 6u * 21);
  ASSERT_EQ(table.formats.size(), 16u);
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) {
    const int start = k <= 10 ? 22 * k : 220 + 21 * (k - 10);
    EXPECT_EQ(table.formats[k], (TextFormat{start, 5, TextColour::Red, false})) << k;
    EXPECT_EQ(table.text.substr(start, 5), truthTableLine(k).substr(0, 5)) << k;
  }
}

TEST(ZhegalkinWindow, EditEmptiesTheResultAndEnablesMake) {
  Calculator c;
  rebuildFromStoredFunction(c.s, c.v);
  const ZhegalkinView shown = c.v;
  c.typeInF(columnText("1000000000000000"));
  expectTriangleAndGEmpty(c.v);
  EXPECT_TRUE(c.v.makeEnabled);
  EXPECT_FALSE(c.v.pictureVisible);
  EXPECT_EQ(c.s.f, INITIAL_FUNCTION);  // nothing is read before "Make"
  EXPECT_EQ(c.s.g, INITIAL_COEFFICIENTS);
  EXPECT_EQ(c.v.leftMarkers, shown.leftMarkers);
  EXPECT_EQ(c.v.rightMarkers, shown.rightMarkers);
  EXPECT_EQ(c.v.leftTable, shown.leftTable);
  EXPECT_EQ(c.v.rightTable, shown.rightTable);

  makePolynomial(c.s, c.v);
  expectDisplayOf(c, "1000000000000000");
  EXPECT_FALSE(c.v.makeEnabled);
  EXPECT_FALSE(c.v.pictureVisible);  // stays hidden until the next showing
}

TEST(ZhegalkinWindow, MakeRewritesAnIrregularColumnFromTheValuesUsed) {
  Calculator c;
  rebuildFromStoredFunction(c.s, c.v);
  // Row 0 becomes 1, row 1 "1 " shifts the rest; rows 2..15 keep the stored values.
  c.typeInF("1\r\n1 \r\n1\r\n1\r\n1\r\n1\r\n");
  makePolynomial(c.s, c.v);
  expectDisplayOf(c, "1101110101011100");
}

TEST(ZhegalkinWindow, FeedbackCopiesTheLastCoefficientsAndInverts) {
  Calculator c;
  rebuildFromStoredFunction(c.s, c.v);
  takeCoefficientsAsFunction(c.s, c.v);
  EXPECT_EQ(c.s.f, INITIAL_COEFFICIENTS);
  EXPECT_EQ(c.v.fColumn.text, columnText("0001101001010100"));
  expectTriangleAndGEmpty(c.v);
  EXPECT_TRUE(c.v.makeEnabled);
  EXPECT_FALSE(c.v.pictureVisible);
  EXPECT_EQ(rowsSet(c.v.rightMarkers), (std::set<int>{3, 4, 6, 9, 11, 13}));  // until "Make"
  EXPECT_EQ(rowsSet(c.v.leftMarkers), (std::set<int>{3, 4, 5, 7, 9, 11, 12, 13}));

  makePolynomial(c.s, c.v);
  expectDisplayOf(c, "0001101001010100");
  EXPECT_EQ(c.s.g, INITIAL_FUNCTION);  // the new G column is the first function
}

TEST(ZhegalkinWindow, FeedbackAfterAnEditStillUsesTheLastComputation) {
  Calculator c;
  rebuildFromStoredFunction(c.s, c.v);
  c.typeInF(columnText("1111111111111111"));
  EXPECT_EQ(c.v.gColumn, RichText{});
  takeCoefficientsAsFunction(c.s, c.v);
  EXPECT_EQ(c.s.f, INITIAL_COEFFICIENTS);
  EXPECT_EQ(c.v.fColumn.text, columnText("0001101001010100"));
}

TEST(ZhegalkinWindow, ShowingAgainRestoresTheStoredFunction) {
  Calculator c;
  rebuildFromStoredFunction(c.s, c.v);
  c.typeInF(columnText("1111111111111111"));  // never computed
  rebuildFromStoredFunction(c.s, c.v);
  expectDisplayOf(c, "0001110101011100");
  EXPECT_FALSE(c.v.makeEnabled);
  EXPECT_TRUE(c.v.pictureVisible);

  // A computed function survives a new showing.
  c.typeInF(columnText("0101010101010101"));
  makePolynomial(c.s, c.v);
  rebuildFromStoredFunction(c.s, c.v);
  expectDisplayOf(c, "0101010101010101");
  EXPECT_EQ(rowsSet(c.v.rightMarkers), (std::set<int>{1}));
  EXPECT_TRUE(c.v.pictureVisible);
}

TEST(ZhegalkinWindow, RewritingTheSameTextStillCountsAsAWrite) {
  // The user may leave exactly the normal form (with their own formatting); "Make" rewrites it.
  Calculator c;
  rebuildFromStoredFunction(c.s, c.v);
  c.typeInF(c.v.fColumn.text);
  const std::uint32_t before = c.v.fColumn.writes;
  makePolynomial(c.s, c.v);
  EXPECT_GT(c.v.fColumn.writes, before);
  EXPECT_EQ(c.v.fColumn.formats, (std::vector<TextFormat>{{0, 48, TextColour::Blue, false}}));
}

TEST(ZhegalkinWindow, ConstantZeroShowsNoMarkers) {
  Calculator c;
  rebuildFromStoredFunction(c.s, c.v);
  c.typeInF(columnText("0000000000000000"));
  makePolynomial(c.s, c.v);
  EXPECT_TRUE(rowsSet(c.v.leftMarkers).empty());
  EXPECT_TRUE(rowsSet(c.v.rightMarkers).empty());
  for (int r = 0; r < ZHEGALKIN_ROWS; ++r)
    EXPECT_EQ(c.v.triangle[r].text.find('1'), std::string::npos) << "column " << r;
}

}  // namespace
}  // namespace gowb
