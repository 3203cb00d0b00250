// The worked examples of docs/heldout.md, on generated own-form games and on generated standard-SGF
// games: their shell commands run as written (gowb-cli on the PATH, bench/ beside them) in a fresh
// folder, and what they print is what the document shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sampling/sampling_fixture.h"
#include "support/run_limited.h"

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

std::string heldOutDoc() { return readText(std::filesystem::path(GOWB_SOURCE_DIR) / "docs/heldout.md"); }

// Runs `commands` as a script in `f` (bench/ linked beside it, gowb-cli on the PATH); false when
// they fail, with their output in `output`.
bool runExample(const test::TempFolder& f, const std::string& commands, std::string& output) {
  std::filesystem::create_directory_symlink(std::filesystem::path(GOWB_SOURCE_DIR) / "bench", f.path() / "bench");
  std::ofstream(f.path() / "example.sh") << "set -e\n" << commands;
  const std::string cliFolder = std::filesystem::path(GOWB_CLI).parent_path().string();
  const std::string run = "cd '" + f.path().string() + "' && PATH='" + cliFolder + "':\"$PATH\" sh example.sh >out.txt 2>&1";
  const bool ok = test::systemWithLimit(run.c_str()) == 0;
  output = readText(f.path() / "out.txt");
  return ok;
}

TEST(HeldOutDoc, WorkedExampleRunsAsWrittenAndPrintsWhatItShows) {
  const std::string doc = heldOutDoc();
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
  std::string output;
  ASSERT_TRUE(runExample(f, commands, output)) << output;

  const std::filesystem::path example = f.path() / "heldout-example";
  EXPECT_EQ(readText(example / "tree-test.txt"), treeTest);
  EXPECT_NE(output.find(suggestLine + "\n"), std::string::npos) << output;
  const std::string tsv = readText(example / "suggest.tsv");
  EXPECT_EQ(tsv.substr(0, tsv.find('\n')), "moves\tpositions\ttop1\ttop3\tmeanrank\trandom1\trandom3\tnotcandidate");
  EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 31);  // K = 20 .. 49 and the header
}

TEST(HeldOutDoc, RealGamesExampleRunsAsWrittenAndPrintsWhatItShows) {
  const std::string doc = heldOutDoc();
  const std::size_t section = doc.find("## Real games");
  ASSERT_NE(section, std::string::npos);
  const std::string commands = block(doc, "```sh", section);
  ASSERT_NE(commands.find("--sgf"), std::string::npos);
  const std::size_t prints = doc.find("\n`positions ", section);  // the line it prints, after the commands
  ASSERT_NE(prints, std::string::npos);
  const std::size_t lineStart = prints + 2;
  const std::string suggestLine = doc.substr(lineStart, doc.find('`', lineStart) - lineStart);

  test::TempFolder f;
  std::string output;
  ASSERT_TRUE(runExample(f, commands, output)) << output;
  EXPECT_NE(output.find(suggestLine + "\n"), std::string::npos) << output;
}

// The example where the mover's colour alone decides: the colour baseline beats the tree, and the
// even games alone are chosen by --games-where.
TEST(HeldOutDoc, ColourExampleRunsAsWrittenAndPrintsWhatItShows) {
  const std::string doc = heldOutDoc();
  const std::size_t section = doc.find("### Colour alone decides");
  ASSERT_NE(section, std::string::npos);
  const std::string commands = block(doc, "```sh", section);
  ASSERT_NE(commands.find("--games-where handicap=0"), std::string::npos);
  const std::size_t reads = doc.find("`splits.txt` reads:", section);
  ASSERT_NE(reads, std::string::npos);
  const std::string splits = block(doc, "```", reads);
  const std::size_t alone = doc.find("and the even games alone:", reads);
  ASSERT_NE(alone, std::string::npos);
  const std::string even = block(doc, "```", alone);
  ASSERT_NE(splits.find("colour-baseline "), std::string::npos);

  test::TempFolder f;
  std::string output;
  ASSERT_TRUE(runExample(f, commands, output)) << output;
  EXPECT_EQ(readText(f.path() / "colour-example/splits.txt"), splits);
  EXPECT_NE(output.find(even), std::string::npos) << output;
}

}  // namespace
}  // namespace gowb
