// Mouse editing and the board commands: placement on both board sizes, deletion, the hover
// marker, passes, "Undo", "New" and the point tools.
#include "board/board_editing.h"

#include <gtest/gtest.h>

#include "support/board_picture.h"

namespace gowb {
namespace {

using test::picture;
using test::setPicture;

// Pixel position of the centre of point (x, y) on a board of `size`.
int px19(int v) { return 22 * v + 11; }
// Cells are 42 pixels wide here, so point 2 is centred at 105. The last point, 8, is at 357, and
// px9(9) = 399 is already off the board, which the hover test uses.
int px9(int v) { return 42 * v + 21; }

EditResult click19(BoardWorkbench& wb, int x, int y) {
  return pressOnBoard(wb, MouseButton::Left, px19(x), px19(y));
}

// Sets the deleting mark explicitly, because it decides what a left click on 9 x 9 means: with the
// mark on, a click removes a stone instead of placing one.
BoardWorkbench nineByNine(bool mouseDeleting = false) {
  BoardWorkbench wb;
  toggleBoard9(wb);
  wb.mouseDeletingChecked = mouseDeleting;
  return wb;
}

EditResult click9(BoardWorkbench& wb, int x, int y) {
  return pressOnBoard(wb, MouseButton::Left, px9(x), px9(y));
}

TEST(LeftClick19, FirstClickPlacesBlackAndRecordsIt) {
  BoardWorkbench wb;
  // The click is not at a centre: 100 / 22 gives 4 in whole numbers, so the point is (4, 4).
  // Letters count from "a" for 0, which makes it "ee"; (15, 3) below becomes "pd".
  const EditResult r = pressOnBoard(wb, MouseButton::Left, 100, 100);
  EXPECT_TRUE(r.placed);
  EXPECT_EQ(wb.board.cells[4][4], BLACK);
  ASSERT_TRUE(r.appendLine);
  EXPECT_EQ(*r.appendLine, "B[ee]");
  EXPECT_EQ(wb.blackToMove, 0);  // the indicator turns white
  EXPECT_EQ(wb.movePosition, 0);
  EXPECT_TRUE(r.redraw);
  EXPECT_TRUE(r.refreshRowLetters);
  EXPECT_FALSE(r.computerReply);
  // The colours were set before the flip: the machine colour is the side that moved, so the
  // captured colour books under the player colour.
  EXPECT_EQ(wb.board.machineColor, BLACK);
  EXPECT_EQ(wb.board.playerColor, WHITE);

  const EditResult w = click19(wb, 15, 3);
  EXPECT_EQ(*w.appendLine, "W[pd]");
  EXPECT_EQ(wb.movePosition, 1);
}

// A refused click must leave the stones, the turn and the move position as they were, whatever the
// reason. Pictures list rows from the top, so {".O", "O"} puts white stones on (1, 0) and (0, 1)
// and leaves Black no liberty in the corner.
TEST(LeftClick19, RefusedAndIgnoredClicksChangeNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int X, Y;
    Refusal refusal;
  };
  // 19 * 22 = 418 is the first pixel past the last column or row, so both off-board cases lie just
  // outside.
  const Case cases[] = {
      {"occupied", {"X"}, px19(0), px19(0), Refusal::Occupied},
      {"right of the board", {}, 19 * 22, 5, Refusal::OffBoard},
      {"below the board", {}, 5, 19 * 22 + 3, Refusal::OffBoard},
      {"suicide in the corner", {".O", "O"}, px19(0), px19(0), Refusal::Suicide},
      {"suicide inside own eye of the other colour", {".O.", "O.O", ".O."}, px19(1), px19(1), Refusal::Suicide},
  };
  for (const auto& c : cases) {
    BoardWorkbench wb;
    // Game mode is on so that the missing computer reply below comes from the refusal and not from
    // there being no game.
    wb.gameModeOn = 1;
    setPicture(wb.board, c.rows);
    const auto before = picture(wb.board, 19);
    const EditResult r = pressOnBoard(wb, MouseButton::Left, c.X, c.Y);
    EXPECT_EQ(r.refusal, c.refusal) << c.name;
    EXPECT_FALSE(r.placed) << c.name;
    EXPECT_FALSE(r.appendLine) << c.name;
    EXPECT_FALSE(r.redraw) << c.name;
    EXPECT_FALSE(r.computerReply) << c.name;  // a refused click does not make the computer move
    // The row letters are refreshed even though no board redraw is asked for.
    EXPECT_TRUE(r.refreshRowLetters) << c.name;
    EXPECT_EQ(picture(wb.board, 19), before) << c.name;
    EXPECT_EQ(wb.blackToMove, 1) << c.name;
    EXPECT_EQ(wb.movePosition, -1) << c.name;
  }
}

TEST(LeftClick19, CaptureRemovesGroupAndCountsForThePlayerColour) {
  BoardWorkbench wb;
  // The white stones on (1, 0) and (0, 1) have (0, 0) as their last liberty. The black stone there
  // has no free neighbour until both are taken off, so captures must be removed before suicide is
  // tested.
  setPicture(wb.board, {".OX", "OX.", "X.."});
  wb.gameModeOn = 1;
  const EditResult r = click19(wb, 0, 0);
  EXPECT_TRUE(r.placed);
  EXPECT_EQ(r.captured, 2);
  EXPECT_EQ(r.capturedColor, WHITE);
  EXPECT_EQ(wb.board.playerCaptured, 2);
  EXPECT_EQ(wb.board.playerKo, NO_POINT);  // two stones: no ko
  EXPECT_TRUE(r.computerReply);            // in a game the computer answers
  EXPECT_EQ(picture(wb.board, 3), (std::vector<std::string>{"X.X", ".X.", "X.."}));
}

// Black captures the white stone at (1, 1) by playing (2, 1); White retakes at (1, 1).
const std::vector<std::string> KO = {
    ".XO.",
    "XO.O",
    ".XO.",
    "....",
};

// Black's stone on (2, 1) is left with the single liberty it gained by the capture, (1, 1). That
// point becomes the ko point, and White may not play there at once.
TEST(Ko, RefusedOn19x19UntilAnotherMoveIsMade) {
  BoardWorkbench wb;
  setPicture(wb.board, KO);
  ASSERT_TRUE(click19(wb, 2, 1).placed);
  EXPECT_EQ(wb.board.playerKo, (Point{1, 1}));
  EXPECT_EQ(wb.board.playerCaptured, 1);

  // A refused retake keeps White to move, so the next click is again a white stone.
  const EditResult retake = click19(wb, 1, 1);
  EXPECT_EQ(retake.refusal, Refusal::Ko);
  EXPECT_EQ(picture(wb.board, 4), (std::vector<std::string>{".XO.", "X.XO", ".XO.", "...."}));
  EXPECT_EQ(wb.blackToMove, 0);

  // One move by each side brings the turn back to White, and by then the ko ban has ended.
  ASSERT_TRUE(click19(wb, 10, 10).placed);  // White elsewhere
  ASSERT_TRUE(click19(wb, 12, 12).placed);  // Black elsewhere
  const EditResult later = click19(wb, 1, 1);
  EXPECT_TRUE(later.placed);
  EXPECT_EQ(later.captured, 1);
  // White's retake takes the black stone on (2, 1), which restores the starting picture exactly.
  EXPECT_EQ(picture(wb.board, 4), KO);
}

TEST(Ko, AcceptedOn9x9BecauseCapturesBookUnderTheMachineColour) {
  BoardWorkbench wb = nineByNine();
  setPicture(wb.board, KO);
  ASSERT_TRUE(click9(wb, 2, 1).placed);
  // The same capture as on 19 x 19, but the ko point and the count land in the machine fields.
  // playerKo stays NO_POINT, and White's immediate retake goes through.
  EXPECT_EQ(wb.board.machineKo, (Point{1, 1}));
  EXPECT_EQ(wb.board.machineCaptured, 1);
  EXPECT_EQ(wb.board.playerKo, NO_POINT);

  const EditResult retake = click9(wb, 1, 1);
  EXPECT_TRUE(retake.placed);
  EXPECT_EQ(*retake.appendLine, "W[bb]");
  EXPECT_EQ(picture(wb.board, 4), KO);
  // A 9 x 9 click also notes its point in last9Point, and with recording on it asks for a frame.
  EXPECT_EQ(wb.last9Point, (Point{1, 1}));
  EXPECT_TRUE(retake.recordFrame);
  EXPECT_FALSE(retake.computerReply);
}

TEST(LeftClick9, SuicideIsStillRefusedAndOnlyTheCornerIsRestored) {
  BoardWorkbench wb = nineByNine();
  setPicture(wb.board, {".O", "O"});
  wb.board.cells[15][15] = BLACK;
  // The backup is made to differ from the board on purpose. A restore of the full 19 x 19 array
  // would turn (15, 15) white, while one limited to the 9 x 9 corner leaves it black.
  wb.board.boardBackup[15][15] = WHITE;  // outside the corner: must not be restored
  const EditResult r = click9(wb, 0, 0);
  EXPECT_EQ(r.refusal, Refusal::Suicide);
  EXPECT_EQ(wb.board.cells[0][0], EMPTY);
  EXPECT_EQ(wb.board.cells[15][15], BLACK);
  // The last point follows the click even when the stone is refused.
  EXPECT_EQ(wb.last9Point, (Point{0, 0}));
  EXPECT_TRUE(r.recordFrame);  // the recording step runs whatever happened

  wb.recordChecked = false;
  // With the recording mark off no frame is asked for. x = 383 lies past the ninth column, which
  // ends at 377.
  EXPECT_FALSE(pressOnBoard(wb, MouseButton::Left, 9 * 42 + 5, 10).recordFrame);
}

TEST(LeftClick9, MouseDeletingRemovesWithoutTurnOrRecord) {
  BoardWorkbench wb = nineByNine(/*mouseDeleting=*/true);
  // One kernel value is set, linking the stone's point (3, 2) with the field point (0, 0), so the
  // field update caused by the deletion can be read at a single place.
  wb.field.k9(3, 2, 0, 0) = 1.5;
  setPicture(wb.board, {"", "", "...O"});
  const EditResult r = click9(wb, 3, 2);
  EXPECT_EQ(wb.board.cells[3][2], EMPTY);
  EXPECT_EQ(wb.blackToMove, 1);
  EXPECT_FALSE(r.appendLine);
  EXPECT_TRUE(r.redraw);
  // The position moves from -1 to 0 although no move line is written and the turn stays.
  EXPECT_EQ(wb.movePosition, 0);
  EXPECT_DOUBLE_EQ(wb.field.influence[0][0], -1.5);  // Black to move: the kernel is subtracted
  EXPECT_EQ(wb.last9Point, (Point{3, 2}));
  EXPECT_FALSE(r.recordFrame);

  const EditResult empty = click9(wb, 5, 5);  // an empty point: only the last point moves
  EXPECT_FALSE(empty.redraw);
  EXPECT_EQ(wb.movePosition, 0);
  EXPECT_EQ(wb.last9Point, (Point{5, 5}));
}

TEST(LeftClick9, SlantedGridPlacesWithoutTheLegalityTest) {
  BoardWorkbench wb = nineByNine(/*mouseDeleting=*/true);  // the slanted view wins over deleting
  wb.view3DPlus = true;
  setPicture(wb.board, {".O", "O"});
  // Point (i, j) sits at (skew * j + trunc(17.5 + 35 i), 15 + 30 j + 100).
  EditResult r = pressOnBoard(wb, MouseButton::Left, 17, 115);
  EXPECT_TRUE(r.placed);  // suicide, yet placed: no test in this view
  EXPECT_EQ(*r.appendLine, "B[aa]");
  EXPECT_EQ(r.captured, 0);
  EXPECT_EQ(wb.board.cells[0][0], BLACK);
  EXPECT_FALSE(r.recordFrame);
  // The skew is 7: x = 7 * 2 + trunc(17.5 + 70) = 14 + 87 = 101 and y = 15 + 60 + 100 = 175.
  r = pressOnBoard(wb, MouseButton::Left, 7 * 2 + 87, 175);  // (2, 2)
  EXPECT_EQ(wb.board.cells[2][2], WHITE);
  EXPECT_EQ(wb.last9Point, (Point{2, 2}));
  // The point (2, 2) of the last click remains current, and it now holds a stone, so the far click
  // is refused as occupied and the position stays at 1.
  r = pressOnBoard(wb, MouseButton::Left, 400, 20);  // no centre near: the current point again
  EXPECT_EQ(r.refusal, Refusal::Occupied);
  EXPECT_EQ(wb.movePosition, 1);
}

TEST(RightClick, RemovesA19x19StoneWithoutTurnOrMoveListChange) {
  BoardWorkbench wb;
  // This click leaves White to move and the position at 0. Both must be unchanged after the right
  // click takes the stone away.
  click19(wb, 3, 3);
  // The chart shows the field along the clicked row, with the column as its index: influence[7][3]
  // must come back as chartRow[7] for a click in row 3.
  wb.field.influence[7][3] = 2.0;
  const EditResult r = pressOnBoard(wb, MouseButton::Right, px19(3), px19(3));
  EXPECT_EQ(wb.board.cells[3][3], EMPTY);
  EXPECT_EQ(wb.blackToMove, 0);
  EXPECT_EQ(wb.movePosition, 0);
  EXPECT_FALSE(r.appendLine);
  EXPECT_TRUE(r.redraw);
  ASSERT_EQ(r.chartRow.size(), 19u);
  EXPECT_DOUBLE_EQ(r.chartRow[7], 2.0);
  EXPECT_EQ(r.greenLineY, px19(3));

  // Off the board there is nothing to remove and no row to chart, so the green line is left unset.
  const EditResult off = pressOnBoard(wb, MouseButton::Right, 600, 10);
  EXPECT_FALSE(off.redraw);
  EXPECT_FALSE(off.greenLineY);

  BoardWorkbench nine = nineByNine();
  nine.board.cells[1][1] = BLACK;
  const EditResult r9 = pressOnBoard(nine, MouseButton::Right, px9(1), px9(1));
  EXPECT_EQ(nine.board.cells[1][1], BLACK);  // the 9 x 9 right click removes nothing
  EXPECT_EQ(r9.chartRow.size(), 9u);
  EXPECT_FALSE(r9.clearColumnChart);
}

TEST(HoverMarker, FollowsTheMouseAndSkipsRefusedPoints) {
  BoardWorkbench wb;
  setPicture(wb.board, {".O", "O"});  // (0, 0) is suicide for Black
  struct Step {
    int X, Y;
    std::vector<Point> markers;
  };
  // The steps share one workbench and depend on their order, since each starts from the point and
  // marker the step before left. A moving step lists the old point first and the new one second.
  const Step steps[] = {
      {px19(4), px19(4), {{4, 4}}},          // entering the board: draw at the current point
      {px19(4) + 3, px19(4), {}},            // same point: nothing
      {px19(5), px19(4), {{4, 4}, {5, 4}}},  // moving: erase the old, draw the new
      {px19(1), px19(1), {{5, 4}, {1, 1}}},
      {px19(0), px19(0), {}},                // suicide point: the marker stays where it was
      {500, 10, {{0, 0}}},                   // leaving: draw at the previous point
  };
  for (const auto& s : steps) {
    const EditResult r = hoverOverBoard(wb, s.X, s.Y);
    EXPECT_EQ(r.markers, s.markers) << s.X << "," << s.Y;
    // Half the width of a 22 pixel cell; on 9 x 9 it is 21.
    EXPECT_EQ(r.markerH, 11);
  }
  // Hovering tests whether a stone could be placed, but no trial stone may stay on the board.
  EXPECT_EQ(wb.board.cells[0][0], EMPTY);
  EXPECT_EQ(wb.board.machineColor, BLACK);  // colours left as setEngineColors sets them
  // The previous point is kept even when it lies outside the board: 500 / 22 gives column 22.
  EXPECT_EQ(wb.previousPoint, (Point{500 / 22, 0}));
}

TEST(HoverMarker, NineByNineUsesItsOwnGrid) {
  BoardWorkbench wb = nineByNine();
  EXPECT_EQ(hoverOverBoard(wb, px9(2), px9(3)).markers, (std::vector<Point>{{2, 3}}));
  const EditResult off = hoverOverBoard(wb, px9(9), px9(3));
  // Leaving the board gives back the point last hovered over, as on 19 x 19.
  EXPECT_EQ(off.markers, (std::vector<Point>{{2, 3}}));
  EXPECT_EQ(off.markerH, 21);
  const Rect m = markerRect(9, Point{2, 3});
  // The marker reaches 20 pixels from the centre: for (2, 3), centred at (105, 147), the left edge
  // is 85 and the bottom edge 167.
  EXPECT_EQ(m.left, 42 * 2 + 1);
  EXPECT_EQ(m.bottom, 42 * 3 + 21 + 20);
}

// The two marks work as a pair: unchecking one size checks the other, so the board always has a
// size. The sequence goes 9, 19, 9, 19 and covers both commands in both directions.
TEST(BoardSize, ExactlyOneSizeIsCheckedAfterEveryCommand) {
  BoardWorkbench wb;
  EditResult r = toggleBoard9(wb);
  EXPECT_TRUE(wb.board9Checked);
  EXPECT_FALSE(wb.board19Checked);
  // The letters belong to the 19 x 19 view: switching to 9 x 9 hides them, and switching back
  // shows them again.
  EXPECT_EQ(r.showRowLetters, false);
  EXPECT_TRUE(r.clearBoardArea);
  r = toggleBoard9(wb);  // unchecking 9 x 9 checks 19 x 19
  EXPECT_TRUE(wb.board19Checked);
  EXPECT_FALSE(wb.board9Checked);
  EXPECT_EQ(r.showColumnLetters, true);
  r = toggleBoard19(wb);  // unchecking 19 x 19 checks 9 x 9
  EXPECT_TRUE(wb.board9Checked);
  EXPECT_FALSE(wb.board19Checked);
  r = toggleBoard19(wb);
  EXPECT_TRUE(wb.board19Checked);
  EXPECT_FALSE(wb.board9Checked);
  EXPECT_TRUE(r.refreshRowLetters);
}

TEST(Commands, NewAndZeroNew) {
  BoardWorkbench wb;
  click19(wb, 1, 1);
  wb.field.influence[2][2] = 5.0;
  // An arbitrary count that newBoard() must keep, so a reset of the count can be told from a reset
  // of its label.
  wb.moves.moveCount = 7;
  EditResult r = newBoard(wb);
  EXPECT_EQ(wb.board.cells[1][1], EMPTY);
  EXPECT_EQ(wb.blackToMove, 1);
  EXPECT_EQ(wb.movePosition, -1);
  EXPECT_DOUBLE_EQ(wb.field.influence[2][2], 0.0);
  EXPECT_EQ(wb.moves.moveCount, 7);  // only the label shows 0
  EXPECT_EQ(r.moveCountText, "0");
  EXPECT_EQ(r.gameInfoText, "+");
  EXPECT_EQ(r.movePositionText, "-1");
  EXPECT_TRUE(r.clearMoveList);

  // Black's click hands the turn to White, so a replay reset that gave the turn back to Black, as
  // newBoard() does, would be noticed below.
  click19(wb, 1, 1);
  r = emptyBoardForReplay(wb);
  EXPECT_EQ(wb.board.cells[1][1], EMPTY);
  EXPECT_EQ(wb.blackToMove, 0);  // the turn stays
  EXPECT_EQ(wb.movePosition, -1);
  EXPECT_FALSE(r.redraw);
}

TEST(Commands, UndoAfterA9x9PlacementPassesAndGivesTheTurnBack) {
  BoardWorkbench wb = nineByNine();
  // With one kernel value linking the point to itself, the black stone adds 2.0 to the field at
  // (4, 4), and the undo must bring it back to 0.
  wb.field.k9(4, 4, 4, 4) = 2.0;
  click9(wb, 4, 4);
  EXPECT_DOUBLE_EQ(wb.field.influence[4][4], 2.0);
  ASSERT_EQ(wb.blackToMove, 0);
  const EditResult r = undoLast9x9Stone(wb);
  EXPECT_EQ(wb.board.cells[4][4], EMPTY);
  EXPECT_DOUBLE_EQ(wb.field.influence[4][4], 0.0);
  // The undo takes the turn back by way of a pass: White was to move, so "W PASS" enters row 0,
  // the count becomes 1 and Black is to move again.
  EXPECT_EQ(moveTableEntry(wb.moves, 0), "W PASS");
  EXPECT_EQ(wb.moves.moveCount, 1);
  EXPECT_EQ(wb.blackToMove, 1);
  EXPECT_TRUE(r.redraw);

  passTurn(wb);
  EXPECT_EQ(moveTableEntry(wb.moves, 1), "B PASS");
}

// In a game this button hands the turn over and asks for the computer's move, but writes no pass
// into the move table, so the count stays 0.
TEST(Commands, PassButtonInAGameAsksTheComputer) {
  BoardWorkbench wb;
  wb.gameModeOn = 1;
  const EditResult r = passOrAskComputer(wb);
  EXPECT_TRUE(r.computerReply);
  EXPECT_EQ(wb.blackToMove, 0);
  EXPECT_EQ(wb.moves.moveCount, 0);
  // White is the side now to move, and it becomes the machine colour. After a placed stone the
  // machine colour is the side that has just moved.
  EXPECT_EQ(wb.board.machineColor, WHITE);
}

TEST(Commands, PassesBeyondTheTableAreCountedButNotStored) {
  BoardWorkbench wb;
  // One row is free. The first pass fills it and the second is counted only, so the count can end
  // above the table size, and code that reads the table must not take it as the number of stored
  // rows.
  wb.moves.moveCount = MOVE_TABLE_ROWS - 1;
  passTurn(wb);
  passTurn(wb);
  EXPECT_EQ(moveTableEntry(wb.moves, MOVE_TABLE_ROWS - 1), "B PASS");
  EXPECT_EQ(wb.moves.moveCount, MOVE_TABLE_ROWS + 1);
}

// The flags are listed in the order flipI, flipJ, swap. A flip mirrors a coordinate as 18 - v, so
// 2 becomes 16 and 5 becomes 13. With all three set, (2, 5) is swapped to (5, 2), then becomes (5,
// 16) and finally (13, 16).
TEST(PointTools, OrientationAndSingleStone) {
  struct Case {
    OrientationFlags flags;
    int x, y, ex, ey;
  };
  const Case cases[] = {
      {{0, 0, 1}, 2, 5, 5, 2},
      {{0, 0, 0}, 2, 5, 2, 5},
      {{1, 0, 0}, 2, 5, 16, 5},
      {{0, 1, 0}, 2, 5, 2, 13},
      {{1, 1, 1}, 2, 5, 13, 16},  // swap first, then flipJ, then flipI
  };
  for (const auto& c : cases) {
    BoardWorkbench wb;
    // A stone elsewhere shows that the tool empties the board before it places its own stone.
    wb.board.cells[0][0] = WHITE;
    wb.toolX = c.x;
    wb.toolY = c.y;
    const EditResult r = placeOrientedToolStone(wb, c.flags);
    // The turned coordinates are written back into toolX and toolY, so a further call starts from
    // them and not from the values first entered.
    EXPECT_EQ(wb.toolX, c.ex);
    EXPECT_EQ(wb.toolY, c.ey);
    EXPECT_EQ(r.toolValueTexts[0], std::to_string(c.ex));
    EXPECT_EQ(r.toolValueTexts[1], std::to_string(c.ey));
    EXPECT_EQ(wb.board.cells[c.ex][c.ey], BLACK);
    EXPECT_EQ(wb.board.cells[0][0], EMPTY);
  }

  BoardWorkbench wb;
  wb.board.cells[3][3] = BLACK;
  // 19 is the first column past the board. The row is the smallest int, written as a difference
  // because 2147483648 does not fit into an int.
  wb.toolX = 19;
  wb.toolY = -2147483647 - 1;
  placeToolStone(wb);
  EXPECT_EQ(picture(wb.board, 19), picture(GoBoard{}, 19));  // cleared, nothing placed
  placeOrientedToolStone(wb, {1, 1, 0});                              // no overflow on extreme values
  EXPECT_EQ(picture(wb.board, 19), picture(GoBoard{}, 19));
  // Compared with the values now in the workbench, so the test does not fix what the flips make of
  // such extreme input.
  EXPECT_EQ(showToolValues(wb).toolValueTexts[0], std::to_string(wb.toolX));
}

}  // namespace
}  // namespace gowb
