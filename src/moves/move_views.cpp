/*
 * Feeds the main window's board to the learned move model and turns the results into marks, table
 * rows and text. For marking, the move list is replayed into a board, checked against the stones
 * shown, and handed to the model, whose choices go back into the workbench. The feature list takes
 * a separate path: the model file is read, ordered by strength and flattened into rows, which can
 * then be written out as text. Failures come back as a false ok with the reason in status.
 */
#include "moves/move_views.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace gowb::moves {

namespace {

std::string pointName(int p) {
  // Column letter first, then row letter, both from 'a': x 3, y 15 gives "dp".
  return p == PASS_POINT ? "pass" : std::string{char('a' + xOf(p)), char('a' + yOf(p))};
}

std::string share(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// The game of the move list up to wb.movePosition, as a MoveGame with no setup.
MoveGame listedMoves(const BoardWorkbench& wb) {
  MoveGame g;
  // movePosition is the index of the last move played, hence the + 1: 4 takes five moves, and -1
  // takes none.
  addListedMoves(wb.moves.moveText, std::min(wb.movePosition + 1, wb.moves.moveCount), g);
  return g;
}

bool sameStones(const MoveBoard& b, const BoardWorkbench& wb) {
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y)
      if (b.colour(pointOf(x, y)) != wb.board.cells[x][y]) return false;
  return true;
}

}  // namespace

void boardPosition(const BoardWorkbench& wb, MoveBoard& b) {
  const MoveGame g = listedMoves(wb);
  b.clear();
  // An empty list counts as not replayed, so the stones are then placed as setup.
  bool replayed = !g.moves.empty();
  for (const auto& [colour, p] : g.moves) {
    if (!replayed) break;
    if (p == PASS_POINT) b.pass(colour);
    else replayed = b.play(p, colour);
  }
  // The clear below also drops the stones of a replay that stopped at a refused move.
  if (!replayed || !sameStones(b, wb)) {
    b.clear();
    for (int x = 0; x < BOARD_SIZE; ++x)
      for (int y = 0; y < BOARD_SIZE; ++y)
        if (wb.board.cells[x][y] != EMPTY) b.setup(pointOf(x, y), wb.board.cells[x][y]);
  }
  b.setToMove(wb.blackToMove == 1 ? BLACK : WHITE);
}

LearnedMarks markLearnedMoves(const std::filesystem::path& folder, BoardWorkbench& wb) {
  LearnedMarks r;
  MoveModelInUse m;
  std::string error;
  if (!loadMoveModel((folder / MOVE_MODEL_FILE).string(), m, error)) {
    r.status = error;
    return r;
  }
  auto b = std::make_unique<MoveBoard>();
  boardPosition(wb, *b);
  r.best = bestThreeMoves(m, *b);
  r.status = "learned moves:";
  // All three slots are written even when there are fewer choices, so no mark from an earlier call
  // remains.
  for (std::size_t k = 0; k < 3; ++k) {
    const bool has = k < r.best.size() && r.best[k].point != PASS_POINT;
    wb.markedPoints[k] = has ? Point{xOf(r.best[k].point), yOf(r.best[k].point)} : NO_POINT;
    if (k < r.best.size()) r.status += " " + pointName(r.best[k].point) + " " + share(r.best[k].probability);
  }
  r.ok = true;
  return r;
}

LearnedFeaturesView learnedFeaturesView(const std::filesystem::path& folder) {
  LearnedFeaturesView v;
  MoveModel m;
  if (!readMoveModel((folder / MOVE_MODEL_FILE).string(), m, v.status)) return v;
  const std::vector<int> order = featuresByStrength(m);
  for (std::size_t r = 0; r < order.size(); ++r) {
    const MoveModelFeature& f = m.features[std::size_t(order[r])];
    // Ranks run from 1 without gaps, so rank n sits at rows[n - 1]; the dialog's copy relies on
    // this.
    v.rows.push_back({int(r) + 1, f.name, f.strength, f.wins, f.candidates});
  }
  v.status = std::to_string(m.features.size()) + " features learned from games " + std::to_string(m.firstGame) +
             " .. " + std::to_string(m.endGame - 1) + " of " + m.source + " (" + std::to_string(m.positions) +
             " positions)";
  v.ok = true;
  return v;
}

std::string learnedFeaturesText(const std::vector<LearnedFeatureRow>& rows) {
  std::string out = "rank\tname\tstrength\tplayed\toffered\n";
  for (const LearnedFeatureRow& r : rows) {
    char strength[40];
    std::snprintf(strength, sizeof strength, "%.6g", r.strength);
    out += std::to_string(r.rank) + "\t" + r.name + "\t" + strength + "\t" + std::to_string(r.played) + "\t" +
           std::to_string(r.offered) + "\n";
  }
  return out;
}

}  // namespace gowb::moves
