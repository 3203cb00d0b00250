// Move features on small drawn positions, one case per feature kind; the shape codes under the
// symmetries of the board and the colours; the feature space built from shape counts.
#include "moves/move_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace gowb::moves {
namespace {

int pt(const std::string& text) { return pointOf(text[0] - 'a', text[1] - 'a'); }

// Setup stones from a picture whose top-left character stands at (x0, y0): 'X' Black, 'O' White.
void draw(MoveBoard& b, const std::vector<std::string>& rows, int x0 = 0, int y0 = 0) {
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
      if (rows[y][x] != '.') {
        ASSERT_TRUE(b.setup(pointOf(x0 + x, y0 + y), rows[y][x] == 'X' ? BLACK : WHITE)) << x << "," << y;
      }
}

// Moves as "B cd W ef ..." ("B pass" for a pass).
void playMoves(MoveBoard& b, const std::string& moves) {
  std::istringstream in(moves);
  std::string colour, point;
  while (in >> colour >> point) {
    const int c = colour == "B" ? BLACK : WHITE;
    b.setToMove(c);
    if (point == "pass") b.pass(c);
    else ASSERT_TRUE(b.play(pt(point), c)) << colour << " " << point;
  }
}

// The feature names of the candidate at `point` ("pass" for the pass); empty when it is none.
std::vector<std::string> featuresOf(const MoveBoard& b, const std::string& point) {
  std::vector<MoveFacts> facts;
  listCandidateFacts(b, defaultFeatureOptions(), facts);
  const int p = point == "pass" ? PASS_POINT : pt(point);
  for (const MoveFacts& f : facts)
    if (f.point == p) {
      std::istringstream in(factsLine(f));
      std::vector<std::string> names;
      std::string name;
      in >> name;  // the point
      while (in >> name) names.push_back(name);
      return names;
    }
  return {};
}

// The features of `candidate` on a drawn position after `moves`, `toMove` to play.
std::vector<std::string> featuresOfDrawn(const std::vector<std::string>& rows, const std::string& moves, int toMove,
                                         const std::string& candidate) {
  MoveBoard b;
  draw(b, rows);
  playMoves(b, moves);
  b.setToMove(toMove);
  return featuresOf(b, candidate);
}

std::string groupOf(const std::vector<std::string>& names, const std::string& group) {
  for (const std::string& n : names)
    if (n.rfind(group + ":", 0) == 0) return n;
  return "";
}

// One drawn position per tactical feature kind: the picture (top-left corner), the moves then
// played, the side to move, the candidate and what its tactical groups must hold ("" for none).
TEST(MoveFeatures, TacticalFeaturesOfDrawnPositions) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
    const char* moves;
    int toMove;
    const char* candidate;
    const char* capture;
    const char* size;
    const char* extension;
    const char* selfAtari;
    const char* atari;
  } cases[] = {
      {"lone stone taken, no previous move", {".X.", "XO.", ".X."}, "", BLACK, "cb", "capture:other", "capture-size:1", "", "", ""},
      {"two stones on the edge", {"OO.", "XX."}, "", BLACK, "ca", "capture:other", "capture-size:2", "", "", ""},
      {"three stones", {"OOO.", "XXX."}, "", BLACK, "da", "capture:other", "capture-size:3-6", "", "", ""},
      {"seven stones", {"OOOOOOO.", "XXXXXXX."}, "", BLACK, "ha", "capture:other", "capture-size:7+", "", "", ""},
      {"the stone just played, in atari", {"X.X", "..."}, "W ba", BLACK, "bb", "capture:last-move", "capture-size:1", "", "", ""},
      {"taking the stones that just took; the stone left crawls along the edge", {".OX.", "XXO.", "OO.."}, "B aa",
       WHITE, "ba", "capture:recapture", "capture-size:3-6", "", "", "atari:ladder"},
      {"taking to save a string the last move put in atari", {".OX.", ".XO.", "...."}, "W bc", BLACK, "aa",
       "capture:atari-neighbour-of-last", "capture-size:1", "", "", ""},
      {"taking that leaves the string in atari", {".OX.", "XXO.", "OO.."}, "", BLACK, "aa", "capture:other",
       "capture-size:1", "", "self-atari:2+", ""},
      {"extension to three liberties", {"......", "...O..", "..OXO.", "......"}, "", BLACK, "dd", "", "",
       "extension:escapes", "", ""},
      {"extension along the edge into a ladder", {"OX...", "OO.O."}, "", BLACK, "ca", "", "", "extension:ladder-captured",
       "", ""},
      {"extension whose ladder fails: an attacker stone stays in atari", {"OX...", ".O.O."}, "", BLACK, "ca", "", "",
       "extension:escapes", "", ""},
      {"lone stone into atari", {".O.", "..."}, "", BLACK, "aa", "", "", "", "self-atari:1", ""},
      {"string into atari", {"..O", "XO.", "O.."}, "", BLACK, "aa", "", "", "", "self-atari:2+", ""},
      {"atari on the edge: the ladder takes it", {".O..", ".X.."}, "", BLACK, "ca", "", "", "", "", "atari:ladder"},
      {"atari on the edge with a stone the prey can take", {".O.O", ".X.."}, "", BLACK, "ca", "", "", "", "self-atari:1",
       "atari:other"},
      {"atari in the open", {"......", "......", "......", "..XOX.", "......", "......"}, "", BLACK, "dc", "", "", "",
       "", "atari:other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> names = featuresOfDrawn(c.rows, c.moves, c.toMove, c.candidate);
    ASSERT_FALSE(names.empty()) << c.candidate << " is no candidate";
    EXPECT_EQ(groupOf(names, "capture"), c.capture);
    EXPECT_EQ(groupOf(names, "capture-size"), c.size);
    EXPECT_EQ(groupOf(names, "extension"), c.extension);
    EXPECT_EQ(groupOf(names, "self-atari"), c.selfAtari);
    EXPECT_EQ(groupOf(names, "atari"), c.atari);
  }
}

// White has just taken a ko: Black may not take back, and an atari elsewhere is an atari while
// a ko is on the board.
TEST(MoveFeatures, AtariWhileAKoIsOnTheBoard) {
  MoveBoard b;
  draw(b, {".XO.", "X.XO", ".XO."});
  draw(b, {"X.X"}, 9, 10);  // a white stone at kk will stand between
  ASSERT_TRUE(b.setup(pt("kk"), WHITE));
  playMoves(b, "W bb");
  ASSERT_EQ(b.koPoint(), pt("cb"));
  EXPECT_TRUE(featuresOf(b, "cb").empty());
  EXPECT_EQ(groupOf(featuresOf(b, "kj"), "atari"), "atari:ko");
  b.pass(BLACK);
  b.pass(WHITE);
  EXPECT_EQ(groupOf(featuresOf(b, "kj"), "atari"), "atari:other");
}

// The strings around the move: connecting and cutting, taking a ko, and the distance to a
// previous move that touched the mover's stones.
TEST(MoveFeatures, StructureOfTheMoveInDrawnPositions) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
    const char* moves;
    int toMove;
    const char* candidate;
    const char* join;
    const char* ko;
    const char* reply;
  } cases[] = {
      {"extending a string", {"....", ".X..", "...."}, "", BLACK, "cb", "", "", ""},
      {"two own stones of one string are no connection", {"....", ".XX.", ".X..", "...."}, "", BLACK, "cc", "", "", ""},
      {"connecting two strings", {"....", ".X..", "..X.", "...."}, "", BLACK, "cb", "join:connect", "", ""},
      {"cutting two strings", {"....", ".O..", "..O.", "...."}, "", BLACK, "cb", "join:cut", "", ""},
      {"connecting and cutting", {".O.", "X.X", ".O."}, "", BLACK, "bb", "join:connect-cut", "", ""},
      {"taking a ko", {".XO.", "X.XO", ".XO."}, "", WHITE, "bb", "join:cut", "ko:take", ""},
      {"taking one stone that is no ko: the stone has two liberties", {".XO.", "..XO", ".XO."}, "", WHITE, "bb",
       "join:cut", "", ""},
      {"taking one stone with a stone that joins a string in atari", {".OX.", "XXO.", "OO.."}, "", BLACK, "aa", "", "",
       ""},
      {"next to a contact move", {"......", "..X...", "......"}, "W db", BLACK, "dc", "", "", "contact-reply:2"},
      {"diagonal to a contact move", {"......", "..X...", "......"}, "W db", BLACK, "ec", "", "", "contact-reply:3"},
      {"two points from a contact move", {"......", "..X...", "......"}, "W db", BLACK, "fb", "", "", "contact-reply:4"},
      {"a knight's move from a contact move", {"......", "..X...", "......"}, "W db", BLACK, "fc", "", "",
       "contact-reply:5"},
      {"too far from a contact move", {"......", "..X...", "......"}, "W db", BLACK, "gb", "", "", ""},
      {"near a move that touched no stone of the mover", {"......", "..X...", "......"}, "W eb", BLACK, "fc", "", "",
       ""},
      {"a move touching only its own colour is no contact", {"......", "..O...", "......"}, "W db", BLACK, "dc", "",
       "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> names = featuresOfDrawn(c.rows, c.moves, c.toMove, c.candidate);
    ASSERT_FALSE(names.empty()) << c.candidate << " is no candidate";
    EXPECT_EQ(groupOf(names, "join"), c.join);
    EXPECT_EQ(groupOf(names, "ko"), c.ko);
    EXPECT_EQ(groupOf(names, "contact-reply"), c.reply);
  }
}

// The opponent strings the move presses: from three liberties to two (pressure, by the size of
// the largest such string) and from two to one (atari-size, the largest string put in atari).
TEST(MoveFeatures, PressureAndAtariSizeOfDrawnPositions) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
    int toMove;
    const char* candidate;
    const char* pressure;
    const char* atariSize;
  } cases[] = {
      {"a lone stone on the edge to two liberties", {".O.", "...", "..."}, BLACK, "bb", "pressure:1", ""},
      {"a string of two in the corner to two liberties", {"OO.", "...", "..."}, BLACK, "bb", "pressure:2+", ""},
      {"a lone stone and a string of two: the string", {"OO.O.", ".....", "....."}, BLACK, "ca", "pressure:2+", ""},
      {"a lone stone of four liberties", {".....", ".....", "..O..", ".....", "....."}, BLACK, "cb", "", ""},
      {"a string of the mover is no target", {".X.", "...", "..."}, BLACK, "bb", "", ""},
      {"seen from White", {".X.", "...", "..."}, WHITE, "bb", "pressure:1", ""},
      {"a lone stone put in atari", {"XO.", "...", "..."}, BLACK, "bb", "", "atari-size:1"},
      {"two stones put in atari", {"XOO.", ".X..", "...."}, BLACK, "da", "", "atari-size:2"},
      {"five stones put in atari", {"OOOOO.", "XXXX..", "......"}, BLACK, "fa", "", "atari-size:3-5"},
      {"six stones put in atari", {"OOOOOO.", "XXXXX..", "......."}, BLACK, "ga", "", "atari-size:6+"},
      {"a lone stone put in atari and a string of two pressed", {"XO.OO.", "....X.", "......"}, BLACK, "ca",
       "pressure:2+", "atari-size:1"},
      {"taking a string in atari is a capture, not an atari", {".OX.", "XXO.", "OO.."}, BLACK, "aa", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> names = featuresOfDrawn(c.rows, "", c.toMove, c.candidate);
    ASSERT_FALSE(names.empty()) << c.candidate << " is no candidate";
    EXPECT_EQ(groupOf(names, "pressure"), c.pressure);
    EXPECT_EQ(groupOf(names, "atari-size"), c.atariSize);
  }
}

TEST(MoveFeatures, PassEdgeAndDistances) {
  MoveBoard b;
  EXPECT_EQ(featuresOf(b, "pass"), (std::vector<std::string>{"pass:after-move"}));
  playMoves(b, "B jj W pass");
  EXPECT_EQ(featuresOf(b, "pass"), (std::vector<std::string>{"pass:after-pass"}));
  EXPECT_EQ(groupOf(featuresOf(b, "kj"), "distance-last"), "");  // after a pass
  EXPECT_EQ(groupOf(featuresOf(b, "kj"), "distance-last2"), "distance-last2:2");
  playMoves(b, "B pass W jk");
  const struct {
    const char* point;
    const char* edge;
    const char* last;
  } cases[] = {
      {"jl", "edge:5+", "distance-last:2"},  // next to the previous move
      {"kl", "edge:5+", "distance-last:3"},  // diagonal
      {"km", "edge:5+", "distance-last:5"},  // knight's move
      {"fe", "edge:5+", "distance-last:16"},
      {"dd", "edge:4", "distance-last:17+"},
      {"aa", "edge:1", "distance-last:17+"},
      {"bs", "edge:1", "distance-last:17+"},
      {"rb", "edge:2", "distance-last:17+"},
      {"cq", "edge:3", "distance-last:17+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    const auto names = featuresOf(b, c.point);
    EXPECT_EQ(groupOf(names, "edge"), c.edge);
    EXPECT_EQ(groupOf(names, "distance-last"), c.last);
  }
}

// Seven black stones around jj, open below it: the field falls from 3.79 at jj to 2.66 at jh,
// 1.05 at jf, 0.64 at je and 0.24 at jc, one range each, the same ranges negated for White.
TEST(MoveFeatures, OwnerIsTheFieldSeenFromTheMover) {
  MoveBoard b;
  EXPECT_EQ(groupOf(featuresOf(b, "jj"), "owner"), "owner:neutral");
  draw(b, {"XXX", "X.X", "X.X"}, 8, 8);
  const struct {
    const char* point;
    const char* black;
    const char* white;
  } cases[] = {
      {"jj", "owner:own-4", "owner:opponent-4"}, {"jh", "owner:own-3", "owner:opponent-3"},
      {"jf", "owner:own-2", "owner:opponent-2"}, {"je", "owner:own-1", "owner:opponent-1"},
      {"jc", "owner:neutral", "owner:neutral"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    b.setToMove(BLACK);
    EXPECT_EQ(groupOf(featuresOf(b, c.point), "owner"), c.black);
    b.setToMove(WHITE);
    EXPECT_EQ(groupOf(featuresOf(b, c.point), "owner"), c.white);
  }
  MoveBoard closed;
  draw(closed, {"XXX", "X.X", "XXX"}, 8, 8);
  closed.setToMove(WHITE);
  EXPECT_EQ(groupOf(featuresOf(closed, "jj"), "owner"), "");  // White's suicide: no candidate
  MoveBoard plain;
  FeatureOptions none;
  std::vector<MoveFacts> facts;
  listCandidateFacts(plain, none, facts);
  EXPECT_EQ(facts.front().value[GROUP_OWNER], -1);  // no kernel, no owner group
}

// The shapes are the same under the eight symmetries and under swapping the colours with the
// side to move; a stone within the diamond changes it from its own radius on only.
TEST(MoveFeatures, ShapesAreFoldedOverSymmetriesAndSeenFromTheMover) {
  const std::vector<std::string> shape = {"X.O", ".?.", "OOX"};  // '?' is the candidate
  std::vector<std::uint32_t> codes;
  std::vector<std::array<std::uint64_t, DIAMOND_RADII>> diamonds;
  for (int s = 0; s < 8; ++s)
    for (int swap = 0; swap < 2; ++swap) {
      MoveBoard b;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          const char c = shape[dy + 1][dx + 1];
          if (c != 'X' && c != 'O') continue;
          int tx = (s & 1) ? -dx : dx, ty = (s & 2) ? -dy : dy;
          if (s & 4) std::swap(tx, ty);
          const bool black = (c == 'X') != (swap == 1);
          ASSERT_TRUE(b.setup(pointOf(9 + tx, 9 + ty), black ? BLACK : WHITE));
        }
      b.setToMove(swap ? WHITE : BLACK);
      codes.push_back(shape3Code(b, pt("jj")));
      diamonds.push_back(diamondHashes(b, pt("jj")));
    }
  for (std::size_t i = 1; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i], codes[0]) << i;
    EXPECT_EQ(diamonds[i], diamonds[0]) << i;
  }
  MoveBoard empty;
  MoveBoard far;
  ASSERT_TRUE(far.setup(pt("jn"), WHITE));  // distance 4 from jj
  const auto e = diamondHashes(empty, pt("jj")), f = diamondHashes(far, pt("jj"));
  for (int r = DIAMOND_MIN_RADIUS; r <= DIAMOND_MAX_RADIUS; ++r) {
    EXPECT_EQ(diamondRadius(f[r - DIAMOND_MIN_RADIUS]), r);
    EXPECT_EQ(e[r - DIAMOND_MIN_RADIUS] == f[r - DIAMOND_MIN_RADIUS], r < 4) << r;
  }
  EXPECT_EQ(shape3Code(empty, pt("jj")), shape3Code(far, pt("jj")));
  // The liberties of a neighbouring string are part of the 3x3 code; the edge is too.
  MoveBoard one, two;
  draw(one, {"...", "...", "XOX", ".X."}, 8, 8);  // the white stone below jj: one liberty
  draw(two, {"...", "...", "XOX", "..."}, 8, 8);  // two
  one.setToMove(BLACK);
  two.setToMove(BLACK);
  EXPECT_NE(shape3Code(one, pt("jj")), shape3Code(two, pt("jj")));
  EXPECT_NE(shape3Code(empty, pt("aj")), shape3Code(empty, pt("jj")));
  EXPECT_NE(shape3Code(empty, pt("aj")), shape3Code(empty, pt("aa")));
}

// The same stones as setup (no previous move), the same side to move.
MoveBoard unmarked(const MoveBoard& b) {
  MoveBoard u;
  for (int p = 0; p < POINTS; ++p) {
    if (b.colour(p) != EMPTY) {
      EXPECT_TRUE(u.setup(p, b.colour(p)));
    }
  }
  u.setToMove(b.toMove());
  return u;
}

TEST(MoveFeatures, LocalCodeMarksTheLastTwoMovesWithinDistanceTwo) {
  // Where the last two moves stand against the candidate jj decides whether they are marked.
  struct Case {
    const char* moves;
    bool marked;
  };
  const Case cases[] = {
      {"B aa W jk", true},          // next to it
      {"B aa W kk", true},          // diagonal
      {"B aa W jl", true},          // two below
      {"B aa W kl", false},         // a knight's move away: distance 3, outside the cells
      {"B aa W jk B pass", true},   // a pass: the move before it, jk, still is
      {"B aa W jk B pass W pass", false},
      {"B jk W aa", true},          // the move before the previous one
      {"B jk W aa B ab", false},    // three moves ago
  };
  for (const Case& c : cases) {
    MoveBoard b;
    playMoves(b, c.moves);
    EXPECT_EQ(localCode(b, pt("jj")) != localCode(unmarked(b), pt("jj")), c.marked) << c.moves;
    EXPECT_EQ(groupOf(featuresOf(b, "jj"), "shape-local"), localName(localCode(b, pt("jj")))) << c.moves;
    EXPECT_EQ(groupOf(featuresOf(b, "pass"), "shape-local"), "") << c.moves;
  }
  // The same stones give another code with other stones marked as the last two moves; the
  // liberties of the previous move's string count, and so do those of the other strings.
  MoveBoard below, right, free, cramped;
  playMoves(below, "B aa W lj B ab W jk");
  playMoves(right, "B aa W jk B ab W lj");
  EXPECT_NE(localCode(below, pt("jj")), localCode(right, pt("jj")));
  MoveBoard lastBelow, lastRight;
  playMoves(lastBelow, "B jk W aa B lj W ab");
  playMoves(lastRight, "B lj W aa B jk W ab");
  EXPECT_NE(localCode(lastBelow, pt("jj")), localCode(lastRight, pt("jj")));
  EXPECT_NE(localCode(below, pt("jj")), 0u);
  playMoves(free, "B aa W kk");
  playMoves(cramped, "B lk W aa B kl W kk");  // two black stones just outside take two liberties
  EXPECT_NE(localCode(cramped, pt("jj")), localCode(free, pt("jj")));
  EXPECT_NE(localCode(unmarked(cramped), pt("jj")), localCode(unmarked(free), pt("jj")));
  // Folded over the symmetries, and seen from the mover.
  const std::vector<std::string> shape = {"X.O.", ".?..", "OL.X"};  // 'L' the previous move (White)
  std::vector<std::uint64_t> codes, hashes;
  for (int s = 0; s < 8; ++s)
    for (int swap = 0; swap < 2; ++swap) {
      MoveBoard b;
      int last = -1;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 2; ++dx) {
          const char c = shape[dy + 1][dx + 1];
          if (c == '.' || c == '?') continue;
          int tx = (s & 1) ? -dx : dx, ty = (s & 2) ? -dy : dy;
          if (s & 4) std::swap(tx, ty);
          const int q = pointOf(9 + tx, 9 + ty);
          if (c == 'L') last = q;
          else ASSERT_TRUE(b.setup(q, (c == 'X') != (swap == 1) ? BLACK : WHITE));
        }
      const int lastColour = swap ? BLACK : WHITE;
      b.setToMove(lastColour);
      ASSERT_TRUE(b.play(last, lastColour));
      codes.push_back(localCode(b, pt("jj")));
      hashes.push_back(localHash3(b, pt("jj")));
    }
  for (std::size_t i = 1; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i], codes[0]) << i;
    EXPECT_EQ(hashes[i], hashes[0]) << i;  // the 'X' at (2, 1) is at distance 3: in the hash only
  }
  EXPECT_EQ(hashes[0] >> 60, 3u);
}

// Pairs of drawn 7 x 7 positions around the candidate jj (their centre), Black to move: which
// of the 3x3 code, the radius-2 local code and the radius-3 local hash tell them apart.
TEST(MoveFeatures, LocalShapesTellLibertiesAndStonesToDistanceThree) {
  struct Case {
    const char* what;
    std::vector<std::string> a, b;
    const char* lastB;  // a White stone B plays as its previous move ("" none)
    bool sameShape3, sameCode, sameHash3;
  };
  const std::vector<std::string> open = {".......", ".......", ".......", ".......", ".......", ".......", "......."};
  const Case cases[] = {
      {"a string next to it with 3 or 4+ liberties",
       {".......", ".......", ".......", ".......", "...O...", "..XOX..", "...X..."},
       {".......", ".......", ".......", ".......", "...O...", "..XOX..", "......."}, "", true, false, false},
      {"a stone at distance 3", open, {".......", ".......", ".......", ".......", ".......", ".......", "...O..."}, "",
       true, true, false},
      {"a stone at distance 3 diagonally", open,
       {".......", ".......", ".......", ".......", ".......", "....O..", "......."}, "", true, true, false},
      {"a stone at distance 4", open, {".......", ".......", ".......", ".......", ".......", ".......", "....O.."}, "",
       true, true, true},
      {"the previous move at distance 3", {".......", ".......", ".......", ".......", ".......", ".......", "...O..."},
       open, "jm", true, true, false},
      {"the previous move at distance 2", {".......", ".......", ".......", ".......", ".......", "...O...", "......."},
       open, "jl", true, false, false},
      {"the previous move at distance 4", {".......", ".......", ".......", ".......", ".......", ".......", "....O.."},
       open, "kn", true, true, true},
  };
  for (const Case& c : cases) {
    MoveBoard a, b;
    draw(a, c.a, 6, 6);
    draw(b, c.b, 6, 6);
    if (*c.lastB) {
      b.setToMove(WHITE);
      ASSERT_TRUE(b.play(pt(c.lastB), WHITE)) << c.what;
    }
    a.setToMove(BLACK);
    b.setToMove(BLACK);
    const int p = pt("jj");
    EXPECT_EQ(shape3Code(a, p) == shape3Code(b, p), c.sameShape3) << c.what;
    EXPECT_EQ(localCode(a, p) == localCode(b, p), c.sameCode) << c.what;
    EXPECT_EQ(localHash3(a, p) == localHash3(b, p), c.sameHash3) << c.what;
  }
}

TEST(MoveFeatures, FeatureSpaceKeepsShapesPlayedOftenEnoughAndPicksTheLargestKnownDiamond) {
  MoveBoard b;
  draw(b, {"X.O"}, 9, 12);  // changes the diamonds of jj from radius 3 on
  b.setToMove(BLACK);
  ShapeCounts counts;
  for (int i = 0; i < 3; ++i) counts.addPlayed(b, pt("jj"));
  counts.addPlayed(b, pt("ab"));
  const FeatureSpace space = FeatureSpace::fromCounts(counts, 2, 3, 2, 2);
  const auto hashes = diamondHashes(b, pt("jj"));
  EXPECT_GE(space.idOf(shape3Name(shape3Code(b, pt("jj")))), space.fixedCount());
  EXPECT_EQ(space.idOf(shape3Name(shape3Code(b, pt("ab")))), -1);  // played once, two wanted
  EXPECT_EQ(space.idOf(diamondName(2, diamondHashes(b, pt("ab"))[0])), -1);
  EXPECT_EQ(space.idOf(localName(localCode(b, pt("ab")))), -1);
  std::vector<MoveFacts> facts;
  listCandidateFacts(b, defaultFeatureOptions(), facts);
  for (const MoveFacts& f : facts) {
    const CandidateIds ids = space.idsOf(f);
    if (f.point == pt("jj")) {
      ASSERT_GE(ids.ids[GROUP_DIAMOND], 0);
      EXPECT_EQ(space.name(ids.ids[GROUP_DIAMOND]), diamondName(6, hashes[4]));
      EXPECT_EQ(space.group(ids.ids[GROUP_DIAMOND]), GROUP_DIAMOND);
      ASSERT_GE(ids.ids[GROUP_LOCAL], 0);
      EXPECT_EQ(space.name(ids.ids[GROUP_LOCAL]), local3Name(localHash3(b, pt("jj"))));
      EXPECT_EQ(space.group(ids.ids[GROUP_LOCAL]), GROUP_LOCAL);
    }
    for (int g = 0; g < FIXED_GROUP_COUNT; ++g)
      if (f.value[g] >= 0) {
        EXPECT_EQ(ids.ids[g], space.fixedId(g, f.value[g]));
        EXPECT_EQ(space.name(ids.ids[g]).rfind(std::string(groupName(g)) + ":", 0), 0u);
      }
  }
  // Without its radius-3 hash kept, the candidate falls back to its radius-2 local code.
  const FeatureSpace noHash3 = FeatureSpace::fromCounts(counts, 2, 3, 2, 4);
  EXPECT_EQ(noHash3.idOf(local3Name(localHash3(b, pt("jj")))), -1);
  for (const MoveFacts& f : facts)
    if (f.point == pt("jj")) {
      const CandidateIds ids = noHash3.idsOf(f);
      ASSERT_GE(ids.ids[GROUP_LOCAL], 0);
      EXPECT_EQ(noHash3.name(ids.ids[GROUP_LOCAL]), localName(localCode(b, pt("jj"))));
    }
  // Ids are stable: the fixed ones the same in every space, the shapes ordered by code and hash.
  const FeatureSpace again = FeatureSpace::fromCounts(counts, 2, 3, 2, 2);
  ASSERT_EQ(again.size(), space.size());
  for (int id = 0; id < space.size(); ++id) EXPECT_EQ(again.name(id), space.name(id));
  EXPECT_EQ(FeatureSpace().idOf("distance-last:3"), space.idOf("distance-last:3"));
  // Names read back, malformed ones are refused.
  FeatureSpace read;
  for (int id = space.fixedCount(); id < space.size(); ++id) EXPECT_EQ(read.addByName(space.name(id)), id);
  for (const char* bad : {"shape3x3:12345", "shape3x3:12345g", "shape-diamond-r7:7000000000000000",
                          "shape-diamond-r4:5000000000000000", "shape-diamond-r4:40000000000000", "shape-local:12345",
                          "shape-local:000000000001", "shape-local:00000000000001g", "shape-local-r3:2000000000000000",
                          "shape-local-r3:300000000000000", "nonsense"})
    EXPECT_EQ(read.addByName(bad), -1) << bad;
}

}  // namespace
}  // namespace gowb::moves
