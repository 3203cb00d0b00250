// Filling and showing the sample table: "СУММИРУЕМ 9" from the sample files, "Read  dt0n" from the
// reduced files, the row listing with the column statistics, the row-count commands, the figures of
// "Вер. опред 10" and the histogram "qhust 15". Each command returns what the window shows.
#pragma once

#include <string>

#include "common/work_progress.h"
#include "tables/tables_state.h"

namespace gowb {

// The edits' setters: values are kept within the capacities (nCol 1 .. RAZMA, nra 0 .. NRAMAX).
void setColumnCount(TablesState& s, int nCol);  // Edit1 takes nCol − 1: call with its value + 1
void setRowCount(TablesState& s, int nra);
// What a change of Edit1 (RAZz, the value + 1) or Edit2 (nra) does: the value is stored within the
// capacities; when it had to be cut the view shows the value used in the edit and says so.
TablesView enterColumnCount(TablesState& s, long long nCol);
TablesView enterRowCount(TablesState& s, int nra);
// nra and nCol as the loops use them (the setters already keep them in range; this guards direct writes).
int rowsInUse(const TablesState& s);
int columnsInUse(const TablesState& s);

// The window's start state at every showing: Edit1, Edit2 (and the flags "is ZAP", "If RAND", the
// probability mode "Вер р - p+0.1"). The group "RAZ NRA " shows RAZMA, NRAMAX and NBRANC.
TablesView showTables(TablesState& s);

// "СУММИРУЕМ 9": nra := 0, then the per-file step for file numbers NtpNAC .. NtpCON − 1 of the
// sample files go_0/ go_0u/ go_1/ go_1u/ (records NNN0 .. NNN1 − 1 of each, winner's as class 1,
// loser's as class 0 unless halfOnly). Stops appending at NRAMAX and says so. With `progress` it
// counts the files read and stops at the next file when asked: the table is then partly built
// (run it on a copy).
TablesView assembleSampleTable(TablesState& s, WorkProgress* progress = nullptr);

// Tables of more rows than this are worked on off the window's thread, with progress and Cancel.
constexpr int LONG_WORK_ROWS = 100000;
// "СУММИРУЕМ 9" over more files than this is, too (about 4 ms a file).
constexpr int LONG_WORK_FILES = 100;
// The rows the saved table TR/data announces in its count file (0 when there is none): what "Re DT"
// and the held-out check will read.
int savedTableRows(const TablesState& s);
// The per-file step for file number n (hidden Button5).
TablesView appendSampleFiles(TablesState& s, int n);

// "Read  dt0n": appends the records of nCol − 1 bytes of g0/000.dat (class 1, count in g0u/000.dat)
// and g1/000.dat (class 0, count in g1u/000.dat).
TablesView appendReducedFiles(TablesState& s);

// "пок dt0n  3": lists rows 0 .. nra − 1 (ListBox1 asks listingLine for the lines it shows) and
// computes the column statistics; with nra 0 the list is cleared and the statistics stay.
TablesView listTable(TablesState& s);
// The column statistics (colOnes, colPercent, colPercentExact, colDeviation) of rows 0 .. nra − 1,
// columns 0 .. nCol − 1 of the table as it is now; all 0 for a table of no rows. The listing makes
// them, and so does the model, which chooses its second and third best columns by them.
void computeColumnStatistics(TablesState& s);
// Line r of the listing: r, three spaces, "1   " or "0  " for the class, the digits of columns
// NNac .. nCol − 1.
std::string listingLine(const DataTable& table, int r, int NNac, int nCol);
std::string listingLine(const TablesState& s, int r);  // with the table, nCol and NNac of now
// Line r of the last listing as it was made; empty past its lines or once the table has changed.
std::string listedLine(const TablesState& s, int r);
// Whether the table still holds what the last listing listed (also true when nothing is listed).
bool listingCurrent(const TablesState& s);
// Clears a listing whose table has changed since (by a command of another window).
TablesView dropStaleListing(TablesState& s);

// "nra = 0", "*2", "/2".
TablesView clearRows(TablesState& s);
TablesView doubleRows(TablesState& s);  // stops at NRAMAX and says so
TablesView halveRows(TablesState& s);

// "Вер. опред 10": per column NNac .. nCol − 1 the percentage, the exact percentage · 1000 and the
// count of ones, each taken as a 16-bit signed number (so 50 000 shows −15536).
TablesView columnFigures(const TablesState& s);
// "qhust 15": 35 bars, x = v, y = the number of bit columns whose colPercent is v (0 .. 34).
TablesView percentHistogram(const TablesState& s);

}  // namespace gowb
