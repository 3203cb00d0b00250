// The worked example of docs/heldout.md: its shell commands run as written (gowb-cli on the PATH,
// bench/ beside them) in a fresh folder, and what they print is what the document shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sampling/sampling_fixture.h"

namespace gowb {
namespace {

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text of the first block that opens with `open` (a line "```sh", "```") from `from` on.
std::string block(const std::string& doc, const std::string& open, std::size_t from = 0) {
  const std::size_t at = doc.find(open + "\n", from);
  if (at == std::string::npos) return "";
  const std::size_t start = at + open.size() + 1, end = doc.find("```", start);
  return end == std::string::npos ? "" : doc.substr(start, end - start);
}

TEST(HeldOutDoc, WorkedExampleRunsAsWrittenAndPrintsWhatItShows) {
  const std::string doc = readText(std::filesystem::path(GOWB_SOURCE_DIR) / "docs/heldout.md");
  const std::string commands = block(doc, "```sh");
  ASSERT_NE(commands.find("gowb-cli tree-test"), std::string::npos);
  ASSERT_NE(commands.find("gowb-cli suggest-test"), std::string::npos);
  const std::size_t reads = doc.find("`tree-test.txt` reads:");
  ASSERT_NE(reads, std::string::npos);
  const std::string treeTest = block(doc, "```", reads);
  const std::size_t prints = doc.find("`suggest-test` prints\n`", reads);
  ASSERT_NE(prints, std::string::npos);
  const std::size_t lineStart = prints + std::string("`suggest-test` prints\n`").size();
  const std::string suggestLine = doc.substr(lineStart, doc.find('`', lineStart) - lineStart);

  test::TempFolder f;
  std::filesystem::create_directory_symlink(std::filesystem::path(GOWB_SOURCE_DIR) / "bench", f.path() / "bench");
  std::ofstream(f.path() / "example.sh") << "set -e\n" << commands;
  const std::string cliFolder = std::filesystem::path(GOWB_CLI).parent_path().string();
  const std::string run = "cd '" + f.path().string() + "' && PATH='" + cliFolder + "':\"$PATH\" sh example.sh >out.txt 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << readText(f.path() / "out.txt");

  const std::filesystem::path example = f.path() / "heldout-example";
  EXPECT_EQ(readText(example / "tree-test.txt"), treeTest);
  EXPECT_NE(readText(f.path() / "out.txt").find(suggestLine + "\n"), std::string::npos) << readText(f.path() / "out.txt");
  const std::string tsv = readText(example / "suggest.tsv");
  EXPECT_EQ(tsv.substr(0, tsv.find('\n')), "moves\tpositions\ttop1\ttop3\tmeanrank\trandom1\trandom3\tnotcandidate");
  EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 31);  // K = 20 .. 49 and the header
}

}  // namespace
}  // namespace gowb
