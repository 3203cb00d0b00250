// The model and the tree of gowb-cli checked against scripts/check_tables.py, an independent NumPy
// implementation, on random tables of the three generator trees and on a table of real samples.
// Skipped when no python3 with NumPy is found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "support/python_numpy.h"
#include "support/run_limited.h"

namespace gowb {
namespace {

int runIn(const std::filesystem::path& folder, const std::string& command) {
  return test::systemWithLimit(("cd '" + folder.string() + "' && " + command + " >check.log 2>&1").c_str());
}

struct ReferenceCase {
  const char* make;   // gowb-cli arguments that write the saved table
  const char* check;  // check_tables.py options
};

TEST(NumpyReference, ModelAndTreeAgreeWithAnIndependentImplementation) {
  const std::string python = test::pythonWithNumpy();
  GOWB_SKIP_WITHOUT_NUMPY(python);
  const std::string cli = GOWB_CLI;
  const std::string source = GOWB_SOURCE_DIR;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gowb-numpy-reference-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ASSERT_EQ(runIn(folder, python + " '" + source + "/bench/make_games.py' . 12"), 0);
  ASSERT_EQ(runIn(folder, "'" + cli + "' sample master 0 11"), 0);

  const ReferenceCase cases[] = {
      {"table random --tree A --rows 1500 --seed 3", "--levels 6"},
      {"table random --tree B --mode 1 --rows 1200 --seed 8", "--levels 7 --corr 0"},
      {"table random --tree C --mode 0 --rows 700 --seed 2", "--levels 3"},
      {"table build 0 12", "--levels 5"},
      {"table build 0 12 --window 0 90", "--levels 4 --ggg3 20"},
      {"table build 0 12 --half", "--levels 3 --half"},
  };
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(std::string(c.make) + " / " + c.check);
    ASSERT_EQ(runIn(folder, "'" + cli + "' " + c.make), 0);
    EXPECT_EQ(runIn(folder, python + " '" + source + "/scripts/check_tables.py' '" + cli + "' . " + c.check), 0)
        << "see " << (folder / "check.log");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace gowb
