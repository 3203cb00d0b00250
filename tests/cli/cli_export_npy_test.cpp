// gowb-cli export-npy: the saved table as a .npy file (header bytes, rows of nCol bytes, class
// first), read back with NumPy when it is present, and the command's errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/cli_run.h"
#include "support/python_numpy.h"
#include "tables/table_files.h"
#include "tables/tables_fixture.h"
#include "support/run_limited.h"

namespace gowb::cli {
namespace {

using test::TempFolder;

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A saved table of three rows of four columns in f/TR/data, written by the tables core.
void saveSmallTable(const TempFolder& f) {
  auto s = test::freshTables();
  s->folder = f.path();
  test::setRows(*s, {"1010", "0111", "1001"});
  std::filesystem::create_directories(f.path() / "TR/data");
  ASSERT_TRUE(saveTable(*s).ok);
}

TEST(CliExportNpy, WritesTheTableAsAVersionOneNpyFile) {
  TempFolder f;
  saveSmallTable(f);
  const std::string out = (f.path() / "table.npy").string();
  const auto r = test::runCli({"export-npy", (f.path() / "TR/data").string(), out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "rows 3 columns 4\n");

  const std::string bytes = text(f.read("table.npy"));
  const std::string dict = "{'descr': '|u1', 'fortran_order': False, 'shape': (3, 4), }";
  // 10 bytes before the header, the dict padded with blanks and a line feed to 128 bytes in all
  // (the data start at a multiple of 64), then 3 × 4 bytes.
  ASSERT_EQ(bytes.size(), 128u + 12u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
  EXPECT_EQ(std::uint8_t(bytes[8]) | std::uint8_t(bytes[9]) << 8, 128 - 10);
  EXPECT_EQ(bytes.substr(10, dict.size()), dict);
  EXPECT_EQ(bytes.substr(10 + dict.size(), 127 - 10 - dict.size()), std::string(127 - 10 - dict.size(), ' '));
  EXPECT_EQ(bytes[127], '\n');
  EXPECT_EQ(bytes.substr(128), std::string("\1\0\1\0\0\1\1\1\1\0\0\1", 12));
  for (const auto& e : std::filesystem::directory_iterator(f.path()))
    EXPECT_NE(e.path().extension(), ".part") << e.path();  // no temporary file left

  const std::string python = test::pythonWithNumpy();
  GOWB_SKIP_WITHOUT_NUMPY(python);
  const std::string command = "cd '" + f.path().string() + "' && " + python +
                              " -c 'import numpy as np; a = np.load(\"table.npy\"); "
                              "print(a.dtype, a.shape, a[:, 0].tolist(), int(a.sum()))' > load.out 2>&1";
  EXPECT_EQ(test::systemWithLimit(command.c_str()), 0) << text(f.read("load.out"));
  EXPECT_EQ(text(f.read("load.out")), "uint8 (3, 4) [1, 0, 1] 7\n");
}

// A table without rows exports nothing: the earlier array is kept.
TEST(CliExportNpy, AnEmptyTableIsRefusedAndTheArrayKept) {
  TempFolder f;
  f.write("TR/data/nraRAZz.dat", test::le32(0) + test::le32(723));
  f.write("TR/data/DT.dat", "");
  f.write("e.npy", "earlier array");
  const auto r = test::runCli({"export-npy", (f.path() / "TR/data").string(), (f.path() / "e.npy").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("TR/data holds no rows; " + (f.path() / "e.npy").string() + " is not written"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(text(f.read("e.npy")), "earlier array");
}

TEST(CliExportNpy, ErrorsExitWithOneLine) {
  TempFolder f;
  saveSmallTable(f);
  const std::string data = (f.path() / "TR/data").string();
  struct Case {
    cli::Args args;
    int status;
    std::string inMessage;
  };
  const Case cases[] = {
      {{"export-npy"}, 2, "use 'export-npy TABLE_DIR OUT.npy'"},
      {{"export-npy", data}, 2, "use 'export-npy TABLE_DIR OUT.npy'"},
      {{"export-npy", data, "a.npy", "b.npy"}, 2, "use 'export-npy TABLE_DIR OUT.npy'"},
      {{"export-npy", (f.path() / "nowhere").string(), (f.path() / "x.npy").string()}, 1,
       (f.path() / "nowhere" / "nraRAZz.dat").string() + " is missing"},
      {{"export-npy", data, (f.path() / "no/such/folder/x.npy").string()}, 1,
       (f.path() / "no/such/folder/x.npy").string() + " could not be written: No such file or directory"},
      {{"export-npy", data, ""}, 2, "neither may be empty"},
      {{"export-npy", "", (f.path() / "x.npy").string()}, 2, "neither may be empty"},
      {{"export-npy", data, "/dev/full"}, 1, "/dev/full could not be written: is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    const auto r = test::runCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.size();
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A short rows file: the message names it; an earlier output file is kept.
  f.write("old.npy", "earlier");
  f.write("TR/data/DT.dat", std::string(100, '\0'));
  std::filesystem::remove(f.path() / "TR/data/check.dat");  // a pair of an earlier version
  const auto r = test::runCli({"export-npy", data, (f.path() / "old.npy").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find((f.path() / "TR/data" / "DT.dat").string() + " is short: 100 bytes, "), std::string::npos) << r.err;
  EXPECT_EQ(text(f.read("old.npy")), "earlier");
}

}  // namespace
}  // namespace gowb::cli
