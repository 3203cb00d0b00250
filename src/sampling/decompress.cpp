/*
 * Recognises a compressed stream by its first bytes and decodes it piece by piece through zlib,
 * libbz2, liblzma or libzstd. DecodedStream::read runs the common loop: refill brings compressed
 * input into one buffer, and the decoder class's step turns it into output, moving next_ past what
 * it used. When step reports the end of a stream, anotherStream looks at the bytes behind it and
 * has restart prepare the decoder if the same kind follows. A failure is kept in error_, and done_
 * then stops later reads from decoding.
 */
#include "sampling/decompress.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace gowb {

Compression compressionOf(std::string_view h) {
  // substr throws when its start lies beyond the end, so the size test of the bzip2 case must come
  // before the marks at offset 4. A head too short for a mark compares unequal.
  auto starts = [&](std::string_view mark, std::size_t at = 0) { return h.substr(at, mark.size()) == mark; };
  if (starts("\x1f\x8b\x08")) return Compression::GZIP;
  // "BZh", the block size, then the mark of a first block or of an empty stream's end.
  if (starts("BZh") && h.size() >= 10 && h[3] >= '1' && h[3] <= '9' &&
      (starts("\x31\x41\x59\x26\x53\x59", 4) || starts("\x17\x72\x45\x38\x50\x90", 4)))
    return Compression::BZIP2;
  // The mark ends in a zero byte, so its length is given: a view of the bare literal would stop
  // after five bytes. The literal is split because "\xfd7" would be one longer hex escape.
  if (starts(std::string_view("\xfd" "7zXZ\0", 6))) return Compression::XZ;
  if (starts("\x28\xb5\x2f\xfd")) return Compression::ZSTD;
  return Compression::NONE;
}

const char* compressionName(Compression c) {
  switch (c) {
    case Compression::GZIP: return "gzip";
    case Compression::BZIP2: return "bzip2";
    case Compression::XZ: return "xz";
    case Compression::ZSTD: return "zstd";
    case Compression::NONE: break;
  }
  return "plain";
}

namespace {

// zlib and libbz2 count bytes in unsigned int. A larger buffer is offered in part, and the loop in
// read calls step again for the rest.
unsigned int clampUint(std::size_t n) { return static_cast<unsigned int>(std::min<std::size_t>(n, UINT_MAX)); }

class GzipStream final : public DecodedStream {
 public:
  explicit GzipStream(ByteStream& in) : DecodedStream(in, Compression::GZIP) {
    ok_ = inflateInit2(&z_, 15 + 16) == Z_OK;  // a gzip wrapper: its trailer is checked by zlib
  }
  ~GzipStream() override {
    if (ok_) inflateEnd(&z_);
  }

 protected:
  Step step(char* out, std::size_t size, std::size_t& produced, bool) override {
    if (!ok_) return fault("cannot start the decoder"), Step::FAULT;
    // The pointers are set afresh on every step, because refill moves unread bytes to the front of
    // the buffer and the output position changes too.
    z_.next_in = const_cast<Bytef*>(next_);
    z_.avail_in = clampUint(static_cast<std::size_t>(end_ - next_));
    z_.next_out = reinterpret_cast<Bytef*>(out);
    z_.avail_out = clampUint(size);
    const int r = inflate(&z_, Z_NO_FLUSH);
    produced = static_cast<std::size_t>(reinterpret_cast<char*>(z_.next_out) - out);
    next_ = z_.next_in;
    if (r == Z_STREAM_END) return Step::END;
    // Z_BUF_ERROR only means that no progress was possible with this input and output; read
    // decides whether the stream is truncated.
    if (r == Z_OK || r == Z_BUF_ERROR) return Step::MORE;
    fault(z_.msg != nullptr ? z_.msg : "cannot be decoded");
    return Step::FAULT;
  }
  bool restart() override { return ok_ && inflateReset(&z_) == Z_OK; }

 private:
  z_stream z_{};
  bool ok_ = false;
};

class Bzip2Stream final : public DecodedStream {
 public:
  explicit Bzip2Stream(ByteStream& in) : DecodedStream(in, Compression::BZIP2) { restart(); }
  ~Bzip2Stream() override {
    if (ok_) BZ2_bzDecompressEnd(&s_);
  }

 protected:
  Step step(char* out, std::size_t size, std::size_t& produced, bool) override {
    if (!ok_) return fault("cannot start the decoder"), Step::FAULT;
    s_.next_in = const_cast<char*>(reinterpret_cast<const char*>(next_));
    s_.avail_in = clampUint(static_cast<std::size_t>(end_ - next_));
    s_.next_out = out;
    s_.avail_out = clampUint(size);
    const int r = BZ2_bzDecompress(&s_);
    produced = static_cast<std::size_t>(s_.next_out - out);
    next_ = reinterpret_cast<const std::uint8_t*>(s_.next_in);
    if (r == BZ_STREAM_END) return Step::END;
    if (r == BZ_OK) return Step::MORE;
    fault(r == BZ_DATA_ERROR         ? "a CRC does not match, or the data cannot be decoded"
          : r == BZ_DATA_ERROR_MAGIC ? "not a bzip2 stream"
          : r == BZ_MEM_ERROR        ? "out of memory"
                                     : "cannot be decoded");
    return Step::FAULT;
  }
  // libbz2 has no reset call, so the decoder is freed and initialised anew. ok_ tells whether
  // there is one to free: it is false on the constructor's call and after a failed init.
  bool restart() override {
    if (ok_) BZ2_bzDecompressEnd(&s_);
    s_ = bz_stream{};
    ok_ = BZ2_bzDecompressInit(&s_, 0, 0) == BZ_OK;
    return ok_;
  }

 private:
  bz_stream s_{};
  bool ok_ = false;
};

class XzStream final : public DecodedStream {
 public:
  // Streams one after the other, and the padding between them, are read by liblzma itself.
  explicit XzStream(ByteStream& in) : DecodedStream(in, Compression::XZ) {
    // UINT64_MAX sets no memory limit. With LZMA_CONCATENATED the decoder reports its end only
    // under LZMA_FINISH, so step has to act on `last`; with LZMA_RUN alone a complete file would
    // never reach Step::END.
    ok_ = lzma_stream_decoder(&s_, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
  }
  ~XzStream() override { lzma_end(&s_); }

 protected:
  Step step(char* out, std::size_t size, std::size_t& produced, bool last) override {
    if (!ok_) return fault("cannot start the decoder"), Step::FAULT;
    s_.next_in = next_;
    s_.avail_in = static_cast<std::size_t>(end_ - next_);
    s_.next_out = reinterpret_cast<std::uint8_t*>(out);
    s_.avail_out = size;
    const lzma_ret r = lzma_code(&s_, last ? LZMA_FINISH : LZMA_RUN);
    produced = static_cast<std::size_t>(reinterpret_cast<char*>(s_.next_out) - out);
    next_ = s_.next_in;
    if (r == LZMA_STREAM_END) return Step::END;
    if (r == LZMA_OK || r == LZMA_BUF_ERROR) return Step::MORE;
    fault(r == LZMA_DATA_ERROR     ? "the data or its check is damaged"
          : r == LZMA_FORMAT_ERROR ? "not an xz stream"
          : r == LZMA_OPTIONS_ERROR ? "options this reader does not know"
          : r == LZMA_MEM_ERROR || r == LZMA_MEMLIMIT_ERROR ? "out of memory"
                                                            : "cannot be decoded");
    return Step::FAULT;
  }
  bool restart() override { return false; }

 private:
  lzma_stream s_ = LZMA_STREAM_INIT;
  bool ok_ = false;
};

class ZstdStream final : public DecodedStream {
 public:
  explicit ZstdStream(ByteStream& in) : DecodedStream(in, Compression::ZSTD), d_(ZSTD_createDStream()) {}
  ~ZstdStream() override { ZSTD_freeDStream(d_); }

 protected:
  Step step(char* out, std::size_t size, std::size_t& produced, bool) override {
    if (d_ == nullptr) return fault("cannot start the decoder"), Step::FAULT;
    ZSTD_inBuffer in{next_, static_cast<std::size_t>(end_ - next_), 0};
    ZSTD_outBuffer o{out, size, 0};
    const std::size_t r = ZSTD_decompressStream(d_, &o, &in);
    produced = o.pos;
    next_ += in.pos;
    if (ZSTD_isError(r)) {
      fault(ZSTD_getErrorName(r));
      return Step::FAULT;
    }
    return r == 0 ? Step::END : Step::MORE;  // 0: a frame is decoded and flushed
  }
  bool restart() override { return d_ != nullptr && !ZSTD_isError(ZSTD_DCtx_reset(d_, ZSTD_reset_session_only)); }

 private:
  ZSTD_DStream* d_;
};

}  // namespace

std::unique_ptr<DecodedStream> DecodedStream::open(Compression c, ByteStream& in) {
  switch (c) {
    case Compression::GZIP: return std::make_unique<GzipStream>(in);
    case Compression::BZIP2: return std::make_unique<Bzip2Stream>(in);
    case Compression::XZ: return std::make_unique<XzStream>(in);
    case Compression::ZSTD: return std::make_unique<ZstdStream>(in);
    case Compression::NONE: break;
  }
  return nullptr;
}

void DecodedStream::fault(const std::string& reason) {
  // The position counts compressed input, not decoded output: with consumed_ at 65536 and next_
  // 100 bytes into the buffer it is 65636. A step therefore moves next_ before it reports a
  // decoding error.
  const std::uint64_t at = consumed_ + static_cast<std::uint64_t>(next_ - buffer_.get());
  error_ = std::string(compressionName(kind_)) + " stream damaged at byte " + std::to_string(at) + ": " + reason;
  damaged_ = true;
  done_ = true;
}

// Keeps the input not yet decoded and reads more after it; false (said) on a read error.
bool DecodedStream::refill() {
  // Callers leave at most 15 bytes unread, so there is room to read into. With a full buffer the
  // read would ask for 0 bytes, and its result would pass for the end of the input.
  const std::size_t keep = static_cast<std::size_t>(end_ - next_);
  if (next_ != nullptr) {
    consumed_ += static_cast<std::uint64_t>(next_ - buffer_.get());
    std::memmove(buffer_.get(), next_, keep);
  }
  const std::size_t n = in_.read(reinterpret_cast<char*>(buffer_.get()) + keep, BUFFER - keep);
  next_ = buffer_.get();
  end_ = next_ + keep + n;
  if (n > 0) return true;
  inputEnded_ = true;
  if (in_.error().empty()) return true;
  error_ = in_.error();
  damaged_ = in_.damaged();
  done_ = true;
  return false;
}

// After a stream's end: whether another stream of the same kind follows (then the decoder is
// started afresh for it); other bytes after it are ignored.
bool DecodedStream::anotherStream() {
  // 16 bytes cover the longest test in compressionOf, the ten bytes of bzip2. It takes a loop
  // because one read may bring fewer.
  while (static_cast<std::size_t>(end_ - next_) < 16 && !inputEnded_)
    if (!refill()) return false;
  if (next_ == end_) return false;
  if (compressionOf(std::string_view(reinterpret_cast<const char*>(next_), static_cast<std::size_t>(end_ - next_))) !=
      kind_)
    return false;
  if (restart()) return true;
  fault("cannot start the decoder again");
  return false;
}

// Fills `data` as far as the stream goes, so that its reader gets whole blocks; a failure found on
// the way is said by the next read, after the bytes before it.
std::size_t DecodedStream::read(char* data, std::size_t size) {
  std::size_t total = 0;
  while (!done_ && total < size) {
    // Once the input has ended, step still runs with nothing to read, so that the decoder can hand
    // out what it holds and xz can report its end. After a read error the bytes already in `data`
    // are still returned.
    if (next_ == end_ && !inputEnded_ && !refill()) break;
    const std::uint8_t* before = next_;
    std::size_t produced = 0;
    const Step s = step(data + total, size - total, produced, inputEnded_);
    total += produced;
    if (s == Step::END) {
      done_ = !anotherStream();
    } else if (s == Step::MORE && produced == 0 && next_ == before && (inputEnded_ || next_ != end_)) {
      // No progress: input that ends within the stream, or a decoder that takes no more.
      const std::uint64_t at = consumed_ + static_cast<std::uint64_t>(next_ - buffer_.get());
      // Truncation sets error_ but not damaged_, unlike fault. For a 1234-byte input cut short,
      // the last refill adds all 1234 to consumed_ and puts next_ back at the buffer's start, so
      // the message says 1234.
      if (inputEnded_ && next_ == end_)
        error_ = std::string(compressionName(kind_)) + " stream truncated after " + std::to_string(at) + " bytes";
      else
        fault("the decoder makes no progress");
      done_ = true;
    }
  }
  return total;
}

}  // namespace gowb
