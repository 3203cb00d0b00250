#include "board/sgf_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gowb {

namespace {

// Bytes asked of the input at a time.
constexpr std::size_t PIECE = std::size_t{1} << 20;
constexpr std::size_t NOT_FOUND = std::string_view::npos;
// next() goes on reading after overBound() moved the window.
constexpr int READ_ON = 2;

std::string mebibytes(std::size_t bytes) {
  return bytes % (std::size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

// Follows the brackets of a game tree without keeping it: property values with their escapes
// (and, in a set of multibyte characters, the bytes each lead byte takes) and the trees in it.
class TreeScan {
 public:
  explicit TreeScan(const std::uint8_t* step) : step_(step) {}
  // The offset in `bytes` just past the ")" that closes the tree, or NOT_FOUND when it goes on.
  std::size_t feed(std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const auto c = static_cast<unsigned char>(bytes[k]);
      if (skip_ > 0) {
        --skip_;
      } else if (value_) {
        if (escape_) escape_ = false;
        else if (c == '\\') escape_ = true;
        else if (c == ']') value_ = false;
        if (value_ && c != '\\' && step_ != nullptr && step_[c] > 1) skip_ = step_[c] - 1;
      } else if (c == '[') {
        value_ = true;
      } else if (c == '(') {
        ++depth_;
      } else if (c == ')' && --depth_ <= 0) {
        return k + 1;
      }
    }
    return NOT_FOUND;
  }

 private:
  const std::uint8_t* step_;
  int depth_ = 0, skip_ = 0;
  bool value_ = false, escape_ = false;
};

}  // namespace

std::size_t StringByteStream::read(char* data, std::size_t size) {
  const std::size_t n = std::min({size, piece_, bytes_.size()});
  std::memcpy(data, bytes_.data(), n);
  bytes_.remove_prefix(n);
  return n;
}

SgfGameStream::SgfGameStream(ByteStream& in, std::size_t bound) : in_(in), bound_(bound) {}

bool SgfGameStream::fill(std::size_t more) {
  if (start_ > 0) {
    std::memmove(buf_.get(), buf_.get() + start_, end_ - start_);
    base_ += start_;
    end_ -= start_;
    start_ = 0;
  }
  const std::size_t want = end_ + more;
  while (end_ < want && !eof_) {
    const std::size_t piece = std::min(PIECE, want - end_);
    reserve(end_ + piece);
    const std::size_t n = in_.read(buf_.get() + end_, piece);
    if (n == 0) {
      eof_ = true;
      readError_ = in_.error();
    }
    end_ += n;
  }
  return readError_.empty();
}

void SgfGameStream::reserve(std::size_t size) {
  if (size <= capacity_) return;
  const std::size_t capacity = std::max(size, 2 * capacity_);
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  if (end_ > 0) std::memcpy(grown.get(), buf_.get(), end_);
  buf_ = std::move(grown);
  capacity_ = capacity;
}

void SgfGameStream::start() {
  started_ = true;
  // Room for the first piece and the one after it at once: growing the buffer on the way would
  // copy it, and for a moment hold it twice. Pages are only taken as bytes come.
  reserve(std::min(STREAM_WHOLE_BYTES, bound_) + 1 + PIECE);
  fill(std::min(STREAM_WHOLE_BYTES, bound_) + 1);
  const std::string_view read(buf_.get(), end_);
  if (eof_ && readError_.empty() && end_ <= std::min(STREAM_WHOLE_BYTES, bound_)) {
    whole_ = true;
    reader_.emplace(read);
    return;
  }
  std::size_t skip = 0;
  reader_.emplace(SgfFileReader::forStream(read, skip));
  start_ = skip;
}

int SgfGameStream::next(SgfGame& game, SgfError& error) {
  if (done_) return 0;
  if (!started_) start();
  if (whole_) return finalResult(reader_->next(game, error), error);
  for (;;) {
    const std::string_view window(buf_.get() + start_, end_ - start_);
    reader_->setWindow(window, base_ + start_, first_);
    game = SgfGame{};
    const int r = reader_->next(game, error);
    // A game is final when the text after it reaches the next tree; a fault when it was not the
    // window's end; anything at the end of the input.
    const bool complete = r == 1 && reader_->position() < window.size();
    if (complete || (r < 0 && !reader_->endedEarly()) || (eof_ && readError_.empty())) {
      start_ += reader_->position();
      first_ = reader_->first();
      return finalResult(r, error);
    }
    if (!readError_.empty()) {
      done_ = true;
      error = SgfError{bytesRead(), readError_};
      return -1;
    }
    if (window.size() >= bound_) {
      if (const int over = overBound(game, error); over != READ_ON) return over;
      continue;
    }
    fill(std::min(std::max(PIECE, window.size()), bound_ - window.size()));  // the window stops at the bound
  }
}

int SgfGameStream::finalResult(int r, SgfError& error) {
  if (r == 1) {
    any_ = true;
    return 1;
  }
  done_ = true;
  if (r == 0 && !any_) {
    error = reader_->noGame();
    return -1;
  }
  return r;
}

int SgfGameStream::overBound(SgfGame& game, SgfError& error) {
  const std::size_t tree = reader_->treeStart();
  if (tree != NOT_FOUND && reader_->endedEarly()) {
    if (end_ - start_ - tree >= bound_) return passOver(tree, game, error);
    start_ += tree;  // text before the first tree, passed over
    first_ = false;
    return READ_ON;
  }
  done_ = true;
  const std::size_t stray = reader_->treeEnd() == NOT_FOUND ? 0 : reader_->treeEnd();
  error = SgfError{base_ + start_ + stray, "more than " + mebibytes(bound_) + " of text outside any game tree"};
  return -1;
}

int SgfGameStream::passOver(std::size_t tree, SgfGame& game, SgfError& error) {
  const std::size_t at = base_ + start_ + tree;
  TreeScan scan(reader_->charset().step);
  std::size_t from = start_ + tree;
  for (;;) {
    const std::size_t k = scan.feed(std::string_view(buf_.get() + from, end_ - from));
    if (k != NOT_FOUND) {
      start_ = from + k;
      break;
    }
    start_ = end_;
    if (eof_) {
      done_ = true;
      error = readError_.empty() ? SgfError{at, "game tree not closed"} : SgfError{bytesRead(), readError_};
      return -1;
    }
    fill(PIECE);
    from = start_;
  }
  // The text after it is read as text before a first tree: nodes there are a damaged game.
  first_ = true;
  any_ = true;
  game = SgfGame{};
  game.offset = at;
  game.oversized = true;
  game.damage = "offset " + std::to_string(at) + ": game tree of more than " + mebibytes(bound_) + ", not read";
  return 1;
}

}  // namespace gowb
