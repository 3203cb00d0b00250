// The games of an SGF collection read as a stream: a file, an archive member, a decompressed file
// or standard input is read in pieces, and each game is handed on as soon as its tree is complete
// and the text after it is seen, so memory is bounded by the largest game, not by the collection.
// A collection that ends within its first piece (STREAM_WHOLE_BYTES, or the game bound when that is
// smaller) is read whole, by the rules
// of sgf_tree.h; a longer one through windows of it (SgfFileReader::forStream says how its
// character sets are chosen). The damaged-file rules are those of sgf_tree.h; besides, a game
// tree larger than the game bound is refused by name and offset (its brackets are passed over so
// that the games after it are read), and more text than the bound outside any game tree ends the
// collection with a fault.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "board/sgf_tree.h"

namespace gowb {

// The largest game tree read (and the most text read outside any game tree).
constexpr std::size_t MAX_SGF_GAME_BYTES = std::size_t{64} << 20;
// A collection no longer than this is read whole.
constexpr std::size_t STREAM_WHOLE_BYTES = std::size_t{4} << 20;

// Bytes read in pieces: a file, an archive member, a decompressed stream, standard input.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Up to `size` bytes into `data`: 0 at the end, or on a fault (then error() says why).
  virtual std::size_t read(char* data, std::size_t size) = 0;
  // Why the last read failed ("" when it did not).
  virtual std::string error() const = 0;
  // The failure is damage found by a check of the bytes (a checksum that does not match, data that
  // cannot be decoded): none of the bytes handed over is to be trusted. Otherwise a failure only
  // ends the bytes, and those handed over are sound (a stream cut short, a read error).
  virtual bool damaged() const { return false; }
};

// A stream of the bytes of a string (tests, fuzzing), handed out `piece` bytes at a time.
class StringByteStream : public ByteStream {
 public:
  explicit StringByteStream(std::string_view bytes, std::size_t piece = std::size_t(-1))
      : bytes_(bytes), piece_(piece) {}
  std::size_t read(char* data, std::size_t size) override;
  std::string error() const override { return ""; }

 private:
  std::string_view bytes_;
  std::size_t piece_;
};

class SgfGameStream {
 public:
  explicit SgfGameStream(ByteStream& in, std::size_t bound = MAX_SGF_GAME_BYTES);
  // Reads the next game: 1 for a game, 0 at the end of the collection, -1 for a fault (in
  // `error`; the games before it have been handed over). A collection without any game tree is
  // a fault ("no game tree"), as for a file read whole.
  int next(SgfGame& game, SgfError& error);
  // The bytes of the collection read so far.
  std::size_t bytesRead() const { return base_ + end_; }
  // The fault next() gave is the end of the bytes inside a game tree (a value or a tree not
  // closed): the collection was cut short, or its last game was never finished.
  bool endedInsideTree() const { return endedInside_; }

 private:
  bool fill(std::size_t more);
  void start();
  int finalResult(int r, SgfError& error);
  int overBound(SgfGame& game, SgfError& error);
  int passOver(std::size_t tree, SgfGame& game, SgfError& error);

  ByteStream& in_;
  const std::size_t bound_;
  void reserve(std::size_t size);

  // Grown as bytes come, never filled first: a small file costs what it holds, not a whole piece.
  std::unique_ptr<char[]> buf_;
  std::size_t capacity_ = 0;
  std::size_t base_ = 0;   // the stream offset of buf_[0]
  std::size_t start_ = 0;  // the first byte of buf_ not yet read as a game
  std::size_t end_ = 0;    // the bytes of buf_ that hold input
  bool eof_ = false, started_ = false, whole_ = false, first_ = true, any_ = false, done_ = false;
  bool endedInside_ = false;
  std::string readError_;
  std::optional<SgfFileReader> reader_;  // made by start(): a whole file's reader points into buf_
};

// Hands each game of the stream to `onGame`, in order; false with `error` set on a fault (the games
// before it have been handed over). An `onGame` that returns bool ends the reading with false,
// and then the rest of the stream is not read (true).
template <typename OnGame>
bool readSgfStream(ByteStream& in, OnGame&& onGame, SgfError& error) {
  SgfGameStream stream(in);
  for (;;) {
    SgfGame game;
    const int r = stream.next(game, error);
    if (r < 0) return false;
    if (r == 0) return true;
    if constexpr (std::is_same_v<std::invoke_result_t<OnGame&, SgfGame&&>, bool>) {
      if (!onGame(std::move(game))) return true;
    } else {
      onGame(std::move(game));
    }
  }
}

}  // namespace gowb
