// The NumPy readers of docs/formats.md, run with python3 on sample files the program wrote and
// checked against the bytes of those files. Skipped when no python3 with NumPy is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sampling/sampling_fixture.h"
#include "sampling/sgf_sampling.h"

namespace gowb {
namespace {

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The ```python blocks of the document, in order.
std::vector<std::string> pythonBlocks(const std::string& doc) {
  std::vector<std::string> blocks;
  const std::string open = "```python\n", close = "```";
  for (std::size_t at = doc.find(open); at != std::string::npos; at = doc.find(open, at)) {
    at += open.size();
    const std::size_t end = doc.find(close, at);
    if (end == std::string::npos) break;
    blocks.push_back(doc.substr(at, end - at));
    at = end + close.size();
  }
  return blocks;
}

// A python3 that imports numpy: the one on PATH, else the system's.
std::string pythonWithNumpy() {
  for (const std::string candidate : {"python3", "/usr/bin/python3"})
    if (std::system((candidate + " -c 'import numpy' >/dev/null 2>&1").c_str()) == 0) return candidate;
  return "";
}

TEST(FormatsDoc, NumPySnippetsReadWhatTheProgramWrote) {
  const std::string doc = readText(std::string(GOWB_SOURCE_DIR) + "/docs/formats.md");
  const std::vector<std::string> blocks = pythonBlocks(doc);
  ASSERT_GE(blocks.size(), 3u) << "records, boards and counts";
  const std::string python = pythonWithNumpy();
  if (python.empty()) GTEST_SKIP() << "no python3 with numpy";

  test::TempFolder f;
  f.write("in/game.sgf", "(;SZ[19]RE[B+R]AB[dd];W[pp];B[pd];W[dp];B[];W[qq];B[cc])");
  SgfConversionOptions options;
  options.out = (f.path() / "OUT").string();
  options.paths = {(f.path() / "in").string()};
  ASSERT_FALSE(convertSgfCollection(options).failed);

  const auto won = f.read("OUT/go_0/000.dat"), lost = f.read("OUT/go_1/000.dat"), count = f.read("OUT/go_0u/000.dat");
  ASSERT_EQ(won.size(), 2u * 722);
  ASSERT_EQ(lost.size(), 3u * 722);
  long long wonSum = 0, lostOther = 0, lostMover = 0;
  for (auto b : won) wonSum += b;
  for (std::size_t k = 0; k < lost.size(); ++k) (k % 2 ? lostMover : lostOther) += lost[k];

  // All snippets in one script (NumPy is imported once), each followed by a line that prints
  // what it read.
  std::string script, want;
  for (const std::string& block : blocks) {
    EXPECT_LE(std::count(block.begin(), block.end(), '\n'), 2) << "two lines:\n" << block;
    script += block;
    if (block.find("records =") != std::string::npos) {
      script += "print(records.shape[0], records.shape[1], int(records.sum()))\n";
      want += "2 722 " + std::to_string(wonSum) + "\n";
    } else if (block.find("boards =") != std::string::npos) {
      script += "print(boards.shape, int(boards[..., 0].sum()), int(boards[..., 1].sum()))\n";
      want += "(3, 19, 19, 2) " + std::to_string(lostOther) + " " + std::to_string(lostMover) + "\n";
    } else if (block.find("count =") != std::string::npos) {
      script += "print(count)\n";
      want += std::to_string(count[0] | count[1] << 8 | count[2] << 16 | count[3] << 24) + "\n";
    } else {
      ADD_FAILURE() << "a block without a known result:\n" << block;
    }
  }
  f.write("snippets.py", script);
  const std::string command = "cd '" + f.path().string() + "' && " + python + " snippets.py > snippets.out 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << script << readText(f.path() / "snippets.out");
  EXPECT_EQ(readText(f.path() / "snippets.out"), want) << script;
}

}  // namespace
}  // namespace gowb
