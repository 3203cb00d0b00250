// The state of the tables and trees: the sample table and its settings, the generator tree and
// bit probabilities, the statistical model, the decision tree and the tree-file number. One instance
// for the running program; tests build their own. The second window's widgets only mirror it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tables/data_table.h"

namespace gowb {

// Node codes shared by the generator tree and the decision tree.
constexpr std::int16_t LEAF_CLASS1 = 10000;
constexpr std::int16_t LEAF_CLASS0 = -10000;
constexpr std::int16_t OPEN_NODE = 11111;
constexpr std::uint8_t PATH_FREE = 2;

// Whole-table column statistics, computed by the listing (listTable).
struct ColumnStatistics {
  std::vector<std::int32_t> colOnes = std::vector<std::int32_t>(RAZMA);
  std::vector<std::int32_t> colPercent = std::vector<std::int32_t>(RAZMA);  // also stored in the model file
  std::vector<double> colPercentExact = std::vector<double>(RAZMA);
  std::vector<std::int32_t> colDeviation = std::vector<std::int32_t>(RAZMA);
};

// The pairwise-agreement model. Matrices are RAZMA × RAZMA, row-major ([a][b] at a·RAZMA + b).
struct ModelState {
  std::int32_t rows1 = 0, rows0 = 0;
  std::vector<std::int32_t> agree1 = std::vector<std::int32_t>(RAZMA * RAZMA);
  std::vector<std::int32_t> agree0 = std::vector<std::int32_t>(RAZMA * RAZMA);
  std::vector<double> zeroShare1 = std::vector<double>(RAZMA);
  std::vector<double> zeroShare0 = std::vector<double>(RAZMA);
  std::vector<double> zeroShareAll = std::vector<double>(RAZMA);
  std::vector<double> expected1 = std::vector<double>(RAZMA * RAZMA);
  std::vector<double> expected0 = std::vector<double>(RAZMA * RAZMA);
  std::vector<double> diff = std::vector<double>(RAZMA * RAZMA);
  std::vector<double> absDiff = std::vector<double>(RAZMA * RAZMA);
  std::vector<double> columnScore = std::vector<double>(RAZMA);
  std::int32_t best1 = 0, best2 = 0, best3 = 0;

  static std::size_t at(int a, int b) { return std::size_t(a) * RAZMA + std::size_t(b); }
};

// The decision tree in heap order: children of n are 2n + 1 (bit 0) and 2n + 2 (bit 1).
struct DecisionTree {
  std::vector<std::int16_t> nodeCode = std::vector<std::int16_t>(NBRANC);
  std::vector<std::uint8_t> nodePath = std::vector<std::uint8_t>(std::size_t(NBRANC) * RAZMA);  // [node][column]
  std::vector<std::int32_t> nodeRows = std::vector<std::int32_t>(NBRANC);
  std::array<std::uint8_t, TREE_RESERVED_BYTES> reserved{};  // the tree file's reserved block, kept as read
  std::int32_t levels = 6;  // the levels the tree was built with or read with (NLEV then)

  std::uint8_t* path(int node) { return nodePath.data() + std::size_t(node) * RAZMA; }
  const std::uint8_t* path(int node) const { return nodePath.data() + std::size_t(node) * RAZMA; }
};

// The probability modes of "Занесение случайных", in the order of its items.
enum class ProbabilityMode : int {
  None = -1,     // no item selected: the probabilities are left as they are
  Half = 0,      // "Вер. = 0.5"
  Wide = 1,      // "Вер р - 1-р": m ≤ x ≤ 1 − m
  Low = 2,       // "Вер р - p+0.1": m ≤ x ≤ m + 0.1
  High = 3,      // "Вер 1-p-0.1 - 1-р": 1 − m − 0.1 ≤ x ≤ 1 − m
};

enum class FixedTree { A, B, C };

struct Bar {
  double x = 0, y = 0;
  bool operator==(const Bar&) const = default;
};

// What a command shows. A field that is set replaces what its place shows; an unset field leaves it.
struct TablesView {
  std::optional<std::string> bits;           // Edit1: nCol − 1
  std::optional<std::string> rows;           // Edit2: nra
  std::optional<std::string> probabilities;  // Edit4: "Пок пр вер 13"
  std::optional<std::string> ppor;           // Edit5
  std::optional<std::string> percents;       // Edit3: colPercent per column
  std::optional<std::string> exactPermille;  // Edit10: colPercentExact · 1000
  std::optional<std::string> ones;           // Edit11: colOnes
  std::optional<int> listedRows;             // ListBox1: lines now listed (0: cleared)
  std::optional<std::vector<Bar>> bars;      // Series2: cleared and refilled with these green bars
  std::array<std::optional<std::string>, 3> winnerCounts;  // Label22, Label24, Label26 (files 0, 1, 2)
  std::array<std::optional<std::string>, 3> loserCounts;   // Label23, Label25, Label27
  std::optional<std::string> ggg3;                          // Label44
  std::optional<std::string> ggg3Setting;                   // Edit6: GGG3, when the command changed it
  std::optional<std::string> levelsSetting;                 // Edit8: NLEV, when the command changed it
  std::array<std::optional<std::string>, 3> bestColumn;   // Label28, Label49, Label52
  std::array<std::optional<std::string>, 3> bestPercent;  // Label32, Label50, Label53
  std::array<std::optional<std::string>, 3> bestScore;    // Label48, Label51, Label54
  bool treeMarks = false;                             // Label75 .. Label87 show "x"
  std::optional<std::string> statisticalChoice;       // Label8: "aaa"
  std::optional<std::string> nodesProcessed;          // Label9
  std::array<std::optional<std::string>, 6> pathDigits;  // Label14, Label16, Label38 (node 0, columns
                                                          // 1..3), Label39, Label40, Label41 (node 1)
  std::optional<std::string> treeNumber;              // Label89: NumTr
  std::optional<std::string> status;                  // StatusBar1
  std::vector<std::string> problems;  // every file the command could not read (status shows the first)
  bool ok = true;  // false: the command refused or a file could not be read or written (status says why)
};

struct TablesState;
// The threads s.workers asks for (at least 1).
int workersOf(const TablesState& s);

// Puts what `later` sets over `view` (the later command's texts win; ok is and-ed).
void mergeView(TablesView& view, const TablesView& later);

struct TablesState {
  // Table settings (the numeric edits store into these on every change).
  std::int32_t nCol = 17;    // Edit1 shows and takes nCol − 1
  std::int32_t nra = 2048;   // Edit2
  std::int32_t NNac = 1;     // Edit12: first bit column of the listing
  std::int32_t NtpNAC = 0;   // Edit13: first sample file number
  std::int32_t NtpCON = 1;   // Edit9: end (exclusive) of the file numbers
  std::int32_t NNN0 = 10;    // Edit7: first record index taken per file
  std::int32_t NNN1 = 60;    // Edit14: end (exclusive) of the record indices
  std::int32_t halfOnly = 0;  // "Есть 1/2": 1 reads class 1 only and leaves class 0 out of the model
  std::int32_t corrOn = 1;    // "Есть "корр."": 1 subtracts the expected agreement
  std::int32_t GGG3 = 1;      // Edit6
  std::int32_t NLEV = 6;      // Edit8 (and the workbench's Edit70): the levels the next tree build grows
  std::int16_t ppor = 20;     // Edit5 / UpDown3: margin in percent of the probability modes
  ProbabilityMode probabilityMode = ProbabilityMode::Low;
  bool isZap = true;          // "is ZAP": "Расшифровать 22" writes the model file
  bool ifRand = true;         // "If RAND": a flag nothing reads
  std::int32_t watchNode = 13;
  std::array<std::int32_t, 10> watchRecord{};
  std::int32_t NumTr = 0;     // number of the next tree files
  // Threads of the counting, the tree, the table's assembly and the held-out checks; 0: one a core
  // this process may use (usableCores). Every result is the same whatever the number.
  int workers = 0;

  DataTable table;
  ColumnStatistics stats;
  // The last listing, which ListBox1 shows: its lines are formed on demand (listedLine) from the
  // table as it was then, with nCol and NNac as they were then.
  int listedRows = 0;
  int listedCols = 1;
  int listedFirst = 1;
  std::uint64_t listedTable = 0;  // the table's stamp at the listing

  std::vector<std::int16_t> generator = std::vector<std::int16_t>(NBRANC);  // GeneratorTree
  std::vector<std::int16_t> probZero = std::vector<std::int16_t>(RAZMA);     // draw > probZero gives 1
  std::vector<double> probZeroExact = std::vector<double>(RAZMA);            // chance of a 0

  ModelState model;
  std::vector<double> candidateValue;  // move suggestion: one value per candidate point of the last rating
  DecisionTree tree;
  WorkTable work;

  // Folder that the file names are relative to; empty: the working folder.
  std::filesystem::path folder;
  // What a writer of the table, model or tree files does when another process is replacing the
  // same files: empty (the window, which must not block), it refuses at once; set (gowb-cli), it
  // calls this with the folder's name and waits for the other process to finish.
  std::function<void(const std::string& folder)> onLockWait;
  // When given, the table is assembled from the games it keeps only (games chosen by their facts).
  std::function<bool(int game)> keepGame;
  // Of the table's rows, those of games White won, counted when the table is assembled from a
  // conversion's games (its index names the winners) and saved beside it as the colour baseline's
  // rule; -1 when not known (a table of numbered samples without index, random or reduced files).
  std::int64_t tableWhiteRows = -1;
};

}  // namespace gowb
