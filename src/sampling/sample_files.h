// Sample files: one 722-byte PositionSample per move, filed under the side that made it (go_0
// when it went on to win, go_1 when it lost), with a 4-byte record count beside each file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/go_board.h"
#include "common/file_io.h"

namespace gowb {

constexpr int SAMPLE_BYTES = 2 * BOARD_SIZE * BOARD_SIZE;  // 722

// Point k = 19 i + j as two bytes: [2k] 1 for a stone of the side that did not move (WorkBoard
// value 1), [2k + 1] 1 for a stone of the side that moved (value 2).
struct PositionSample {
  std::uint8_t bytes[SAMPLE_BYTES]{};
};
static_assert(sizeof(PositionSample) == SAMPLE_BYTES);

// The record of a WorkBoard.
PositionSample encodeSample(const Grid& work);

// The four files of one game, in the order they are opened.
struct SamplePaths {
  std::string go0, go0u, go1, go1u;
};

// go_0/, go_0u/, go_1/, go_1u/ + three-digit n + ".dat".
SamplePaths masterSamplePaths(int n);
// "BB/" + three-digit numDir + "/go_0/" + two-digit n + ".dat" and the other three.
SamplePaths numberedSamplePaths(int numDir, int n);

// One file of an open set. Its bytes go to a temporary file beside the target, which is put in
// place only when the whole set closes well. Moving and copying are not needed.
class SampleFile {
 public:
  // Starts the file, creating its folder when missing. False when it cannot be created (or the
  // target is a FIFO, a device or a folder); appends are then dropped.
  bool create(const std::filesystem::path& path);
  // Appends bytes (dropped when the file is not open).
  void append(const void* data, std::size_t size);
  // Writes the rest and closes the temporary file; false when some write failed.
  bool finish();
  // Puts a finished file in place of the target; false when the rename failed.
  bool rename();
  // Drops the temporary file; the target stays as it was.
  void abandon() { writer_.abandon(); }
  bool isOpen() const { return writer_.isOpen(); }
  // The first failure, naming the path; empty while all is well.
  const std::string& error() const { return writer_.error(); }

 private:
  AtomicFileWriter writer_;
};

// An open set of sample files and its record counts.
struct SampleFileSet {
  SampleFile go0, go0u, go1, go1u;
  int count0 = 0;
  int count1 = 0;
  bool open = false;          // opened and not yet closed
  bool createFailed = false;  // some file could not be created: the set is not written
  bool writeFailed = false;   // some write, close or rename failed: the set is not written
  std::string error;          // the first failure, naming the path
};

// Opens the four files under `folder` in the order go_0, go_0u, go_1, go_1u and sets both counts
// to 0. A set still open is closed first without its counts.
void openSampleSet(SampleFileSet& set, const std::filesystem::path& folder, const SamplePaths& paths);

// Appends a record to go_0 (won) or go_1 and counts it.
void appendSample(SampleFileSet& set, const PositionSample& sample, bool moverWon);

// Writes count0 (4 bytes, little-endian) to go_0u and count1 to go_1u, then closes all four and
// puts them in place together. When any of them failed none is put in place: the earlier files
// stay as they were, and `createFailed` or `writeFailed` with `error` say why.
void closeSampleSet(SampleFileSet& set);

// Closes the set without putting any of its files in place: the earlier files stay as they were.
void abandonSampleSet(SampleFileSet& set);

// The 4 little-endian bytes of v.
void littleEndian32(std::int32_t v, std::uint8_t out[4]);

// "Sh Ntek iSek 0" / "Sh Ntek iSek 1": record `index` of the file, or the last whole record when
// the file has fewer; shown as cells (bytes 1,0 WHITE, 0,1 BLACK, every other point EMPTY).
// Returns false and leaves `cells` unchanged when the file cannot be opened or is not a regular
// file (a FIFO is refused without blocking); a file without a whole record (or a negative index)
// gives an empty board.
bool showSampleRecord(const std::filesystem::path& file, int index, Grid& cells);

}  // namespace gowb
