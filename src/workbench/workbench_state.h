// The state of the tree workbench of the third window: a second table for comparisons, the two
// column numbers of the column operations, a tree as a list of linked node records (tRR), the path
// of a node, the one-byte mixing matrices, the tree that the pictures draw (treein) with its row
// counts, and the numbers its edits hold. One instance for the running program; tests build their
// own. The sample table and the decision tree it works on are the tables' (TablesState).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tables/data_table.h"

namespace gowb {

constexpr int TRR_CAPACITY = 65536;   // node records a tRR list can hold (and a file may announce)
constexpr int PUTI_CAPACITY = 32;     // literals of a path
constexpr int RECORD_PATH_STEPS = 20; // "RES  69" walks at most this many steps up from a record
constexpr int HEAP_PATH_STEPS = 32;   // "x53" walks at most this many steps up from a heap node
constexpr int PICTURE_NODES = 127;    // seven levels in heap order
constexpr int COUNT_LABELS = 31;      // picture nodes 0 .. 30 carry a row count
constexpr std::int16_t NO_NODE = 11111;  // a picture node that does not exist (hidden)
constexpr int TRR_RECORD_BYTES = 18;  // ikTR, nomTR, iLev, velTR, Nrat in a tRR file

// One node of a tRR list. Links are indices into the list (−1: none); they exist only in memory
// and are rebuilt from the node numbers after reading.
struct TreeRecord {
  std::int32_t parent = -1;
  std::int32_t child0 = -1;  // node 2 · nomTR
  std::int32_t child1 = -1;  // node 2 · nomTR + 1
  std::int32_t ikTR = 0;     // the record's own index
  std::int32_t nomTR = 0;    // node number (root 1, or the heap index after "trin -> tRR 52")
  std::int16_t iLev = 0;     // level of the node
  std::int32_t velTR = 0;    // inner node: the column tested; leaf: 10000 or −10000
  std::int32_t Nrat = 0;     // a row count kept with the node
  bool operator==(const TreeRecord&) const = default;
};

// Counts over a row set split by the answer column.
struct RowCounts {
  std::int32_t total = 0, class0 = 0, class1 = 0;
  bool operator==(const RowCounts&) const = default;
};

// Per-column statistics of a listing ("Pok dt", "Pok 2").
struct ListingStatistics {
  std::vector<std::int32_t> ones = std::vector<std::int32_t>(RAZMA);
  std::vector<std::int32_t> percent = std::vector<std::int32_t>(RAZMA);  // rounded to the nearest
  std::vector<double> percentExact = std::vector<double>(RAZMA);
  std::vector<std::int32_t> distance = std::vector<std::int32_t>(RAZMA);  // |percent − 50|
};

// Which tree the picture shows (the radio group "Vi tree": "treein", "tree").
enum class PictureSource : int { Treein = 0, Tree = 1 };

struct WorkbenchState {
  std::int32_t NM = 17;  // row count of the matrices (their column count is RAZz)

  // The second table: the DataTable's shape, its own column count, the DataTable's nra.
  DataTable second;
  std::int32_t secondCols = 17;

  std::int32_t i0 = 0, i1 = 0;  // Edit73, Edit74: columns of the column operations

  // The tree as a list of records; Ntot() = tRR.size(), the last record is Ntot() − 1.
  std::vector<TreeRecord> tRR;
  int Ntot() const { return int(tRR.size()); }

  std::array<std::int16_t, PUTI_CAPACITY> puti{};  // a path to the root, one literal per step
  std::int32_t dlput = 0;                          // literals in puti
  std::array<std::int16_t, PUTI_CAPACITY> ownPath{};  // Button61's path, kept unshown
  std::int32_t ownPathLength = 0;
  RowCounts ownCounts;

  // The mixing matrices: one byte each, standing for entry [1][1], the only entry the loops over
  // rows 1 .. NM − 1 and columns 1 .. RAZz − 1 reach.
  std::uint8_t MaM = 0, MaMp = 0;

  std::array<std::int16_t, PICTURE_NODES> treein{};  // the tree the pictures draw, heap order
  std::array<std::int32_t, PICTURE_NODES> A{};       // per picture node, the rows that reach it
  std::int32_t startNode = 1;                        // Edit76
  std::int32_t levelCounter = 0;                     // levels moved down by the node buttons
  PictureSource pictureSource = PictureSource::Treein;

  // Numbers of the edits.
  std::int32_t treeNumber = 0;     // Edit72 (UpDown1)
  std::int32_t heapNode = 0;       // Edit77: the node of "x53"
  std::int32_t recordIndex = 0;    // Edit80 (UpDown3, 0 .. 1000)
  std::int32_t checkColumn = 300;  // Edit82: the column "Check" fills with random bits
  std::int32_t rowOrColumn = 0;    // Edit83: row or column of the handlers without a control
  std::int32_t factor = 1;         // Edit68: factor of the percentages of "9"
  std::array<std::int32_t, 7> ownNumbers{};  // Edit67, 69, 71, 75, 78, 79, 81

  // Kept results.
  std::vector<std::uint8_t> savedAnswers;  // the answer column after "ZANESTI"
  std::vector<std::uint8_t> treeAnswers;   // the answers of the last "nah ttes 18"
  std::vector<std::uint8_t> checkAnswers;  // the answers of the last "Check"
  ListingStatistics tableStats, secondStats;
  std::uint8_t savedRow = 0;  // the saved-row buffer of XXX/DT0raw.dat: one byte, the answer cell
  bool flagN011 = false;      // toggled by N0111Click
  bool pairSearchArmed[2] = {false, false};  // the first and second pair search may run
  std::int32_t pairSearchCounter = 0;  // improvements logged by "1 st PR 75"

  // Folder that XXX/ and TRR/ are relative to; empty: the working folder.
  std::filesystem::path folder;
};

}  // namespace gowb
