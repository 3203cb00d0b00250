// Compressed streams (gzip, bzip2, xz, zstd) decoded by the program itself, not inside the archive
// library, for two reasons: the bytes decoded are handed on as they come, so a stream cut short
// still gives every byte before the cut (the library drops the last block it was filling); and each
// stream's own check is verified at its end (gzip's CRC-32 and length, which the library's gzip
// reader does not compare at all; bzip2's block and stream CRCs, xz's check, zstd's content
// checksum when the frame has one). Several streams one after the other (gzip members, xz streams,
// zstd frames, bzip2 streams) are read as one; bytes after the last that open no other stream of
// the same kind are ignored, as the compressors' own tools do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "board/sgf_stream.h"

namespace gowb {

enum class Compression { NONE, GZIP, BZIP2, XZ, ZSTD };

// The compression whose mark the first bytes of a stream open with (NONE for any other bytes).
Compression compressionOf(std::string_view head);
// "gzip", "bzip2", "xz", "zstd".
const char* compressionName(Compression c);

// The decoded bytes of a compressed stream. A read that fails says why in error(): a stream cut
// short ("gzip stream truncated after 1234 bytes") or a damaged one, whose check does not match or
// whose data cannot be decoded ("gzip stream damaged at byte 1234: incorrect data check"); then
// damaged() is true and no byte handed over is to be trusted.
class DecodedStream : public ByteStream {
 public:
  // Decodes `in`, which starts with the stream's mark; `c` is not NONE.
  static std::unique_ptr<DecodedStream> open(Compression c, ByteStream& in);
  ~DecodedStream() override = default;
  std::size_t read(char* data, std::size_t size) override;
  std::string error() const override { return error_; }
  bool damaged() const override { return damaged_; }

 protected:
  enum class Step { MORE, END, FAULT };
  DecodedStream(ByteStream& in, Compression c) : in_(in), kind_(c) {}
  // Decodes from the input at [next_, end_) into `out`, moving next_ and `produced`; FAULT with
  // fault() called, END when a stream of this kind ends, MORE otherwise. `last`: no input follows.
  virtual Step step(char* out, std::size_t size, std::size_t& produced, bool last) = 0;
  // Starts the decoder afresh for another stream; false when it cannot.
  virtual bool restart() = 0;
  void fault(const std::string& reason);

  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;

 private:
  bool refill();
  bool anotherStream();

  ByteStream& in_;
  const Compression kind_;
  std::unique_ptr<std::uint8_t[]> buffer_ = std::make_unique<std::uint8_t[]>(BUFFER);
  std::uint64_t consumed_ = 0;  // input bytes before next_'s buffer
  bool inputEnded_ = false, done_ = false, damaged_ = false;
  std::string error_;

  static constexpr std::size_t BUFFER = std::size_t{1} << 16;
};

}  // namespace gowb
