// The workbench's files, relative to WorkbenchState::folder (little-endian, no headers):
//
//   XXX/Ntot.dat                 int32 Ntot (0 .. 65 536)
//   XXX/tRR.dat                  Ntot records of 18 bytes: ikTR int32, nomTR int32, iLev int16,
//                                velTR int32, Nrat int32
//   XXX/data/nraRAZz.dat + DT.dat    a table: nra int32, column count int32; then nra rows of
//   XXX/data/nraRAZz2.dat + DT2.dat  RAZMA bytes each (the layout of the tables' saved table)
//   XXX/data/nraRAZz3.dat + DT3.dat
//   XXX/DT0raw.dat               the saved-row buffer: one byte (the row's answer cell)
//   XXX/MaM.dat, XXX/MaMp.dat    int32 NM, int32 RAZz, then the matrix: one byte
//   XXX/MaMt.txt, XXX/MaMtp.txt  text: for the matrix rows 1 .. NM − 1 the entries of columns
//                                1 .. RAZz − 1 (the one entry [1][1] here), each "%2d", one line
//                                feed per row
//   TRR/lNNN.dat, TRR/NNN.dat, TRR/NumTr.dat   tree files in the layouts of the tables' TR/ folder
//
// Writers replace a file only once the new one is complete (temporary file, then rename) and
// report failure. Readers check the whole file first and refuse, with every value unchanged, a
// file that is missing, short, of the wrong length, or that announces more than the capacities
// or a negative count. Folders are not created.
#pragma once

#include "workbench/workbench.h"

namespace gowb {

// The three table slots of XXX/data/: "" (nraRAZz.dat, DT.dat), "2", "3".
enum class TableSlot { One, Two, Three };

// Writes rows 0 .. nra − 1 of `table` with its column count into a slot.
bool writeTableSlot(const WorkbenchState& ws, TableSlot slot, const DataTable& table, int nra, int cols);
// Reads a slot into `table` (rows 0 .. nra − 1) and sets nra and cols; false, all unchanged,
// when the slot is refused.
bool readTableSlot(const WorkbenchState& ws, TableSlot slot, DataTable& table, std::int32_t& nra,
                   std::int32_t& cols);

WorkbenchView saveTableCopy(const WorkbenchState& ws, const TablesState& ts);       // "W 13"
WorkbenchView loadTableCopy(WorkbenchState& ws, TablesState& ts);                   // "R 14"
WorkbenchView saveSecondTable(WorkbenchState& ws, const TablesState& ts);       // "54 w2"
WorkbenchView loadSecondTable(WorkbenchState& ws, TablesState& ts);             // "55 r2"
WorkbenchView saveTableAsSecond(const WorkbenchState& ws, const TablesState& ts);  // "n 90"
WorkbenchView loadTableFromSecond(WorkbenchState& ws, TablesState& ts);         // "n 91"
WorkbenchView saveTableThree(const WorkbenchState& ws, const TablesState& ts);  // "78 w3"
WorkbenchView loadTableThree(WorkbenchState& ws, TablesState& ts);              // "65 r3"

WorkbenchView writeRecords(const WorkbenchState& ws);  // "w tR 24"
// "r tR 77": reads Ntot and the records, rebuilds the links, shows the counts.
WorkbenchView readRecords(WorkbenchState& ws);

// MaM ("w m 80", "r m 81") or MaMp ("wp 86", "rp 87"); reading sets NM, RAZz and the entry.
WorkbenchView writeMatrix(const WorkbenchState& ws, const TablesState& ts, bool primed);
WorkbenchView readMatrix(WorkbenchState& ws, TablesState& ts, bool primed);
// "w83" (MaMt.txt) and "w 88" (MaMtp.txt).
WorkbenchView writeMatrixText(const WorkbenchState& ws, const TablesState& ts, bool primed);
std::string matrixText(std::uint8_t entry, int NM, int razz);

WorkbenchView writeSavedRow(const WorkbenchState& ws);  // XXX/DT0raw.dat
WorkbenchView readSavedRow(WorkbenchState& ws);

// Tree number `number` of TRR/ (NLEV and the node codes with the reserved block) into ts.tree.
WorkbenchView readStoredTree(const WorkbenchState& ws, TablesState& ts, int number);
// "test tr 20": every tree counted in TRR/NumTr.dat through "treein=tree+TT0" and "nah ttes 18",
// its answers appended as a column; stops at the first tree that cannot be read or when the
// table is full; then the listing.
WorkbenchView testStoredTrees(WorkbenchState& ws, TablesState& ts);
// "Show 19": tree treeNumber of TRR/ into the decision tree, drawn ("tree 2").
WorkbenchView showStoredTree(WorkbenchState& ws, TablesState& ts);

}  // namespace gowb
