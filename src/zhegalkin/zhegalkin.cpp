/*
 * Computes a function's coefficients with an XOR triangle and writes the texts, colours and flags
 * that the window shows. The operations at the end change f or the view and then rebuild the
 * columns through the small writers. Order matters there: writing the f column runs
 * functionColumnChanged, which empties the triangle and G columns, so those are written after it,
 * and the G column last because writeTriangle computes g. The same call enables the button and
 * hides the picture, so an operation that wants other values sets them after the rebuild.
 */
#include "zhegalkin/zhegalkin.h"

#include <algorithm>

namespace gowb {

namespace {

constexpr std::string_view CRLF = "\r\n";
constexpr int ROW_NUMBER_WIDTH = 5;  // characters of a truth-table line coloured red
constexpr int COLUMN_SELECTION = 50;  // the f and G columns are coloured over this many characters

void addLine(RichText& edit, std::string_view line) {
  edit.text += line;
  edit.text += CRLF;
}

// Raises the counter even when the edit was already empty. addLine does not raise it, so a rewrite
// has to begin here for the window to notice it.
void clear(RichText& edit) {
  edit.text.clear();
  edit.formats.clear();
  ++edit.writes;
}

// Empties `edit`, writes the 16 lines of the truth table and colours every row number red.
void writeTruthTable(RichText& edit) {
  clear(edit);
  std::vector<int> lineStarts;
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) {
    // The start is noted before the line is added. The text is plain ASCII, so its byte size is
    // also the character offset that a format needs.
    lineStarts.push_back(static_cast<int>(edit.text.size()));
    addLine(edit, truthTableLine(k));
  }
  for (int start : lineStarts) edit.formats.push_back({start, ROW_NUMBER_WIDTH, TextColour::Red, false});
}

// Empties `edit` and writes one bit a line, coloured over the first 50 characters (all of it).
void writeBitColumn(RichText& edit, const BitColumn& bits, TextColour colour) {
  clear(edit);
  for (std::uint8_t b : bits) addLine(edit, b ? "1" : "0");
  // The column holds 16 rows of 3 characters, 48 in all, so the smaller value is 48 and the format
  // stays inside the text.
  const int length = std::min(COLUMN_SELECTION, static_cast<int>(edit.text.size()));
  edit.formats.push_back({0, length, colour, false});
}

}  // namespace

// Row 0 is f itself, and each later row needs just the one above it. If f starts 0 0 0 1, the next
// rows start 0 0 1, then 0 1, then 1; the first entries give g = 0 0 0 1, which is X1X2.
void computeTriangle(ZhegalkinState& s) {
  std::copy(s.f.begin(), s.f.end(), s.triangle.begin());
  for (int r = 1; r < ZHEGALKIN_ROWS; ++r) {
    // For r = 2 the row above starts at 16 and this one at 31, as row 1 has 15 entries.
    const int above = triangleRowStart(r - 1);
    const int row = triangleRowStart(r);
    for (int i = 0; i < ZHEGALKIN_ROWS - r; ++i)
      s.triangle[row + i] = s.triangle[above + i] ^ s.triangle[above + i + 1];
  }
  for (int r = 0; r < ZHEGALKIN_ROWS; ++r) s.g[r] = s.triangle[triangleRowStart(r)];
}

// Works on a local state, so the calculator's own f, g and triangle stay as they are.
BitColumn zhegalkinCoefficients(const BitColumn& f) {
  ZhegalkinState s;
  s.f = f;
  computeTriangle(s);
  return s.g;
}

void readFunctionColumn(std::string_view text, BitColumn& f) {
  // Walk the UTF-8 text counting characters in the window's units (UTF-16: a character outside
  // the basic plane counts two); a stray byte of a broken sequence counts as one character.
  std::size_t offset = 0;  // in characters
  std::size_t i = 0;
  // The last digit stands at offset 45, so stopping beyond it keeps k at 15 or less, whatever the
  // length of the text.
  while (i < text.size() && offset <= 3 * (ZHEGALKIN_ROWS - 1)) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Rows go by position, not by line. In "11\r\n0" the second 1 shifts the rest: offset 3 holds
    // the line feed, so f[1] keeps its value, and the 0 at offset 4 is passed over.
    if (offset % 3 == 0) {
      const std::size_t k = offset / 3;
      if (lead == '0') f[k] = 0;
      if (lead == '1') f[k] = 1;
    }
    std::size_t bytes = 1;
    // Bytes outside these ranges cannot start a longer sequence and count as one character.
    if (lead >= 0xF0 && lead <= 0xF4) bytes = 4;
    else if (lead >= 0xE0 && lead <= 0xEF) bytes = 3;
    else if (lead >= 0xC2 && lead <= 0xDF) bytes = 2;
    std::size_t taken = 1;
    while (taken < bytes && i + taken < text.size() &&
           (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80)
      ++taken;
    if (taken < bytes) taken = 1;  // broken sequence: the lead byte alone is one character
    i += taken;
    // A complete four-byte character can step over a row's offset: from 2 it leads to 4, and row 1
    // stays unchanged.
    offset += bytes == 4 && taken == 4 ? 2 : 1;
  }
}

std::string truthTableLine(int k) {
  std::string line = k < 10 ? "    " : "  ";
  line += std::to_string(k);
  line += "   ";
  for (int bit = 0; bit < 4; ++bit) {
    line += ((k >> bit) & 1) ? '1' : '0';
    line += "  ";
  }
  return line;
}

std::string monomialName(int k) {
  // Monomial 0 has no bit set, so the loop below would return an empty name.
  if (k == 0) return "1";
  std::string name;
  for (int bit = 0; bit < 4; ++bit)
    if ((k >> bit) & 1) name += "X" + std::to_string(bit + 1);
  return name;
}

std::string polynomialText(const BitColumn& g) {
  std::string text;
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) {
    if (!g[k]) continue;
    // An empty text means that no monomial has been written yet, which works because monomialName
    // returns at least one character.
    if (!text.empty()) text += " + ";
    text += monomialName(k);
  }
  return text.empty() ? "0" : text;
}

namespace zhegalkin {

void rebuildFromStoredFunction(ZhegalkinState& s, ZhegalkinView& v) {
  writeAllColumns(s, v);
  setFunctionMarkers(s, v);
  v.makeEnabled = false;
  v.pictureVisible = true;
}

// A row whose character is neither 0 nor 1 keeps its old f value, and the rewritten column shows
// that value again.
void makePolynomial(ZhegalkinState& s, ZhegalkinView& v) {
  readFunctionFromColumn(s, v);
  writeAllColumns(s, v);
  setFunctionMarkers(s, v);
  v.makeEnabled = false;
}

// Because the transform is its own inverse, making the polynomial of this new f gives back the
// function that g was computed from.
void takeCoefficientsAsFunction(ZhegalkinState& s, ZhegalkinView& v) {
  s.f = s.g;
  writeFunctionColumn(s, v);
  v.pictureVisible = false;
}

void functionColumnChanged(ZhegalkinState& s, ZhegalkinView& v) {
  clearTriangle(s, v);
  v.makeEnabled = true;
  v.pictureVisible = false;
}

void writeAllColumns(ZhegalkinState& s, ZhegalkinView& v) {
  writeTruthTable(v.leftTable);
  writeMonomialTable(s, v);
  writeFunctionColumn(s, v);
  writeTriangle(s, v);
  writeCoefficientColumn(s, v);
}

void writeMonomialTable(ZhegalkinState&, ZhegalkinView& v) { writeTruthTable(v.rightTable); }

void writeFunctionColumn(ZhegalkinState& s, ZhegalkinView& v) {
  writeBitColumn(v.fColumn, s.f, TextColour::Blue);
  functionColumnChanged(s, v);
}

void writeCoefficientColumn(ZhegalkinState& s, ZhegalkinView& v) {
  writeBitColumn(v.gColumn, s.g, TextColour::Green);
}

void writeTriangle(ZhegalkinState& s, ZhegalkinView& v) {
  for (RichText& column : v.triangle) clear(column);
  computeTriangle(s);
  for (int r = 0; r < ZHEGALKIN_ROWS; ++r) {
    RichText& column = v.triangle[r];
    const int row = triangleRowStart(r);
    for (int i = 0; i < ZHEGALKIN_ROWS - r; ++i) addLine(column, s.triangle[row + i] ? "1" : "0");
    // The first entry of column r is coefficient g[r], so it gets the G column's green, and
    // italics as well.
    column.formats.push_back({0, 1, TextColour::Green, true});
  }
  setCoefficientMarkers(s, v);
}

void readFunctionFromColumn(ZhegalkinState& s, ZhegalkinView& v) { readFunctionColumn(v.fColumn.text, s.f); }

void setFunctionMarkers(ZhegalkinState& s, ZhegalkinView& v) {
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) v.leftMarkers[k] = s.f[k] != 0;
}

// Empties the shown columns alone: the computed triangle and g stay in the state, and the right
// markers keep their settings.
void clearTriangle(ZhegalkinState&, ZhegalkinView& v) {
  for (RichText& column : v.triangle) clear(column);
  clear(v.gColumn);
}

void setCoefficientMarkers(ZhegalkinState& s, ZhegalkinView& v) {
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) v.rightMarkers[k] = s.g[k] != 0;
}

}  // namespace zhegalkin
}  // namespace gowb
