/*
 * Exercises whole-file reads, the seekable reader, atomic replacement, cleanup of temporary files,
 * the folder lock and the 64-bit checksum, mostly on real files in a temporary folder made for
 * each test. Errors are compared as text: a message starts with the path or label the caller gave,
 * then a colon and the reason. The tests that replace a file put an earlier one in place, write
 * the new one, and expect the old bytes until the commit or rename; entries() then shows whether a
 * temporary file was left. Two tests need a small disk and are skipped when it cannot be mounted.
 */
#include "common/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "common/checksum.h"

#include "../sampling/sampling_fixture.h"
#include "support/read_file.h"
#include "../support/small_disk.h"

namespace gowb {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Files left in a folder besides the expected ones (leftover temporary files).
std::size_t entries(const fs::path& folder) {
  // Counts whatever lies directly in the folder, subfolders and the target itself included, so
  // callers compare with the full expected number: 1 means the target alone.
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(ReadFile, ReadsRegularFilesAndRefusesEverythingElseWithoutBlocking) {
  TempFolder f;
  // Length 10 takes in the NUL in the middle and the literal's own closing NUL; code that handled
  // the bytes as C text would stop after 7.
  f.write("game.sgf", std::string("(;B[aa]\0)", 10));
  const fs::path fifo = f.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would wait forever

  const FileRead ok = readFile((f.path() / "game.sgf").string());
  EXPECT_TRUE(ok.ok()) << ok.error;
  EXPECT_EQ(ok.bytes, std::string("(;B[aa]\0)", 10));

  const struct {
    std::string path;
    const char* reason;
  } refused[] = {
      {(f.path() / "missing.sgf").string(), "No such file"},
      {f.path().string(), "is a folder"},
      {fifo.string(), "is a pipe"},
      {"/dev/null", "is a device"},
  };
  for (const auto& c : refused) {
    const FileRead r = readFile(c.path);
    EXPECT_FALSE(r.ok()) << c.path;
    EXPECT_TRUE(r.bytes.empty()) << c.path;
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with the path.
    EXPECT_EQ(r.error.rfind(c.path + ": ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;

    // The other readers refuse the same files with the same message.
    const FileRead prefix = readFilePrefix(c.path, 4);
    EXPECT_EQ(prefix.error, r.error);
    EXPECT_TRUE(prefix.bytes.empty()) << c.path;
    FileReader in;
    EXPECT_EQ(in.open(c.path).error, r.error);
    EXPECT_FALSE(in.isOpen()) << c.path;
    // error() must be compared before the read below: a read on a reader that is not open replaces
    // the reason of the failed open with "not open".
    EXPECT_EQ(in.error(), r.error);
    char byte = 'x';
    EXPECT_FALSE(in.read(&byte, 1)) << c.path;
    EXPECT_EQ(in.error(), c.path + ": not open");
  }
}

TEST(ReadFile, RefusesAFileAboveTheLimitInsteadOfCuttingIt) {
  TempFolder f;
  f.write("a", std::string(100, 'a'));
  const std::string path = (f.path() / "a").string();
  // The limit is inclusive: 100 bytes pass at 100 and fail at 99, and a refused file gives no
  // bytes at all, not its first 99.
  EXPECT_TRUE(readFile(path, 100).ok());
  const FileRead r = readFile(path, 99);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_EQ(r.error, path + ": larger than 99 bytes, not read");

  // The default limit, on a sparse file one byte above it.
  const fs::path big = f.path() / "big";
  { std::ofstream(big, std::ios::binary); }
  // Growing the file this way writes no data, so going past the limit costs neither the time nor
  // the disk space of 64 MiB.
  fs::resize_file(big, MAX_READ_BYTES + 1);
  EXPECT_EQ(readFile(big.string()).error, big.string() + ": larger than 64 MiB, not read");
}

TEST(FileReader, AnEmptyFileOpensAndEndsAtOnce) {
  TempFolder f;
  f.write("empty.dat", "");
  const std::string empty = (f.path() / "empty.dat").string();
  FileReader in;
  ASSERT_TRUE(in.open(empty).ok());
  EXPECT_EQ(in.size(), 0u);
  char byte = 'x';
  // readSome treats the end of the file as a normal result, 0 bytes and no error, while read fails
  // unless it gets all it was asked for. A read of 0 bytes succeeds even here.
  EXPECT_EQ(in.readSome(&byte, 1), 0u);
  EXPECT_EQ(in.error(), "");
  EXPECT_FALSE(in.read(&byte, 1));
  EXPECT_EQ(in.error(), empty + ": ends at byte 0, 1 bytes short");
  EXPECT_TRUE(in.read(&byte, 0));
}

TEST(FileReader, ReadsAcrossTheWholeFileInBlocksOfAnySizeAndSeeks) {
  TempFolder f;
  // Larger than the reader's buffer several times over, with no period that would hide a
  // misplaced block.
  std::string bytes(300007, '\0');
  std::uint32_t x = 12345;
  // The top byte of each step is used because the low bits of such a generator repeat quickly: the
  // lowest byte has a period of at most 256, which could hide a block shifted by that much.
  for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
  f.write("rows.dat", bytes);
  const std::string path = (f.path() / "rows.dat").string();

  FileReader in;
  ASSERT_TRUE(in.open(path).ok());
  EXPECT_EQ(in.size(), bytes.size());
  // Small blocks through the buffer, large ones straight through, mixed so that blocks straddle
  // the buffer's edges.
  const std::size_t blocks[] = {1, 722, 800, 65536, 3, 200000, 4096};
  std::string got;
  // One round of the seven sizes reads 271158 bytes and leaves 28849. The second round takes 1,
  // 722 and 800, and its 65536 is cut to the last 27326, so the tenth read ends exactly at the end
  // of the file.
  for (std::size_t i = 0; got.size() < bytes.size(); ++i) {
    std::string block(std::min(blocks[i % std::size(blocks)], bytes.size() - got.size()), '\0');
    ASSERT_TRUE(in.read(block.data(), block.size())) << in.error();
    got += block;
  }
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 300007 bytes.
  EXPECT_TRUE(got == bytes);

  // Seeks: backwards inside what the buffer holds, far back, forward, to the very end, beyond.
  const std::uint64_t offsets[] = {299000, 298999, 0, 722 * 300, 150000, 65536, 65535, 300007, 400000};
  for (std::uint64_t at : offsets) {
    // Seeking to the end or past it succeeds; only the read shows that nothing is there. At 299000
    // there are 1007 bytes left and the block is full, at 300007 and 400000 it is empty.
    ASSERT_TRUE(in.seek(at)) << at << " " << in.error();
    char block[722];
    const std::size_t wanted = sizeof block;
    const std::size_t left = at < bytes.size() ? bytes.size() - at : 0;
    const std::size_t n = in.readSome(block, wanted);
    EXPECT_EQ(n, std::min(wanted, left)) << at;
    // The position is clamped because substr throws when it starts beyond the string, as 400000
    // would.
    EXPECT_EQ(std::string(block, n), bytes.substr(std::min<std::size_t>(at, bytes.size()), n)) << at;
  }

  // A seek just behind a large block that bypassed the buffer must not find the buffer's older bytes.
  ASSERT_TRUE(in.seek(0));
  std::string block(200000, '\0');
  ASSERT_TRUE(in.read(block.data(), 1));
  // One byte and then 200000 leave the position at 200001, the point the seeks below count back
  // from. With back = 1 the 8 bytes start inside the large block and run on past its end.
  ASSERT_TRUE(in.read(block.data(), block.size()));
  for (std::uint64_t back : {1, 100, 65535}) {
    ASSERT_TRUE(in.seek(200001 - back));
    char b[8];
    ASSERT_TRUE(in.read(b, sizeof b));
    EXPECT_EQ(std::string(b, 8), bytes.substr(200001 - back, 8)) << back;
  }

  // A short block at the end: the bytes that are there arrive, and the error says where it ended.
  ASSERT_TRUE(in.seek(bytes.size() - 5));
  char tail[8] = {};
  EXPECT_FALSE(in.read(tail, sizeof tail));
  EXPECT_EQ(std::string(tail, 5), bytes.substr(bytes.size() - 5));
  EXPECT_EQ(in.error(), path + ": ends at byte 300007, 3 bytes short");
  // The seek and the full read after it must also clear the error of the short read, or error()
  // would go on reporting a failure that is over.
  ASSERT_TRUE(in.seek(0));  // usable again after the end
  EXPECT_TRUE(in.read(tail, sizeof tail));
  EXPECT_EQ(in.error(), "");
  EXPECT_EQ(std::string(tail, 8), bytes.substr(0, 8));
}

TEST(FileReader, ReadsAtOffsetsFromSeveralThreadsWithoutMoving) {
  TempFolder f;
  std::string bytes(300007, '\0');
  std::uint32_t x = 777;
  for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
  f.write("rows.dat", bytes);
  const std::string path = (f.path() / "rows.dat").string();
  FileReader in;
  ASSERT_TRUE(in.open(path).ok());
  // A position other than 0, so that the check after the threads can tell an untouched position
  // from one that was reset.
  ASSERT_TRUE(in.seek(1000));

  // Four threads read every block of 4 000 bytes (the last one shorter), each its own blocks.
  std::string got(bytes.size(), '\0');
  // One slot for each thread, and the blocks they fill in got do not overlap, so the threads need
  // no lock of their own; the reader is the one object they all use.
  std::vector<std::string> errors(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Thread t takes blocks t, t + 4, t + 8 and so on: thread 1 reads at 4000, then at 20000.
      // The file has 76 blocks, and the last, number 75 with 7 bytes, falls to thread 3.
      for (std::size_t at = std::size_t(t) * 4000; at < bytes.size(); at += 4 * 4000) {
        const std::size_t n = std::min<std::size_t>(4000, bytes.size() - at);
        if (FileStatus st = in.readAt(got.data() + at, n, at); !st) errors[t] = st.error;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(errors, std::vector<std::string>(4));
  EXPECT_TRUE(got == bytes);
  // The reader's own position stayed where it was.
  char b[4];
  ASSERT_TRUE(in.read(b, sizeof b));
  EXPECT_EQ(std::string(b, 4), bytes.substr(1000, 4));

  // A read that the end of the file cuts short says where the file ended.
  char tail[8];
  // The byte named is the offset plus what arrived: 300002 + 5 here, and 300107 + 0 for the read
  // that starts past the end.
  EXPECT_EQ(in.readAt(tail, sizeof tail, bytes.size() - 5).error, path + ": ends at byte 300007, 3 bytes short");
  EXPECT_EQ(in.readAt(tail, sizeof tail, bytes.size() + 100).error, path + ": ends at byte 300107, 8 bytes short");
  EXPECT_TRUE(in.readAt(tail, 0, bytes.size() + 100).ok());
  in.close();
  EXPECT_EQ(in.readAt(tail, 1, 0).error, path + ": not open");
}

TEST(ReadFilePrefix, GivesTheFirstBytesOrTheWholeShorterFile) {
  TempFolder f;
  f.write("frame.bmp", "BM0123456789");
  const std::string path = (f.path() / "frame.bmp").string();
  EXPECT_EQ(readFilePrefix(path, 4).bytes, "BM01");
  // The length is an upper bound, so asking for more than the 12 bytes there is no error as it
  // would be with read.
  EXPECT_EQ(readFilePrefix(path, 100).bytes, "BM0123456789");
  EXPECT_EQ(readFilePrefix(path, 0).bytes, "");
}

TEST(ReadDescriptor, AFolderOrAClosedDescriptorIsAnErrorNotEmptyInput) {
  TempFolder f;
  const int dir = ::open(f.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  // A descriptor has no path, so the second argument stands in its place at the front of the
  // message.
  EXPECT_EQ(readDescriptor(dir, "standard input").error, "standard input: is a folder, not a file");
  ::close(dir);
  // Nothing may open a file between the close and this call: the system could hand out the same
  // number again, and the read would then reach that file.
  const FileRead closed = readDescriptor(dir, "standard input");  // closed just now
  EXPECT_FALSE(closed.ok());
  EXPECT_EQ(closed.error.rfind("standard input: ", 0), 0u);

  f.write("lines", "a\nb\n");
  const int fd = ::open((f.path() / "lines").c_str(), O_RDONLY);
  EXPECT_EQ(readDescriptor(fd, "in").bytes, "a\nb\n");
  ::close(fd);
}

TEST(WriteFileAtomic, CreatesAndReplacesLeavingNoTemporaryFile) {
  TempFolder f;
  const std::string path = (f.path() / "out.sgf").string();
  ASSERT_TRUE(writeFileAtomic(path, "first").ok());
  ASSERT_TRUE(writeFileAtomic(path, std::string("second\0", 7)).ok());
  EXPECT_EQ(test::readWholeFile(path), std::string("second\0", 7));
  EXPECT_EQ(entries(f.path()), 1u);
}

TEST(WriteFileAtomic, RefusesTargetsThatAreNotRegularFiles) {
  TempFolder f;
  const fs::path fifo = f.path() / "pipe";
  // Nobody reads from this pipe, so a writer that opened it in the ordinary blocking way would
  // hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(f.path() / "folder");
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {fifo.string(), "is a pipe (FIFO), not a regular file"},
      {"/dev/full", "is a device, not a regular file"},
      {(f.path() / "folder").string(), "is a folder, not a file"},
      {(f.path() / "no/such/folder.sgf").string(), "No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(writeFileAtomic(c.path, "x").error, c.path + ": " + c.error);
  // The two entries are the pipe and the folder made above.
  EXPECT_EQ(entries(f.path()), 2u);  // nothing left behind
}

TEST(WriteFileAtomic, AFullDiskKeepsTheEarlierFile) {
  test::SmallDisk disk(64);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::string path = (disk.path() / "game.sgf").string();
  // The earlier file has to be written before fill() uses up the space that it needs.
  ASSERT_TRUE(writeFileAtomic(path, "the earlier good file").ok());
  disk.fill();
  const FileStatus s = writeFileAtomic(path, std::string(200000, 'n'));
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.error.rfind(path + ": ", 0), 0u) << s.error;
  EXPECT_NE(s.error.find("No space left"), std::string::npos) << s.error;
  EXPECT_EQ(test::readWholeFile(path), "the earlier good file");
  EXPECT_EQ(entries(disk.path()), 2u);  // the file and the filler, no temporary file
}

TEST(AtomicFileWriter, StreamsAndPutsTheFileInPlaceOnlyAtCommit) {
  TempFolder f;
  const std::string path = (f.path() / "set.dat").string();
  f.write("set.dat", "old");
  {
    // The writer lives in a block of its own because its destructor is what is tested: it must
    // have removed the temporary file before the checks that follow.
    AtomicFileWriter w;
    ASSERT_TRUE(w.open(path).ok());
    w.append(std::string(300000, 'a'));  // larger than the buffer
    w.append("b", 1);
    EXPECT_EQ(test::readWholeFile(path), "old");
    // Dropped without commit: the old file stays.
  }
  EXPECT_EQ(test::readWholeFile(path), "old");
  EXPECT_EQ(entries(f.path()), 1u);

  AtomicFileWriter w;
  ASSERT_TRUE(w.open(path).ok());
  for (int i = 0; i < 1000; ++i) w.append("0123456789", 10);
  // finish() and rename() split the commit in two: after the first the target still reads "old",
  // and only the second swaps in the 10000 new bytes.
  ASSERT_TRUE(w.finish().ok());
  EXPECT_EQ(test::readWholeFile(path), "old");
  ASSERT_TRUE(w.rename().ok());
  EXPECT_EQ(fs::file_size(path), 10000u);
  EXPECT_EQ(entries(f.path()), 1u);
}

TEST(AtomicFileWriter, PiecesWrittenAtTheirPlacesByThreadsMakeTheWholeFile) {
  TempFolder f;
  const std::string path = (f.path() / "rows.dat").string();
  f.write("rows.dat", "old");
  std::string bytes(250001, '\0');
  std::uint32_t x = 99;
  for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
  AtomicFileWriter w;
  ASSERT_TRUE(w.open(path).ok());
  // Pieces of 10 000 bytes, the last one shorter, written from the end of the file backwards by
  // three threads: the file is the same as written front to back.
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      // Pieces are numbered 0 to 25, and piece 25 holds a single byte. Thread 0 writes 25, 22 down
      // to 1, thread 1 writes 24 down to 0 and thread 2 writes 23 down to 2, so each piece is
      // written once and the gaps left early on are filled later.
      for (int k = 25 - t; k >= 0; k -= 3) {
        const std::size_t at = std::size_t(k) * 10000;
        w.writeAt(bytes.data() + at, std::min<std::size_t>(10000, bytes.size() - at), at);
      }
    });
  for (std::thread& t : threads) t.join();
  // The writes above return nothing that is looked at; failed() answers for all of them, and is
  // asked once the threads are joined.
  EXPECT_FALSE(w.failed());
  EXPECT_EQ(test::readWholeFile(path), "old");
  ASSERT_TRUE(w.commit().ok());
  EXPECT_TRUE(test::readWholeFile(path) == bytes);
  EXPECT_EQ(entries(f.path()), 1u);
}

TEST(AtomicFileWriter, APieceThatDoesNotFitFailsTheFileAndKeepsTheEarlierOne) {
  test::SmallDisk disk(64);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::string path = (disk.path() / "rows.dat").string();
  ASSERT_TRUE(writeFileAtomic(path, "the earlier good file").ok());
  disk.fill();
  AtomicFileWriter w;
  ASSERT_TRUE(w.open(path).ok());
  const std::string piece(100000, 'n');
  // The pieces come out of order, the one furthest from the start first. No single call is
  // checked, since a failure has to stick to the writer until commit.
  for (std::uint64_t at : {200000, 0, 100000}) w.writeAt(piece.data(), piece.size(), at);
  EXPECT_TRUE(w.failed());
  const FileStatus s = w.commit();
  EXPECT_FALSE(s.ok());
  // The message names the target the caller asked for, not the temporary file the bytes were going
  // to.
  EXPECT_EQ(s.error, path + ": No space left on device");
  EXPECT_EQ(test::readWholeFile(path), "the earlier good file");
  EXPECT_EQ(entries(disk.path()), 2u);  // the file and the filler, no temporary file
}

TEST(AtomicFileWriter, TwoWritersOfOneFileNeverShareATemporaryFile) {
  // Each writer has a file of its own: the one that commits puts exactly its own bytes in place,
  // whatever the other is still writing.
  TempFolder f;
  const std::string path = (f.path() / "DT.dat").string();
  AtomicFileWriter first, second;
  ASSERT_TRUE(first.open(path).ok());
  first.append(std::string(300000, '1'));
  ASSERT_TRUE(second.open(path).ok());
  second.append(std::string(1000, '2'));
  // The first commit happens while the second writer is halfway, with 1000 of its 2000 bytes
  // appended. The second goes on unharmed, and as the later commit it decides what the file holds
  // in the end.
  ASSERT_TRUE(first.commit().ok());
  EXPECT_EQ(test::readWholeFile(path), std::string(300000, '1'));
  second.append(std::string(1000, '2'));
  ASSERT_TRUE(second.commit().ok());
  EXPECT_EQ(test::readWholeFile(path), std::string(2000, '2'));
  EXPECT_EQ(entries(f.path()), 1u);
}

TEST(RemoveStaleTemporaries, RemovesOnlyTheTemporaryFilesOfTheNamedFiles) {
  TempFolder f;
  for (const char* name : {"DT.dat.Ab12Cd.part", "DT.dat.part", "DT.dat", "DT.dat.Ab12C.part", "DT.dat.Ab-2Cd.part",
                           "other.dat.Ab12Cd.part", "DT.dat.Ab12Cd.part.old"})
    f.write(name, "x");
  fs::create_directories(f.path() / "DT.dat.Zz99zz.part");  // not a file: not ours to remove
  // The two removed are DT.dat.part and DT.dat.Ab12Cd.part. The middle part must be six letters or
  // digits: Ab12C is too short and Ab-2Cd has a hyphen, so both stay, as does a name that goes on
  // after .part.
  EXPECT_EQ(removeStaleTemporaries(f.path().string(), {"DT.dat"}), 2);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(f.path())) left.insert(e.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"DT.dat", "DT.dat.Ab12C.part", "DT.dat.Ab-2Cd.part", "other.dat.Ab12Cd.part",
                                         "DT.dat.Ab12Cd.part.old", "DT.dat.Zz99zz.part"}));
}

TEST(FolderLock, ASecondHolderIsRefusedOrWaits) {
  TempFolder f;
  FolderLock first, second;
  ASSERT_TRUE(first.lock(f.path().string()).ok());
  // Without a callback a taken lock is refused at once; with one, as in the thread below, lock()
  // calls it and waits. Two objects in one process exclude each other just as two processes do.
  EXPECT_EQ(second.lock(f.path().string()).error, f.path().string() + ": is being written by another process");
  EXPECT_FALSE(second.locked());
  std::atomic<bool> waiting{false}, got{false};
  std::thread t([&] {
    got = second.lock(f.path().string(), [&] { waiting = true; }).ok();
  });
  // Up to 30 s for the thread to reach its wait, however loaded the machine; no more: the test fails.
  for (int k = 0; k < 30000 && !waiting; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Not an ASSERT: returning here would destroy a thread that has not been joined, which ends the
  // whole program.
  EXPECT_TRUE(waiting);
  EXPECT_FALSE(got);
  // The unlock has to come before the join, because the thread returns only once it gets the lock.
  first.unlock();
  t.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(FolderLock().lock((f.path() / "none").string()).error, (f.path() / "none").string() + ": No such file or directory");
}

TEST(Checksum64, GivesTheValuesOfXxh64WhateverThePieces) {
  std::string bytes;
  // Each byte value three times and then "xyz" makes 771 bytes, which is 24 blocks of 32, the
  // block size of XXH64, and 3 left over.
  for (int k = 0; k < 3 * 256; ++k) bytes += char(k % 256);
  bytes += "xyz";
  const struct {
    std::string data;
    std::uint64_t value;
  } cases[] = {
      {"", 0xEF46DB3751D8E999ULL},
      {"a", 0xD24EC4F1A98C6E5BULL},
      {"abc", 0x44BC2CF5AD770999ULL},
      {bytes, 0xE921A1B45BD779F8ULL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checksum64(c.data), c.value) << c.data.size();
    // Sizes 31 and 33 sit on either side of the 32-byte block, so pieces keep crossing its edges.
    // In pieces of 33 the 771 bytes end with one of 12. For empty data add() is not called, and
    // value() must still be right.
    for (std::size_t piece : {1u, 7u, 31u, 33u}) {
      Checksum64 sum;
      for (std::size_t k = 0; k < c.data.size(); k += piece) sum.add(c.data.data() + k, std::min(piece, c.data.size() - k));
      EXPECT_EQ(sum.value(), c.value) << c.data.size() << " in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace gowb
