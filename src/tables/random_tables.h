// Random tables whose answer is known: bit probabilities by mode, rows drawn with them from the
// program's random source, the class given by the generator tree; the fixed trees A, B and C.
#pragma once

#include <cstdint>

#include "common/random.h"
#include "tables/tables_state.h"

namespace gowb {

// Loads a fixed tree into the generator tree: A and B write positions 0 .. 126, C positions 0 .. 2.
void loadFixedTree(TablesState& s, FixedTree tree);
void loadFixedTreeA(TablesState& s);  // "test" / Form3's "R31" (the caller sets nCol 32 where wanted)
void loadFixedTreeB(TablesState& s);
void loadFixedTreeC(TablesState& s);  // "1 - 2"

// Selects the probability mode (the radio group "Занесение случайных", also set by Form3).
void setProbabilityMode(TablesState& s, ProbabilityMode mode);

// The margin ppor in percent, 0 .. 100 (the range of its up-down control), as Edit5 and UpDown3
// enter it: a value beyond is cut, and then the view shows the value used in Edit5 and says so.
constexpr int MARGIN_MAX = 100;
TablesView enterMargin(TablesState& s, long long ppor);

// True when the mode's interval holds some x = r / 32768 (r = 0 .. 32767) for the current ppor.
bool probabilityIntervalHolds(ProbabilityMode mode, int ppor);

// Sets probZero / probZeroExact for columns 0 .. nCol − 1 by the selected mode (column 0 then gets
// 0). A mode whose interval holds no value refuses: nothing changes, ok false, status says why.
TablesView setProbabilities(TablesState& s, RandomSource& rng);

// The class the generator tree gives to `bits` (bits[c] for c < nCol): the walk from node 0;
// a code that is neither a leaf nor a column 1 .. nCol − 1, or a node past NBRANC, gives class 0.
int generatorClass(const std::vector<std::int16_t>& generator, const std::uint8_t* bits, int nCol);

// "Занести 12": sets the probabilities, then overwrites rows 0 .. nra − 1 with drawn bits and
// their class; then the listing, "Пок пр вер 13" and "Вер. опред 10". Refused as setProbabilities.
TablesView generateRandomTable(TablesState& s, RandomSource& rng);

// "Случ рег.": nCol := 32, then numbers the tests of generator positions 0 .. 30 as 1, 2, 3 ...
TablesView numberGeneratorTests(TablesState& s);

// "Пок пр вер 13": probZeroExact · 100 truncated, columns 1 .. nCol − 1, each followed by a space.
TablesView probabilityLine(const TablesState& s);

}  // namespace gowb
