// The game-tree stream against the reader of whole files: a collection too long to be read whole,
// handed over in pieces of any size, gives the same games, damage and faults at the same offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/sgf_stream.h"

namespace gowb {
namespace {

// Runs the same text through readSgfGames and readSgfStream and compares what comes out. Both
// paths reduce each game to a line of text with describe and keep the error text as the fault, so
// a difference in order, offset, damage or fault shows up as a string difference. A second test
// gives SgfGameStream a small bound and checks what happens to a game or stray text that exceeds
// it.
struct Seen {
  std::vector<std::string> games;  // offset, moves, winner, players and damage of each game
  std::string fault;
};

// A winner of 0 means none and is written as "-", which keeps a NUL character out of the text.
std::string describe(const SgfGame& g) {
  return std::to_string(g.offset) + " " + std::to_string(g.moves) + " " + (g.winner ? g.winner : '-') + " " +
         g.blackPlayer + "/" + g.whitePlayer + " [" + g.damage + "] [" + g.problem + "]";
}

Seen whole(const std::string& text) {
  Seen s;
  SgfError error;
  if (!readSgfGames(text, [&](SgfGame&& g) { s.games.push_back(describe(g)); }, error)) s.fault = error.text();
  return s;
}

Seen streamed(const std::string& text, std::size_t piece) {
  Seen s;
  StringByteStream in(text, piece);
  SgfError error;
  if (!readSgfStream(in, [&](SgfGame&& g) { s.games.push_back(describe(g)); }, error)) s.fault = error.text();
  return s;
}

// Games of every kind the reader tells apart, repeated past the size read whole.
std::string longCollection(const std::string& tail) {
  // Includes an off-board move and stray nodes after a closed tree. Such text is charged to the
  // game before it, so the stream has to see what follows a game before handing it over.
  const std::string games[] = {
      "(;GM[1]SZ[19]PB[Kim]PW[Lee]RE[B+R];B[pd];W[dp](;B[pp])(;B[dd]))\n",
      "(;RE[W+2.5]C[a comment with \\] and ( and ) in it];B[aa];W[bb])\n",
      "(;RE[B+R];B[aa]) stray words between trees (;RE[W+R];W[cc])\r\n",
      "(B[pd];W[dp])",  // a tree whose ";" is lost
      "(;RE[B+R];B[zz]);B[aa]\n(;RE[B+R]PB[Jos\xC3\xA9];B[cc])\n",
  };
  std::string text = "From: a mail header\n\n";
  for (std::size_t k = 0; text.size() < STREAM_WHOLE_BYTES + (std::size_t{1} << 20); ++k) text += games[k % 5];
  return text + tail;
}

TEST(SgfStream, GivesTheGamesOfTheWholeFileReaderInPiecesOfAnySize) {
  const std::vector<std::string> tails = {"", "(;RE[B+R];B[aa];C[never closed", "(;RE[B+R];B[aa]) ;W[bb]",
                                          "(;RE[B+R] B[aa] x)"};
  for (const std::string& tail : tails) {
    const std::string text = longCollection(tail);
    const Seen expected = whole(text);
    // 4093 is prime, so the piece borders fall at shifting places inside the repeated games; the
    // first size sets no practical limit.
    for (std::size_t piece : {std::size_t(-1), std::size_t{4093}, std::size_t{65536}}) {
      SCOPED_TRACE("tail '" + tail + "', pieces of " + std::to_string(piece));
      const Seen got = streamed(text, piece);
      EXPECT_EQ(got.fault, expected.fault);
      ASSERT_EQ(got.games.size(), expected.games.size());
      EXPECT_EQ(got.games, expected.games);
    }
  }
}

TEST(SgfStream, AGameOverTheBoundIsRefusedByNameAndItsNeighboursKept) {
  const std::size_t bound = 1 << 16;
  struct Case {
    std::string text;
    std::vector<std::string> games;
    std::string fault;
  };
  const std::string big(bound + 10, 'x');
  // The first game is 16 bytes long, so the trouble starts at offset 16. An oversized tree that
  // closes becomes a damaged game and reading goes on. Oversized text between trees is a fault,
  // and the game before it is not handed over. An empty expected string marks a game whose text is
  // not compared.
  const std::vector<Case> cases = {
      {"(;RE[B+R];B[aa])(;C[" + big + "];B[bb])(;RE[W+R];W[cc])",
       {"0 1 B / [] []", "16 0 - / [offset 16: game tree of more than 65536 bytes, not read] []", ""}, ""},
      {"(;RE[B+R];B[aa])" + big + "(;RE[W+R];W[cc])", {}, "offset 16: more than 65536 bytes of text outside any game tree"},
      {"(;RE[B+R];B[aa])(;C[" + big, {"0 1 B / [] []"}, "offset 16: game tree not closed"},
  };
  for (const Case& c : cases) {
    StringByteStream in(c.text);
    SgfGameStream stream(in, bound);
    std::vector<std::string> games;
    SgfError error;
    SgfGame g;
    // 1 means a game was delivered, a negative value a fault; anything but 1 ends the loop.
    int r;
    while ((r = stream.next(g, error)) == 1) games.push_back(describe(g));
    EXPECT_EQ(r < 0 ? error.text() : "", c.fault);
    ASSERT_EQ(games.size(), c.games.size());
    for (std::size_t k = 0; k < c.games.size(); ++k)
      if (!c.games[k].empty()) EXPECT_EQ(games[k], c.games[k]);
  }
}

}  // namespace
}  // namespace gowb
