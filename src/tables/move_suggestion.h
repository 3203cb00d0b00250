// Move suggestion: the candidate points of the turned WorkBoard are rated with the model of
// RESUL/DT.dat. A candidate's value is the model's best column score once its position (the
// WorkBoard with a stone of the side to move on the point) is added to the class-1 agreement
// counts; the three lowest values give the suggested moves, mapped back to the real board through
// the orientation flags of the last normalisation.
//
// Two ways to compute the values, with equal results to the last bit:
// - plain: for each candidate add its sample to agree1, compute the whole model, take the sample
//   out again (the reference);
// - fast: agree1 is never touched. Adding a sample x changes agree1[a][b] by s_a · s_b (s = ±1 for
//   x = 1/0), and the samples of two candidates differ from the bare WorkBoard's in at most two
//   columns each, so one pass over the matrix per column a serves every candidate: the terms of a
//   column score are shared up to the candidate's first own column, and each candidate's sum is
//   continued from the shared prefix in the same order as the plain sum. Columns are spread over
//   the cores; every sum is formed by one thread in a fixed order, so the result does not depend
//   on the number of threads.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/board_workbench.h"
#include "sampling/sampling_state.h"
#include "tables/tables_state.h"

namespace gowb {

// The column count of the sample model: the class and the 722 bytes of a PositionSample.
constexpr int SAMPLE_MODEL_COLUMNS = 723;

enum class RatingPath { Fast, Plain };

// What the rating leaves for the windows to show.
struct SuggestionView {
  std::optional<std::string> bits;                   // Form2 Edit1: nCol − 1 ("722")
  std::optional<std::vector<Bar>> bars;              // Form2 Series2: x = s, y = value − base (green)
  std::array<std::optional<std::string>, 3> chosen;  // Form2 Label56, Label57, Label58: candidate numbers
  std::optional<std::string> status;                 // Form2 StatusBar1: last candidate rated, or the failure
  bool ok = true;  // false: nothing was rated and nothing changed (status says why)

  double baseValue = 0;                 // best column score of the model read, before any candidate
  std::array<int, 3> choice{};          // the three candidate numbers
  std::array<Point, 3> points{};        // markedPoints as now set (real board)
  std::array<std::string, 6> pointTexts;  // Form1 "Pok 41": Label29, Label30, Label32, Label33, Label34, Label35
};

// "op xxV ttV (11)": reads RESUL/DT.dat (under t.folder), nCol := 723, the whole model and its base
// value, the value of every candidate (into t.candidateValue), the three choices and markedPoints.
// The WorkBoard and agree1 are left as found; the scores, matrices and best columns are those of the
// last candidate. A missing or short model file, a candidate count outside 0 .. 289 or a candidate
// point off the board changes nothing and gives ok false. `threads` 0: one per core (fast path).
SuggestionView rateCandidates(TablesState& t, Grid& workBoard, const CandidatePoints& candidates,
                              const OrientationFlags& flags, Point (&markedPoints)[3],
                              RatingPath path = RatingPath::Fast, int threads = 0);
// The same on the program's states: the sampling state's WorkBoard, candidates and flags, the
// board workbench's markedPoints.
SuggestionView rateCandidates(TablesState& t, SamplingState& s, BoardWorkbench& wb,
                              RatingPath path = RatingPath::Fast, int threads = 0);

// "Pok 41": i1, j1, i2, j2, i3, j3 for Label29, Label30, Label32, Label33, Label34, Label35.
std::array<std::string, 6> markedPointTexts(const Point (&markedPoints)[3]);

// The values alone, over the model as it stands (the whole model computed for the counts held).
// Both leave the model's scores, matrices and best columns as the last candidate's and agree1 as
// found; the plain one also puts back every WorkBoard point it changed. Candidates must lie on the
// board (see candidateListProblem).
std::vector<double> candidateValuesPlain(TablesState& t, Grid& workBoard, const CandidatePoints& candidates);
std::vector<double> candidateValuesFast(TablesState& t, const Grid& workBoard, const CandidatePoints& candidates,
                                        int threads = 0);
// The fast values without touching the model at all (model, scores and best columns stay as they
// are): what an evaluation over many positions uses, several threads reading one model at once.
std::vector<double> candidateValuesOf(const TablesState& t, const Grid& workBoard, const CandidatePoints& candidates,
                                      int threads = 0);

// Why the list cannot be rated (count outside 0 .. 289, a point off the board), or nothing.
// Entry 0 is checked even for an empty list: it is the fall-back choice.
std::optional<std::string> candidateListProblem(const CandidatePoints& candidates);

// The three choices: each the candidate from 1 on with the strictly smallest value below
// 2147483647.0 (ties keep the lower number), the second without the first, the third without both;
// candidate 0 when none qualifies.
std::array<int, 3> chooseCandidates(std::span<const double> values);

}  // namespace gowb
