#include "table_files.h"

namespace gowb::fuzz {

TablesState& freshTables(const std::filesystem::path& folder) {
  static auto state = std::make_unique<TablesState>();
  static const TablesState fresh;
  TablesState& s = *state;
  s.folder = folder;
  s.table.release();
  s.nra = fresh.nra;
  s.nCol = fresh.nCol;
  s.NumTr = fresh.NumTr;
  s.isZap = false;
  s.listedRows = 0;
  s.NLEV = 3;  // a small tree: the build's cost grows with 2^NLEV
  s.model.rows1 = s.model.rows0 = 0;
  // One thread: every thread bumps the same coverage counters, so under the fuzzer's
  // instrumentation many threads are far slower than one (the bytes are the same for any number).
  s.workers = 1;
  return s;
}

void fillSmallTable(TablesState& s) {
  for (int r = 0; r < 6; ++r) {
    std::uint8_t bits[16];
    // In row 0, columns 0, 1 and 2 give 0, 3 and 1, so their bits are 1, 0 and 1.
    for (int c = 0; c < 16; ++c) bits[c] = std::uint8_t(((r * 7 + c * 3) % 5) < 2);
    s.table.writeRow(r, std::uint8_t(r % 2), bits, 16);
  }
  s.nra = 6;
  s.nCol = 17;
}

}  // namespace gowb::fuzz
