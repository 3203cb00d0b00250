/*
 * Turns WorkBoards into fixed-size records, files them by whether the mover won, and reads single
 * records back for display. A set of four files moves through openSampleSet, any number of
 * appendSample calls and then closeSampleSet or abandonSampleSet, with SampleFileSet carrying the
 * counts and the first error between them. The counts stay in memory until closeSampleSet writes
 * them, so a set that is abandoned leaves no count behind.
 */
#include "sampling/sample_files.h"

#include <cstring>
#include <system_error>

#include "common/file_io.h"
#include "common/folder_path.h"
#include "common/text.h"
#include "sampling/position_passes.h"

namespace gowb {

PositionSample encodeSample(const Grid& work) {
  PositionSample s;
  encodeSampleWide(work, s);
  return s;
}

SamplePaths masterSamplePaths(int n) {
  const std::string name = pad3(n) + ".dat";
  return {"go_0/" + name, "go_0u/" + name, "go_1/" + name, "go_1u/" + name};
}

SamplePaths numberedSamplePaths(int numDir, int n) {
  const std::string dir = "BB/" + pad3(numDir);
  const std::string name = pad2(n) + ".dat";
  return {dir + "/go_0/" + name, dir + "/go_0u/" + name, dir + "/go_1/" + name, dir + "/go_1u/" + name};
}

bool SampleFile::create(const std::filesystem::path& path) {
  // A missing sample folder is made, so that a game's samples are not silently lost.
  const std::filesystem::path parent = path.parent_path();
  // Errors from the folder calls are not looked at here; the result comes from the open alone.
  std::error_code ec;
  if (!parent.empty() && !std::filesystem::exists(parent, ec)) std::filesystem::create_directories(parent, ec);
  return writer_.open(path.string()).ok();
}

void SampleFile::append(const void* data, std::size_t size) { writer_.append(data, size); }

bool SampleFile::finish() { return writer_.finish().ok(); }

bool SampleFile::rename() { return writer_.rename().ok(); }

void openSampleSet(SampleFileSet& set, const std::filesystem::path& folder, const SamplePaths& paths) {
  if (set.open) {
    for (SampleFile* f : {&set.go0, &set.go0u, &set.go1, &set.go1u})
      if (f->finish()) f->rename();
  }
  set.createFailed = false;
  set.writeFailed = false;
  set.error.clear();
  SampleFile* files[4] = {&set.go0, &set.go0u, &set.go1, &set.go1u};
  const std::string* names[4] = {&paths.go0, &paths.go0u, &paths.go1, &paths.go1u};
  for (int f = 0; f < 4; ++f)
    if (!files[f]->create(under(folder, *names[f]))) {
      // The remaining files are still tried after a failure, but only the first reason is kept.
      if (!set.createFailed) set.error = files[f]->error();
      set.createFailed = true;
    }
  set.count0 = 0;
  set.count1 = 0;
  set.open = true;
}

void appendSample(SampleFileSet& set, const PositionSample& sample, bool moverWon) {
  if (moverWon) {
    set.go0.append(sample.bytes, sizeof sample.bytes);
    set.count0 += 1;
  } else {
    set.go1.append(sample.bytes, sizeof sample.bytes);
    set.count1 += 1;
  }
}

void littleEndian32(std::int32_t v, std::uint8_t out[4]) {
  // The unsigned cast gives negative values a defined byte pattern. For example, 300 (0x12C)
  // becomes 2C 01 00 00 on a machine of either byte order.
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out[b] = static_cast<std::uint8_t>(u >> (8 * b));
}

void closeSampleSet(SampleFileSet& set) {
  std::uint8_t bytes[4];
  littleEndian32(set.count0, bytes);
  // The counts must be appended before the finish loop below, which closes the files.
  set.go0u.append(bytes, 4);
  littleEndian32(set.count1, bytes);
  set.go1u.append(bytes, 4);
  SampleFile* files[4] = {&set.go0, &set.go0u, &set.go1, &set.go1u};
  // A failed create starts with ok false, so nothing is finished or renamed, all four files are
  // abandoned and the error from opening is kept.
  bool ok = !set.createFailed;
  // Every file is finished before the first rename, so a write failure in the last one is found
  // while all the targets are still untouched.
  for (SampleFile* f : files)
    if (ok && !f->finish()) {
      ok = false;
      set.writeFailed = true;
      set.error = f->error();
    }
  for (SampleFile* f : files) {
    if (ok && !f->rename()) {
      ok = false;
      set.writeFailed = true;
      set.error = f->error();
    }
    if (!ok) f->abandon();
  }
  set.open = false;
}

void abandonSampleSet(SampleFileSet& set) {
  for (SampleFile* f : {&set.go0, &set.go0u, &set.go1, &set.go1u}) f->abandon();
  set.open = false;
}

bool showSampleRecord(const std::filesystem::path& file, int index, Grid& cells) {
  FileReader in;
  if (!in.open(file.string())) return false;
  PositionSample record;  // all zero: an empty board when no whole record is found
  if (index >= 0) {
    // The last whole record at or before `index`: seek to it instead of reading every one.
    const long long records = static_cast<long long>(in.size() / SAMPLE_BYTES);
    // With 7300 bytes there are 10 whole records and the 80 bytes left over are ignored: index 3
    // reads at offset 2166, index 50 falls back to record 9. An empty file gives -1 and skips the
    // read.
    const long long pick = index < records ? index : records - 1;
    if (pick >= 0 && !(in.seek(std::uint64_t(pick) * SAMPLE_BYTES) && in.read(record.bytes, SAMPLE_BYTES)))
      record = PositionSample{};
  }
  for (int i = 0; i < BOARD_SIZE; ++i)
    for (int j = 0; j < BOARD_SIZE; ++j) {
      const int k = BOARD_SIZE * i + j;
      const std::uint8_t a = record.bytes[2 * k];
      const std::uint8_t b = record.bytes[2 * k + 1];
      // The side that moved shows as BLACK whatever its real colour, since a record does not store
      // it.
      cells[i][j] = a == 1 && b == 0 ? WHITE : a == 0 && b == 1 ? BLACK : EMPTY;
    }
  return true;
}

}  // namespace gowb
