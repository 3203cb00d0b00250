// The files of the tables and trees, relative to s.folder: the model RESUL/DT.dat, the saved table
// TR/data/nraRAZz.dat + TR/data/DT.dat (+ its check file TR/data/check.dat), the tree files
// TR/lNNN.dat, TR/NNN.dat (+ TR/cNNN.dat) and TR/NumTr.dat. Layouts are documented in
// table_files.cpp and docs/formats.md. Writers hold the lock of the folder (FolderLock) for the
// whole replace, write every file of a set before renaming any, and replace nothing when one
// cannot be written; readers check the whole set first and change nothing when a file is missing,
// unreadable, short, announces more than the capacities or does not match the set's check file.
// Folders are not created here.
#pragma once

#include <filesystem>
#include <string>

#include "common/work_progress.h"
#include "tables/tables_state.h"

namespace gowb {

constexpr long long MODEL_FILE_BYTES = 8 + 28LL * RAZMA + 8LL * RAZMA * RAZMA;  // 5 142 408
constexpr long long TREE_FILE_BYTES = 2LL * NBRANC + TREE_RESERVED_BYTES;       // 32 768

// Model file.
TablesView writeModelFile(const TablesState& s);
TablesView readModelFile(TablesState& s);  // model counts, shares and colPercent

// "Wr DT" / "Re DT".
TablesView saveTable(const TablesState& s);
// With `progress`, the rows read are counted in it, and Cancel stops the read with the table unchanged.
TablesView loadTable(TablesState& s, WorkProgress* progress = nullptr);
// The saved table of another folder: dataFolder/nraRAZz.dat + dataFolder/DT.dat (a TR/data folder),
// with messages naming those paths.
TablesView loadTableFrom(TablesState& s, const std::filesystem::path& dataFolder);

// "WR +1 18": TR/l + NumTr + .dat (NLEV), TR/ + NumTr + .dat (codes and reserved block), NumTr + 1,
// TR/NumTr.dat. When a tree file cannot be written NumTr stays and the status says so.
TablesView writeTreeFiles(TablesState& s);
// The number a tree written now takes without replacing one saved before: the number in
// TR/NumTr.dat (0 when it is missing or unreadable), moved on past every number whose tree files
// stand already. gowb-cli tree numbers its trees so.
std::int32_t nextUnusedTreeNumber(const TablesState& s);
// "RE Numtr 19": NLEV and the tree of number NumTr (NumTr unchanged).
TablesView readTreeFiles(TablesState& s);

// File names.
std::string treeLevelsName(int numTr);  // "TR/l" + three digits + ".dat"
std::string treeCodesName(int numTr);   // "TR/" + three digits + ".dat"
std::string treeCheckName(int numTr);   // "TR/c" + three digits + ".dat": the check file of the pair

}  // namespace gowb
