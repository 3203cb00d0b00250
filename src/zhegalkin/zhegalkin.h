// The Zhegalkin polynomial calculator of the third window: a Boolean function of four variables
// X1..X4 given as its column of 16 values, its coefficients computed by the XOR triangle, and the
// window's visible state as plain data. The window (zhegalkin/ui) only mirrors a ZhegalkinView;
// every rule about what each control shows lives here.
//
// Row k (0..15) is the assignment X1 = bit 0 of k, X2 = bit 1, X3 = bit 2, X4 = bit 3.
// Monomial k is the product of the variables whose bit is set in k; monomial 0 is the constant 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gowb {

constexpr int ZHEGALKIN_ROWS = 16;
constexpr int TRIANGLE_SIZE = 136;  // 16 + 15 + ... + 1

using BitColumn = std::array<std::uint8_t, ZHEGALKIN_ROWS>;

// The function the window starts with: rows 3, 4, 5, 7, 9, 11, 12, 13 are 1.
constexpr BitColumn INITIAL_FUNCTION = {0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0};

// Offset of row r of the triangle in ZhegalkinState::triangle; row r has 16 - r entries.
constexpr int triangleRowStart(int r) { return 16 * r - r * (r - 1) / 2; }

// The calculator's data; one record for the whole run (showing the window again keeps it).
struct ZhegalkinState {
  BitColumn f = INITIAL_FUNCTION;  // f[k]: the function's value in row k
  BitColumn g{};                   // g[k]: coefficient of monomial k from the last triangle run
  std::array<std::uint8_t, TRIANGLE_SIZE> triangle{};  // rows 0..15 one after the other
};

// Colours a rich edit of the calculator uses; Default is the control's own text colour.
enum class TextColour : std::uint8_t { Default, Red, Blue, Green };

// One formatting step on a rich edit: select [start, start + length) in CR LF character offsets,
// set its colour and, when addItalic, add italic to its style. Steps apply in order.
struct TextFormat {
  int start = 0;
  int length = 0;
  TextColour colour = TextColour::Default;
  bool addItalic = false;
  bool operator==(const TextFormat&) const = default;
};

// The content of one rich edit: its whole text with CR LF line ends (every line written by
// code ends in CR LF) and the formatting applied to it since it was last emptied. `writes`
// counts the times code has emptied or rewritten it, so the window re-applies text and
// formatting even when code writes the same text the user left there; equality ignores it.
struct RichText {
  std::string text;
  std::vector<TextFormat> formats;
  std::uint32_t writes = 0;
  bool operator==(const RichText& o) const { return text == o.text && formats == o.formats; }
};

// Everything of the calculator that the user sees and that changes.
struct ZhegalkinView {
  RichText leftTable;                              // RichEdit2: truth table beside f
  RichText rightTable;                             // RichEdit1: truth table naming the monomials
  RichText fColumn;                                // RichEdit3: the input, editable
  RichText gColumn;                                // RichEdit4: the coefficients
  std::array<RichText, ZHEGALKIN_ROWS> triangle;   // RichEdit5..RichEdit20: triangle columns
  std::array<bool, ZHEGALKIN_ROWS> leftMarkers;    // "<" beside row k of f
  std::array<bool, ZHEGALKIN_ROWS> rightMarkers;   // "<" beside row k of G
  bool makeEnabled = true;                         // Button99 "Make  Zhegalkin polynomial"
  bool pictureVisible = true;                      // Image1, the backdrop

  ZhegalkinView() {  // at first every marker is shown
    leftMarkers.fill(true);
    rightMarkers.fill(true);
  }
  // Equal when everything the user sees is equal.
  bool operator==(const ZhegalkinView&) const = default;
};

// ---- Pure functions -------------------------------------------------------------------------

// Fills state.triangle from state.f by the triangle method (row r entry i = row r-1 entries i
// XOR i+1) and sets g[r] to the first entry of row r.
void computeTriangle(ZhegalkinState& state);

// The coefficients of the function f (the Zhegalkin transform; it is its own inverse).
BitColumn zhegalkinCoefficients(const BitColumn& f);

// Reads rows by character offset 3k of the UTF-8 text (one digit and CR LF a row), counting
// characters as the window does (UTF-16 units): "0" or "1" at that offset sets f[k]; any other
// character, or an offset past the end, leaves f[k] unchanged.
void readFunctionColumn(std::string_view text, BitColumn& f);

// Line k of a truth table: the row number right-aligned in five, three blanks, then each bit of
// X1..X4 followed by two blanks ("    3   1  1  0  0  ").
std::string truthTableLine(int k);

// Name of monomial k: "1" for k = 0, else the variables in order, "X1X3".
std::string monomialName(int k);

// The polynomial of coefficients g: monomials with g[k] = 1 in order of k joined by " + "
// (standing for XOR); "0" when every coefficient is 0.
std::string polynomialText(const BitColumn& g);

// ---- The window's operations over state and view --------------------------------------------
// Each takes the calculator's data and what the window shows, and updates both. Rewriting the f column from code runs functionColumnChanged here, exactly
// like an edit by the user; the window must therefore not run it again when mirroring.
namespace zhegalkin {

// Each showing of the window: rebuild everything from the stored f, disable "Make  Zhegalkin
// polynomial", show the picture.
void rebuildFromStoredFunction(ZhegalkinState& s, ZhegalkinView& v);
// "Make  Zhegalkin polynomial": read f from the column, rebuild, set left markers, disable.
void makePolynomial(ZhegalkinState& s, ZhegalkinView& v);
// "Make f=G(f)": f := g, rewrite the f column, hide the picture.
void takeCoefficientsAsFunction(ZhegalkinState& s, ZhegalkinView& v);
// Any change of the f column's text (the caller has already stored it in v.fColumn.text).
void functionColumnChanged(ZhegalkinState& s, ZhegalkinView& v);

// Both truth tables, the f column, the triangle with g and right markers, the G column.
void writeAllColumns(ZhegalkinState& s, ZhegalkinView& v);
// Writes the right truth table.
void writeMonomialTable(ZhegalkinState& s, ZhegalkinView& v);
// Writes the f column from f (runs functionColumnChanged).
void writeFunctionColumn(ZhegalkinState& s, ZhegalkinView& v);
// Writes the G column from g.
void writeCoefficientColumn(ZhegalkinState& s, ZhegalkinView& v);
// Computes triangle and g, writes the triangle columns, sets the right markers.
void writeTriangle(ZhegalkinState& s, ZhegalkinView& v);
// Reads f from the f column's text.
void readFunctionFromColumn(ZhegalkinState& s, ZhegalkinView& v);
// Sets the left markers from f.
void setFunctionMarkers(ZhegalkinState& s, ZhegalkinView& v);
// Empties the 16 triangle columns and the G column.
void clearTriangle(ZhegalkinState& s, ZhegalkinView& v);
// Sets the right markers from g.
void setCoefficientMarkers(ZhegalkinState& s, ZhegalkinView& v);

}  // namespace zhegalkin
}  // namespace gowb
