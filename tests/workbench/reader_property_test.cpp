// Every reader of XXX/ and TRR/ fed random bytes, cut copies of good files and good files with
// hostile counts: a refused file leaves every value as it was, an accepted one stays within the
// capacities. Bounded and seeded, so a failure repeats.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "tables/table_files.h"
#include "workbench_fixture.h"

namespace gowb::test {
namespace {

// What the readers may change.
struct Snapshot {
  std::vector<TreeRecord> tRR;
  std::int32_t NM, secondCols, nra, nCol, NLEV;
  std::uint8_t MaM, MaMp, savedRow;
  std::vector<std::int16_t> codes;
  std::string rows, secondRows;
  // The defaulted comparison covers every member, so a value added to this struct is checked after
  // each refusal without touching the tests.
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const WorkbenchState& ws, const TablesState& ts) {
  // The initialisers follow the member order of Snapshot. Only the first 64 node codes are copied,
  // and the two strings start empty for the loop below to fill.
  Snapshot s{ws.tRR, ws.NM, ws.secondCols, ts.nra, ts.nCol, ts.NLEV, ws.MaM, ws.MaMp, ws.savedRow,
             std::vector<std::int16_t>(ts.tree.nodeCode.begin(), ts.tree.nodeCode.begin() + 64), {}, {}};
  // Four rows by eight columns cover the three-row, eight-column table that writeGoodFiles sets,
  // plus one row below it.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) {
      s.rows += char('0' + ts.table.cell(r, c));
      s.secondRows += char('0' + ws.second.cell(r, c));
    }
  return s;
}

// Packs a count as four bytes, lowest byte first: 26 becomes 1A 00 00 00. The cast to unsigned
// makes the shifts well defined for negative counts, so -1 gives four FF bytes.
std::string int32(std::int32_t v) {
  std::string s;
  for (int b = 0; b < 4; ++b) s += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF);
  return s;
}

struct Reader {
  const char* name;
  std::vector<std::string> files;  // the good files it reads, in order (the first holds a count)
  // One signature for all readers lets a single loop drive them. Readers that take an extra
  // argument or no tables are wrapped in lambdas.
  std::function<WorkbenchView(WorkbenchState&, TablesState&)> read;
};

class ReaderPropertyTest : public WorkbenchTest {
 protected:
  // Good files of every kind, kept as bytes.
  std::map<std::string, std::string> good;

  void writeGoodFiles() {
    setTable({"10110011", "01101100", "11100001"});
    for (int i = 0; i < 5; ++i) {
      TreeRecord r;
      r.ikTR = i;
      r.nomTR = i + 1;
      // The five records get 1, 2 and then LEAF_CLASS1 three times.
      r.velTR = i < 2 ? i + 1 : LEAF_CLASS1;
      ws.tRR.push_back(r);
    }
    ASSERT_TRUE(writeRecords(ws).ok);
    ASSERT_TRUE(saveTableCopy(ws, *ts).ok);
    ASSERT_TRUE(saveTableAsSecond(ws, *ts).ok);
    ASSERT_TRUE(saveTableThree(ws, *ts).ok);
    ws.MaM = 1;
    ASSERT_TRUE(writeMatrix(ws, *ts, false).ok);
    ASSERT_TRUE(writeMatrix(ws, *ts, true).ok);
    ws.savedRow = 1;
    ASSERT_TRUE(writeSavedRow(ws).ok);
    // The buffer has the full tree file length and is zero except for its first three 16-bit
    // codes, stored low byte first: 1, LEAF_CLASS1, LEAF_CLASS0.
    std::string codes(static_cast<std::size_t>(TREE_FILE_BYTES), '\0');
    codes[0] = 1;
    codes[2] = static_cast<char>(LEAF_CLASS1 & 0xFF);
    codes[3] = static_cast<char>((LEAF_CLASS1 >> 8) & 0xFF);
    codes[4] = static_cast<char>(LEAF_CLASS0 & 0xFF);
    codes[5] = static_cast<char>((LEAF_CLASS0 >> 8) & 0xFF);
    dir.write("TRR/NumTr.dat", int32(1));
    dir.write("TRR/l000.dat", int32(1));
    dir.write("TRR/000.dat", codes);
    for (const char* name : {"XXX/Ntot.dat", "XXX/tRR.dat", "XXX/data/nraRAZz.dat", "XXX/data/DT.dat",
                             "XXX/data/nraRAZz2.dat", "XXX/data/DT2.dat", "XXX/data/nraRAZz3.dat",
                             "XXX/data/DT3.dat", "XXX/MaM.dat", "XXX/MaMp.dat", "XXX/DT0raw.dat", "TRR/NumTr.dat",
                             "TRR/l000.dat", "TRR/000.dat"}) {
      const auto bytes = dir.read(name);
      good[name] = std::string(bytes.begin(), bytes.end());
    }
  }

  // Each name must be one that writeGoodFiles has stored: the map's operator[] would add an
  // unknown name with empty bytes, and an empty file would be written.
  void restoreGoodFiles(const std::vector<std::string>& names) {
    for (const auto& name : names) dir.write(name, good[name]);
  }
};

TEST_F(ReaderPropertyTest, RandomCutAndHostileFilesNeverChangeValuesWhenRefused) {
  writeGoodFiles();
  const std::vector<Reader> readers = {
      {"r tR 77", {"XXX/Ntot.dat", "XXX/tRR.dat"}, [](WorkbenchState& w, TablesState&) { return readRecords(w); }},
      {"R 14", {"XXX/data/nraRAZz.dat", "XXX/data/DT.dat"}, loadTableCopy},
      {"55 r2", {"XXX/data/nraRAZz2.dat", "XXX/data/DT2.dat"}, loadSecondTable},
      {"n 91", {"XXX/data/nraRAZz2.dat", "XXX/data/DT2.dat"}, loadTableFromSecond},
      {"65 r3", {"XXX/data/nraRAZz3.dat", "XXX/data/DT3.dat"}, loadTableThree},
      {"r m 81", {"XXX/MaM.dat"}, [](WorkbenchState& w, TablesState& t) { return readMatrix(w, t, false); }},
      {"rp 87", {"XXX/MaMp.dat"}, [](WorkbenchState& w, TablesState& t) { return readMatrix(w, t, true); }},
      {"DT0raw", {"XXX/DT0raw.dat"}, [](WorkbenchState& w, TablesState&) { return readSavedRow(w); }},
      {"TRR tree", {"TRR/l000.dat", "TRR/000.dat"},
       [](WorkbenchState& w, TablesState& t) { return readStoredTree(w, t, 0); }},
  };
  const std::vector<std::int32_t> hostileCounts = {-1, INT32_MIN, INT32_MAX, TRR_CAPACITY + 1, NRAMAX + 1,
                                                   RAZMA + 1, 0x7FFF, 26};
  // The raw generator output is used with plain remainders instead of library distributions, so
  // the sequence is the same with every standard library.
  std::mt19937 gen(20261215);
  // Gives a value from 0 to n - 1, and 0 for n = 0, where the remainder would divide by zero.
  auto below = [&](std::size_t n) { return n == 0 ? std::size_t(0) : std::size_t(gen() % n); };

  int refusedCount = 0;
  for (int round = 0; round < 400; ++round) {
    // Takes the readers in turn: 400 rounds over nine readers give the first four 45 rounds and
    // the others 44.
    const Reader& reader = readers[round % readers.size()];
    // Undoes the damage of earlier rounds, including removed files, so only this round's change is
    // in play.
    restoreGoodFiles(reader.files);
    const std::string& target = reader.files[below(reader.files.size())];
    std::string bytes = good[target];
    switch (gen() % 4) {
      case 0:  // random bytes of a random length near the good one
        // For the four-byte TRR/l000.dat the length runs from 0 to 27, so both too short and too
        // long files occur.
        bytes.assign(below(bytes.size() + 24), '\0');
        for (char& b : bytes) b = static_cast<char>(gen());
        break;
      case 1:  // cut
        // The new length is strictly below the old one and may be 0, which leaves an empty file.
        bytes.resize(below(bytes.size()));
        break;
      case 2:  // a hostile count in the first field of the count file
        bytes = good[reader.files[0]];
        if (bytes.size() >= 4) bytes.replace(0, 4, int32(hostileCounts[below(hostileCounts.size())]));
        dir.write(reader.files[0], bytes);
        bytes = good[target];
        break;
      default:  // missing
        std::filesystem::remove(dir.path() / target);
        bytes.clear();
        break;
    }
    // Empty bytes can mean an empty file or a removed one. The existence check tells them apart: a
    // cut to length 0 is written, while a removed file stays missing.
    if (!bytes.empty() || std::filesystem::exists(dir.path() / target)) dir.write(target, bytes);

    // Taken anew each round, because values from earlier accepted files stay in ws and ts.
    const Snapshot before = snapshot(ws, *ts);
    const WorkbenchView v = reader.read(ws, *ts);
    if (!v.ok) {
      ++refusedCount;
      EXPECT_TRUE(v.status) << reader.name << " round " << round;
      EXPECT_EQ(snapshot(ws, *ts), before) << reader.name << " round " << round;
    }
    // These limits are checked after refused reads too.
    EXPECT_LE(ws.Ntot(), TRR_CAPACITY);
    EXPECT_TRUE(ts->nra >= 0 && ts->nra <= NRAMAX) << reader.name;
    EXPECT_TRUE(ts->nCol >= 1 && ts->nCol <= RAZMA) << reader.name;
  }
  EXPECT_GT(refusedCount, 200);  // the rounds did reach the refusals
}

TEST_F(ReaderPropertyTest, StoredTreeRunsStopAtTheFirstBadTree) {
  writeGoodFiles();
  std::mt19937 gen(7);
  for (int round = 0; round < 40; ++round) {
    restoreGoodFiles({"TRR/l000.dat", "TRR/000.dat"});
    // Back to eight columns each round, so a ninth can only come from this round's run.
    setTable({"10110011", "01101100", "11100001"});
    // Odd rounds claim INT32_MAX trees, even rounds -1 to 3. The cast comes before the subtraction
    // so that 0 - 1 gives -1 and does not wrap as unsigned.
    dir.write("TRR/NumTr.dat", int32(round % 2 ? INT32_MAX : std::int32_t(gen() % 5) - 1));
    std::string tree = good["TRR/000.dat"];
    // The + 1 lets the full length be drawn, so a round can also leave the tree uncut.
    tree.resize(gen() % (tree.size() + 1));
    dir.write("TRR/000.dat", tree);
    const WorkbenchView v = testStoredTrees(ws, *ts);
    EXPECT_LE(ts->nCol, 9) << round;
    if (ts->nCol == 9) {
      EXPECT_EQ(v.numTr, std::to_string(round % 2 ? INT32_MAX : 1)) << round;
    }  // at most the one good tree adds a column
  }
}

}  // namespace
}  // namespace gowb::test
