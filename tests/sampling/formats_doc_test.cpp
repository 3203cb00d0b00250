// The NumPy readers of docs/formats.md, run with python3 on files the program wrote (sample sets,
// the saved table, the model, the tree files, the workbench's files, a frame, the influence
// kernels) and checked against what was written. Skipped when no python3 with NumPy is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/frame_recording.h"
#include "common/checksum.h"
#include "support/read_file.h"
#include "board/influence_kernels.h"
#include "sampling/sampling_fixture.h"
#include "sampling/sgf_sampling.h"
#include "support/python_numpy.h"
#include "tables/shard_counts.h"
#include "tables/table_files.h"
#include "tables/tables_fixture.h"
#include "workbench/workbench_files.h"
#include "support/run_limited.h"

namespace gowb {
namespace {

namespace fs = std::filesystem;

// The ```python blocks of the document, in order.
std::vector<std::string> pythonBlocks(const std::string& doc) {
  std::vector<std::string> blocks;
  const std::string open = "```python\n", close = "```";
  // The search resumes behind each closing fence, so that fence is never taken for the start of a
  // block. A block keeps the newline before its closing fence, which the test relies on when it
  // counts lines and appends the print line.
  for (std::size_t at = doc.find(open); at != std::string::npos; at = doc.find(open, at)) {
    at += open.size();
    const std::size_t end = doc.find(close, at);
    // A block without a closing fence is dropped and ends the search.
    if (end == std::string::npos) break;
    blocks.push_back(doc.substr(at, end - at));
    at = end + close.size();
  }
  return blocks;
}

// The name a snippet assigns: the word before " = " on its second line.
std::string assignedName(const std::string& block) {
  // For "import numpy as np\ncount = ...\n" this gives "count". Without " = " the result is empty,
  // a name no check has, so the test reports the block as unknown.
  const std::size_t line = block.find('\n') + 1, eq = block.find(" = ", line);
  return eq == std::string::npos ? "" : block.substr(line, eq - line);
}

// Seventeen significant digits tell any two different doubles apart, and the snippets' print lines
// use the same "%.17g", so equal text means the same value was read.
std::string g17(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Needs at least four bytes. Building the value from single bytes makes the result independent of
// the host's byte order; the unsigned casts keep the shift by 24 out of the sign bit.
std::int32_t le32(const std::vector<std::uint8_t>& b) {
  return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24);
}

// What a snippet's result prints, and what it must print.
struct Check {
  // Neither string ends with a newline; the test adds one to each.
  std::string print, want;
};

// Writes every file the snippets read into `f` with the program's own writers and returns, by the
// name each snippet assigns, the line that prints what it read and the expected output.
std::map<std::string, Check> writeFilesAndChecks(const test::TempFolder& f, const std::string& python) {
  // The snippets run only after this function has returned, so a later step must not overwrite a
  // file that an earlier check describes. Each key must equal the name assigned in the document.
  std::map<std::string, Check> checks;
  const fs::path root = f.path();
  for (const char* folder : {"TR/data", "RESUL", "XXX/data", "video", "trr-source/TR"})
    fs::create_directories(root / folder);

  // Sample sets.
  f.write("in/game.sgf", "(;SZ[19]RE[B+R]AB[dd];W[pp];B[pd];W[dp];B[];W[qq];B[cc])");
  // Black, the winner, plays two stones and passes once, while White plays three. That agrees with
  // the 2 and 3 records expected below, each of 722 = 19 * 19 * 2 bytes.
  SgfConversionOptions options;
  options.out = (root / "OUT").string();
  options.paths = {(root / "in").string()};
  EXPECT_FALSE(convertSgfCollection(options).failed);
  const auto won = f.read("OUT/go_0/000.dat"), lost = f.read("OUT/go_1/000.dat");
  EXPECT_EQ(won.size(), 2u * 722);
  EXPECT_EQ(lost.size(), 3u * 722);
  long long wonSum = 0, lostOther = 0, lostMover = 0;
  for (auto b : won) wonSum += b;
  // The two values of a point lie side by side, so even offsets belong to plane 0 and odd ones to
  // plane 1. A record has an even length, so this holds across records too.
  for (std::size_t k = 0; k < lost.size(); ++k) (k % 2 ? lostMover : lostOther) += lost[k];
  checks["records"] = {"print(records.shape[0], records.shape[1], int(records.sum()))",
                       "2 722 " + std::to_string(wonSum)};
  checks["boards"] = {"print(boards.shape, int(boards[..., 0].sum()), int(boards[..., 1].sum()))",
                      "(3, 19, 19, 2) " + std::to_string(lostOther) + " " + std::to_string(lostMover)};
  checks["count"] = {"print(count)", std::to_string(le32(f.read("OUT/go_0u/000.dat")))};

  // The saved table, the model and tree 000 of TR/.
  auto ts = test::freshTables();
  ts->folder = root;
  // The rows hold 2 + 3 + 2 = 7 ones and their first column is 1, 0, 1. As the sum covers all 800
  // columns, it also shows that the columns after the fourth add nothing.
  test::setRows(*ts, {"1010", "0111", "1001"});
  EXPECT_TRUE(saveTable(*ts).ok);
  checks["table"] = {"print(table.shape, int(table.sum()), table[:, 0].tolist())", "(3, 800) 7 [1, 0, 1]"};
  {
    // Sizes and hashes are compared with the files as they are on disk, so this must follow
    // saveTable. The 2400 bytes are 3 rows of 800.
    const std::string rows = test::readWholeFile(root / "TR/data/DT.dat");
    checks["check"] = {"print(check['magic'].decode(), int(check['m']), check['members']['size'].tolist(), "
                       "check['members']['xxh64'].tolist())",
                       "GOWBSET1 2 [8, 2400] [" + std::to_string(checksum64(test::readWholeFile(root / "TR/data/nraRAZz.dat"))) +
                           ", " + std::to_string(checksum64(rows)) + "]"};
  }
  ts->model.rows1 = 5;
  ts->model.rows0 = 3;
  ts->model.zeroShare0[2] = 0.25;
  ts->stats.colPercent[7] = 42;
  // Unequal indices reveal a matrix read with rows and columns exchanged, 799 reaches the last
  // row, and the negative entry needs a signed type.
  ts->model.agree1[ModelState::at(3, 4)] = 9;
  ts->model.agree0[ModelState::at(799, 0)] = -2;
  EXPECT_TRUE(writeModelFile(*ts).ok);
  checks["model"] = {
      "print(int(model['rows1']), int(model['rows0']), '%.17g' % model['zeroShare0'][2], int(model['colPercent'][7]), "
      "model['agree1'].shape, int(model['agree1'][3, 4]), int(model['agree0'][799, 0]))",
      "5 3 0.25 42 (800, 800) 9 -2"};
  ShardCounts counts;
  counts.range = {0, 40, 10, 60, true, {}};
  // 3000000000 and -2999999998 do not fit in 32 signed bits, so a reader with too narrow a type
  // for these counts fails here.
  counts.rows1 = 3000000000LL;
  counts.rows0 = 7;
  counts.ones0[5] = 6;
  counts.agree1[counts.at(3, 4)] = -2999999998LL;
  counts.agree0[counts.at(722, 0)] = 5;
  counts.source = 3000000001u;
  f.write("shard.counts", encodeCounts(counts));
  checks["counts"] = {
      "print(counts['magic'].decode(), int(counts['version']), int(counts['columns']), int(counts['flags']), "
      "int(counts['endRecord']), int(counts['source']), int(counts['endGame']), int(counts['rows1']), "
      "int(counts['ones0'][5]), counts['agree1'].shape, int(counts['agree1'][3, 4]), int(counts['agree0'][722, 0]))",
      "gowbcnts 2 723 1 60 3000000001 40 3000000000 6 (723, 723) -2999999998 5"};
  ts->tree.levels = 9;
  ts->tree.nodeCode[0] = 5;
  ts->tree.nodeCode[1] = LEAF_CLASS1;
  ts->tree.nodeCode[2] = LEAF_CLASS0;
  // Tree 0 is written, yet the number read back is 1: the stored number is one above that of the
  // tree just written.
  ts->NumTr = 0;
  EXPECT_TRUE(writeTreeFiles(*ts).ok);
  checks["levels"] = {"print(levels)", "9"};
  checks["codes"] = {"print(codes.shape, codes[:3].tolist())", "(16383,) [5, 10000, -10000]"};
  checks["numTr"] = {"print(numTr)", "1"};

  // The workbench's files; its stored trees are tree files written by the tables core.
  auto ws = std::make_unique<WorkbenchState>();
  ws->folder = root;
  TreeRecord a, b;
  a.ikTR = 0, a.nomTR = 1, a.iLev = 0, a.velTR = 12, a.Nrat = 100;
  b.ikTR = 1, b.nomTR = 2, b.iLev = 1, b.velTR = LEAF_CLASS0, b.Nrat = 40;
  ws->tRR = {a, b};
  EXPECT_TRUE(writeRecords(*ws).ok);
  checks["ntot"] = {"print(ntot)", "2"};
  checks["trr"] = {"print(trr.shape, trr['ikTR'].tolist(), trr['nomTR'].tolist(), trr['iLev'].tolist(), "
                   "trr['velTR'].tolist(), trr['Nrat'].tolist())",
                   "(2,) [0, 1] [1, 2] [0, 1] [12, -10000] [100, 40]"};
  auto second = test::freshTables();
  test::setRows(*second, {"110", "001"});
  EXPECT_TRUE(writeTableSlot(*ws, TableSlot::Two, second->table, second->nra, second->nCol));
  checks["table2"] = {"print(table2.shape, table2[:, :3].tolist())", "(2, 800) [[1, 1, 0], [0, 0, 1]]"};
  ws->NM = 17;
  ws->MaM = 3;
  // Changed only now, when the table, model and tree of `ts` are already on disk, so that of these
  // files only the matrix file shows 723.
  ts->nCol = 723;
  EXPECT_TRUE(writeMatrix(*ws, *ts, false).ok);
  checks["mam"] = {"print(int(mam['NM']), int(mam['RAZz']), int(mam['entry']))", "17 723 3"};
  ws->savedRow = 1;
  EXPECT_TRUE(writeSavedRow(*ws).ok);
  checks["savedRow"] = {"print(savedRow)", "1"};
  // The tree writer puts its files in TR under its folder. Writing from a separate folder and
  // renaming the result to TRR leaves the codes already in TR/ intact for their own check.
  auto stored = test::freshTables();
  stored->folder = root / "trr-source";
  stored->tree.nodeCode[0] = 7;
  stored->tree.nodeCode[1] = LEAF_CLASS0;
  stored->tree.nodeCode[2] = OPEN_NODE;
  EXPECT_TRUE(writeTreeFiles(*stored).ok);
  fs::rename(root / "trr-source/TR", root / "TRR");
  checks["trrCodes"] = {"print(trrCodes.shape, trrCodes[:3].tolist())", "(16383,) [7, -10000, 11111]"};

  // A frame: pixel (x, y) of the window is red x % 256, green y % 256, blue 7.
  std::vector<std::uint32_t> pixels(std::size_t(FRAME_WIDTH) * FRAME_HEIGHT);
  // Frame indices are row, then column: frame[399, 5] is x = 5, y = 399, so red 5, green 399 % 256
  // = 143, blue 7. Exchanged axes, flipped rows or a wrong colour order would change the printed
  // values.
  for (int y = 0; y < FRAME_HEIGHT; ++y)
    for (int x = 0; x < FRAME_WIDTH; ++x)
      pixels[std::size_t(y) * FRAME_WIDTH + x] = 0xFF000000u | std::uint32_t(x % 256) << 16 | std::uint32_t(y % 256) << 8 | 7u;
  EXPECT_TRUE(writeFrame(root / frameFileName(0), standardFrameHeader(),
                         CanvasPixels{pixels.data(), FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH}));
  checks["frame"] = {"print(frame.shape, frame[0, 0].tolist(), frame[399, 5].tolist())",
                     "(400, 400, 3) [0, 0, 7] [5, 143, 7]"};

  // The kernels, written by the project's kernel script and read back by the program.
  const std::string script = std::string(GOWB_SOURCE_DIR) + "/scripts/make_kernel.py";
  // The script must finish before the kernels are loaded. The expected values come from the
  // program's own reader, so these checks compare two readers of one file and do not judge the
  // kernel values.
  EXPECT_EQ(test::systemWithLimit((python + " '" + script + "' --folder '" + root.string() + "' >/dev/null").c_str()), 0);
  auto field = std::make_unique<InfluenceField>();
  const KernelLoadResult kernels = loadInfluenceKernels(*field, root);
  EXPECT_TRUE(kernels.loaded19 && kernels.loaded9);
  checks["kernel19"] = {"print(kernel19.shape, '%.17g' % kernel19[1, 2, 3, 4])",
                        "(19, 19, 19, 19) " + g17(field->k19(1, 2, 3, 4))};
  checks["kernel9"] = {"print(kernel9.shape, '%.17g' % kernel9[8, 0, 4, 6])", "(9, 9, 9, 9) " + g17(field->k9(8, 0, 4, 6))};
  return checks;
}

// Names must match both ways: each block needs a check, and each check needs a block. The document
// is examined before the NumPy skip, so one without Python blocks fails even where NumPy is
// absent.
TEST(FormatsDoc, NumPySnippetsReadWhatTheProgramWrote) {
  const std::string doc = test::readWholeFile(std::string(GOWB_SOURCE_DIR) + "/docs/formats.md");
  const std::vector<std::string> blocks = pythonBlocks(doc);
  ASSERT_FALSE(blocks.empty());
  const std::string python = test::pythonWithNumpy();
  GOWB_SKIP_WITHOUT_NUMPY(python);

  test::TempFolder f;
  const std::map<std::string, Check> checks = writeFilesAndChecks(f, python);
  // All snippets in one script (NumPy is imported once), each followed by the line that prints
  // what it read.
  std::string script, want;
  std::set<std::string> used;
  for (const std::string& block : blocks) {
    // assignedName looks at the second line only, and the final newline puts the appended print on
    // a line of its own.
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 2) << "two lines:\n" << block;
    const std::string name = assignedName(block);
    const auto check = checks.find(name);
    if (check == checks.end()) {
      ADD_FAILURE() << "a block without a known result:\n" << block;
      // The unknown block stays out of both the script and the expected text, so the remaining
      // snippets are still compared.
      continue;
    }
    used.insert(name);
    script += block + check->second.print + "\n";
    want += check->second.want + "\n";
  }
  for (const auto& [name, check] : checks) EXPECT_TRUE(used.count(name)) << "no snippet reads " << name;
  f.write("snippets.py", script);
  // Running inside the folder lets the snippets use relative paths. Error output goes to the same
  // file, so a Python traceback appears in the failure message.
  const std::string command = "cd '" + f.path().string() + "' && " + python + " snippets.py > snippets.out 2>&1";
  EXPECT_EQ(test::systemWithLimit(command.c_str()), 0) << script << test::readWholeFile(f.path() / "snippets.out");
  EXPECT_EQ(test::readWholeFile(f.path() / "snippets.out"), want) << script;
}

}  // namespace
}  // namespace gowb
