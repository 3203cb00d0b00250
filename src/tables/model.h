// The statistical model and the decision tree. Counting: per class, the agreement of every pair of
// allowed columns over a set of rows (equal bits +1, different −1, column 0 taken as 1), computed on
// the column-major bit copy as rows − 2 · popcount(a XOR b); a plain row-by-row version is kept as
// the reference. Model: per column a score, lower meaning a column that behaves like the class.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/work_progress.h"
#include "tables/tables_state.h"

namespace gowb {

// Counting over the rows held by `work` (fillWorkTable) on the allowed columns (ascending, 0 first):
// rows1, rows0, agree1/agree0 of allowed pairs, the zero shares of allowed columns (zeroShare0 only
// when halfOnly is 0). Entries of other columns keep their values. The counts are the same for any
// number of workers.
void countAgreements(ModelState& m, const WorkTable& work, std::span<const int> allowed, bool halfOnly,
                     int workers = 1);
// The agreements of every pair of columns 0 .. n − 1 over the rows of one class of `work` (class1:
// those of class 1) into agree[a · n + b], as countAgreements counts them, without a ModelState.
void pairAgreementMatrix(const WorkTable& work, bool class1, int n, std::vector<std::int32_t>& agree,
                         int workers = 1);
// The same as countAgreements, row by row over `rows` of the table: the reference for tests.
void countAgreementsPlain(ModelState& m, const DataTable& table, std::span<const std::int32_t> rows,
                          std::span<const int> allowed, bool halfOnly);

// Model steps 1 to 7 on the allowed columns (K = nCol), then the searches: whole model (restricted
// false) best1, best2, best3 with colPercent > GGG3 for the second and third; restricted: best1 only.
// keepMatrices false leaves expected1/expected0/diff/absDiff as they are (same scores, less work).
// The scores are the same for any number of workers.
void computeScores(ModelState& m, std::span<const int> allowed, int nCol, bool corrOn, bool halfOnly,
                   bool restricted, const std::vector<std::int32_t>& colPercent, int GGG3,
                   bool keepMatrices = true, int workers = 1);

// Columns 0 .. n − 1.
std::vector<int> allColumns(int n);

// The scores of columns 0 .. nCol − 1 as the chart's bars.
std::vector<Bar> scoreBars(const ModelState& m, int nCol);
// `v` marked as a command stopped by Cancel.
TablesView& cancelledView(TablesView& v);

// "Расшифровать 22": the work copy of rows 0 .. nra − 1, the column statistics of those rows
// (computeColumnStatistics), counting, the whole model; writes
// RESUL/DT.dat when isZap; shows the scores and best1, then "Вер. опред 10". With `progress`
// it reports its four stages (work copy, class-1 counts, class-0 counts, scores) and stops when
// asked, before the model file is written: the state is then partly changed (run it on a copy).
TablesView computeModel(TablesState& s, WorkProgress* progress = nullptr);

// "Rashifr |2|": reads RESUL/DT.dat (nothing changes when it is missing or short), nCol := 723, the
// whole model without counting; shows best1 .. best3, the scores and "Вер. опред 10".
TablesView loadSavedModel(TablesState& s);

// The whole model again from the counts in s.model (steps 1 to 8, no counting); move suggestion
// calls it after changing agree1.
void recomputeWholeModel(TablesState& s);

// "RASHIFR DEREVO (6)": builds the decision tree of NLEV levels from rows 0 .. nra − 1. Refuses
// (nothing touched, status says why) when 2^(NLEV + 1) − 1 nodes exceed NBRANC. With `progress`
// it counts the rows gathered by the nodes (of NLEV · nra) with the level and the node in its note, and stops at
// the next node when asked: the tree is then partly built (run it on a copy).
TablesView buildDecisionTree(TablesState& s, WorkProgress* progress = nullptr);

// Whether a tree of `levels` levels fits NBRANC (its children included).
bool treeFits(int levels);

}  // namespace gowb
