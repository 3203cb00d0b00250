// Golden texts: one seeded self-play game and the board that `play` prints for it. Any change of
// behaviour in the engine, the board rules or the readers shows up here as a changed text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/cli_run.h"

namespace gowb::cli {
namespace {

// Plays one game from a fixed seed and compares its SGF text, then has play print the final board
// of the recorded text. The board is made from SEED7_GAME and not from the fresh output, so a
// change in move choice alone fails only the first comparison.
const char* const SEED7_GAME =
    "(;GM[1]FF[4]SZ[19]KM[6.5]RE[W+7.5];B[de];W[dc];B[pe];W[pc];B[dp];W[gq];B[cp];W[op];B[qp];W"
    "[dj];B[pj];W[jd];B[dl];W[hd];B[ld];W[kp];B[qn];W[hk];B[hf];W[hi];B[dg];W[cr];B[hm];W[fm];B"
    "[fl];W[cn];B[em];W[cl];B[cm];W[bm];B[dm];W[ck];B[gl];W[lj];B[fn];W[lh];B[gm];W[pg];B[iq];W"
    "[ip];B[ek];W[hp];B[fg];W[jq];B[fc];W[ir];B[lf];W[hq];B[ln];W[fd];B[ll];W[ed];B[pl];W[gc];B"
    "[mq];W[fb];B[oq];W[ec];B[np];W[ge];B[pq];W[jl];B[oo];W[jh];B[pp];W[jo];B[jm];W[bg];B[il];W"
    "[ik];B[im];W[bc];B[km];W[kb];B[jk];W[jj];B[kl];W[kk];B[mm];W[jl];B[ni];W[ki];B[jk];W[mi];B"
    "[ne];W[jl];B[nr];W[nh];B[jk];W[nj];B[oi];W[jl];B[og];W[oh];B[jk];W[of];B[nf];W[jl];B[ng];W"
    "[mg];B[jk];W[ii];B[pf];W[jl];B[oe];W[hj];B[jk];W[kg];B[ph];W[jl];B[mh];W[nh];B[jk];W[qg];B"
    "[lg];W[jl];B[nk];W[mk];B[jk];W[rc])"
    "\n";

// X is Black and O is White; a move's first letter is the column and its second the row from the
// top, so B[de] is the X at column 3, row 4, counted from 0. The last line counts stones lost: of
// 60 moves each, 50 X and 47 O remain, hence 10 and 13.
const char* const SEED7_BOARD =
    "...................\n"
    ".....O....O........\n"
    ".O.OO.O........O.O.\n"
    "....OO.O.O.X.......\n"
    "...X..O......XXX...\n"
    ".......X...X.X.X...\n"
    ".O.X.X....OXOXXOO..\n"
    ".........O.O.O.X...\n"
    ".......OO.O.OXX....\n"
    "...O...O.O.O.O.X...\n"
    "..O.X..OOXO.OX.....\n"
    "..OX.XX.X.XX...X...\n"
    ".OXXX.XXXXX.X......\n"
    "..O..X.....X....X..\n"
    ".........O....X....\n"
    "..XX...OO.O..X.XX..\n"
    "......OO.O..X.XX...\n"
    "..O.....O....X.....\n"
    "...................\n"
    "captured: black 10 white 13\n";

TEST(GoldenText, SeededSelfPlayGameAndItsFinalBoard) {
  const test::CliResult game = test::runCli({"selfplay", "--seed", "7", "--max-moves", "120"});
  ASSERT_EQ(game.status, 0) << game.err;
  EXPECT_EQ(game.out, SEED7_GAME);

  // The process id keeps test runs at the same time off each other's file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("gowb_golden_" + std::to_string(::getpid()) + ".sgf");
  {
    // The stream's scope ends before play runs, so the text is flushed and closed by then.
    std::ofstream f(path, std::ios::binary);
    f << SEED7_GAME;
  }
  const test::CliResult board = test::runCli({"play", "--compact", path.string()});
  std::filesystem::remove(path);
  EXPECT_EQ(board.status, 0) << board.err;
  EXPECT_EQ(board.out, SEED7_BOARD);
}

}  // namespace
}  // namespace gowb::cli
