// gowb-cli suggest: a tiny collection turned into samples, a table and a model by gowb-cli itself,
// then rated; what it prints against the core's plain rating of the same position, and its errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "board/replay.h"
#include "sampling/collection.h"
#include "sampling/orientation.h"
#include "sampling/sampling_fixture.h"
#include "sampling/sampling_step.h"
#include "cli/master_collection.h"
#include "support/cli_run.h"
#include "support/read_file.h"
#include "tables/move_suggestion.h"
#include "tables/tables_fixture.h"

namespace gowb::cli {
namespace {

using test::TempFolder;

using test::outputLines;

// Seventeen significant digits are enough to tell any two finite doubles apart, so equal text
// means equal values; 0.1 comes out as 0.10000000000000001.
std::string real17(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

using Collection = test::MasterCollection;

// Rebuilds the command's answer step by step in the core and compares the whole output line by
// line, so a changed candidate order fails as well as a changed rating.
TEST(CliSuggest, PrintsTheCoreRatingOfTheReplayedPosition) {
  Collection c;
  const auto r = test::runCliIn(c.f.path(), {"suggest", "1", "--moves", "12"});
  ASSERT_EQ(r.status, 0) << r.err;

  // The same road in the core, with the plain rating.
  auto s = std::make_unique<SamplingState>();
  auto wb = std::make_unique<BoardWorkbench>();
  auto t = std::make_unique<TablesState>();
  s->folder = t->folder = c.f.path();
  s->Ntek = 1;
  ASSERT_TRUE(readMasterGame(*s, *wb).opened);
  for (int k = 0; k < 12; ++k) replayNextMove(*wb);
  // The candidates are taken from the normalised copy, so the copy, Normalise and refillCandidates
  // have to run in this order and before the rating.
  std::memcpy(s->WorkBoard, wb->board.cells, sizeof s->WorkBoard);
  Normalise(s->WorkBoard, s->orientation);
  refillCandidates(s->WorkBoard, s->candidates);
  ASSERT_TRUE(rateCandidates(*t, *s, *wb, RatingPath::Plain).ok);

  // Expected output: the count, then one line for each candidate with its number, i, j and value,
  // then "suggest" followed by the x y pairs of the marked points.
  std::vector<std::string> expected{"candidates " + std::to_string(s->candidates.count)};
  for (int k = 0; k < s->candidates.count; ++k)
    expected.push_back(std::to_string(k) + " " + std::to_string(s->candidates.i[k]) + " " +
                       std::to_string(s->candidates.j[k]) + " " + real17(t->candidateValue[k]));
  std::string last = "suggest";
  for (const Point& p : wb->markedPoints) last += " " + std::to_string(p.x) + " " + std::to_string(p.y);
  expected.push_back(last);
  EXPECT_EQ(outputLines(r.out), expected);
  // The interior is 17 x 17 = 289 points, so twelve moves leave at least 277 of them empty.
  EXPECT_GE(s->candidates.count, 289 - 12);  // at most twelve stones in the interior
}

TEST(CliSuggest, DefaultIsTheTwentyMovesOfTheMenuCommand) {
  Collection c;
  const auto r = test::runCliIn(c.f.path(), {"suggest", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto s = std::make_unique<SamplingState>();
  auto wb = std::make_unique<BoardWorkbench>();
  s->folder = c.f.path();
  s->Ntek = 2;
  const TwentiethPosition z = loadTwentiethPosition(*s, *wb);
  const std::vector<std::string> out = outputLines(r.out);
  // Two lines stand around the candidates, the count before and the suggestion after. The
  // assertion also keeps out[k + 1] below within range.
  ASSERT_EQ(int(out.size()), z.candidates + 2);
  EXPECT_EQ(out[0], "candidates " + std::to_string(z.candidates));
  // Only the start of each line is compared, as the value is not worked out here. The blank that
  // ends the prefix keeps a j of 1 from matching 12.
  for (int k = 0; k < z.candidates; ++k)
    EXPECT_EQ(out[k + 1].rfind(std::to_string(k) + " " + std::to_string(s->candidates.i[k]) + " " +
                                   std::to_string(s->candidates.j[k]) + " ",
                               0),
              0u)
        << out[k + 1];
}

TEST(CliSuggest, MissingFilesAndBadArguments) {
  Collection c;
  const auto noGame = test::runCliIn(c.f.path(), {"suggest", "5"});
  EXPECT_EQ(noGame.status, 1);
  EXPECT_NE(noGame.err.find("kelvardo/kelvardo005.sgf"), std::string::npos) << noGame.err;
  // A hostile model: every candidate would be rated from a NaN or from wrapped counts.
  const std::string model = test::readWholeFile(c.f.path() / "RESUL/DT.dat");
  const double nan = std::nan("");
  std::string nanBytes(8, '\0');
  std::memcpy(nanBytes.data(), &nan, 8);
  // Offsets are in bytes: 8 + 8 * 800 + 8 * 3 = 6432 is the fourth double of its array, and 4 *
  // (800 + 2) steps over one row of 800 four-byte counts to reach [1][2].
  const struct {
    std::size_t offset;
    std::string bytes;
    const char* message;
  } hostile[] = {
      {8 + 8 * 800 + 8 * 3, nanBytes, "RESUL/DT.dat: share 3 of zeroShare1 is not a number in 0 .. 1"},
      {8 + 28 * 800 + 4 * (800 + 2), test::le32(2147483647), "RESUL/DT.dat: agree1[1][2] = 2147483647 is beyond"},
  };
  for (const auto& h : hostile) {
    // Each case damages a fresh copy, and the replacement has the length of what it overwrites, so
    // nothing after it shifts.
    std::string bad = model;
    bad.replace(h.offset, h.bytes.size(), h.bytes);
    c.f.write("RESUL/DT.dat", bad);
    const auto r = test::runCliIn(c.f.path(), {"suggest", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(h.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Comes after the loop, whose writes would put the file back.
  std::filesystem::remove(c.f.path() / "RESUL/DT.dat");
  const auto noModel = test::runCliIn(c.f.path(), {"suggest", "0"});
  EXPECT_EQ(noModel.status, 1);
  EXPECT_NE(noModel.err.find("RESUL/DT.dat"), std::string::npos) << noModel.err;
  EXPECT_EQ(noModel.out, "");

  // The model is still gone here, so a line wrongly accepted would end in status 1, as above, and
  // not in the 2 of a usage error.
  const Args bad[] = {
      {"suggest"},
      {"suggest", "x"},
      {"suggest", "-1"},
      {"suggest", "0", "--moves"},
      {"suggest", "0", "--moves", "-3"},
      {"suggest", "0", "--moves", "7x"},
      {"suggest", "0", "--bogus"},
  };
  for (const Args& args : bad) {
    const auto r = test::runCliIn(c.f.path(), args);
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
}  // namespace gowb::cli
