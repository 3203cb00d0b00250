/*
 * Turns files into byte strings and numbers, and back. The get functions build a value from bytes
 * by shifts and the put functions append bytes in the same low-first order, so the layout does not
 * depend on the machine. Writing runs through writeStream, which pulls chunks from a callback into
 * an atomic writer; writeWhole is its one-chunk case.
 */
#include "tables/table_io.h"

#include <cstring>
#include <vector>

#include "common/file_io.h"

namespace gowb::tableio {

std::optional<std::string> readWhole(const std::filesystem::path& path) {
  FileRead r = readFile(path.string());
  if (!r) return std::nullopt;
  return std::move(r.bytes);
}

std::optional<std::int32_t> readCount(const std::filesystem::path& path) {
  FileReader in;
  char bytes[4];
  if (!in.open(path.string()) || !in.read(bytes, 4)) return std::nullopt;
  return getInt32(bytes);
}

// The caller guarantees 4 readable bytes. The unsigned char cast keeps bytes from 0x80 up from
// being sign-extended into the higher ones. Bytes 00 08 00 00 give 0x800 = 2048.
std::int32_t getInt32(const char* p) {
  std::uint32_t u = 0;
  for (int b = 3; b >= 0; --b) u = (u << 8) | static_cast<unsigned char>(p[b]);
  return static_cast<std::int32_t>(u);
}

std::int16_t getInt16(const char* p) {
  // Bytes F0 D8 give 0xD8F0 = 55536, which the cast turns into -10000.
  return static_cast<std::int16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}

double getDouble(const char* p) {
  std::uint64_t u = 0;
  for (int b = 7; b >= 0; --b) u = (u << 8) | static_cast<unsigned char>(p[b]);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

void putInt32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(u >> (8 * b)));
}

void putInt16(std::string& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

void putDouble(std::string& out, double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int b = 0; b < 8; ++b) out.push_back(static_cast<char>(u >> (8 * b)));
}

FileStatus writeStream(const std::filesystem::path& path, const std::function<bool(std::string&)>& fill) {
  AtomicFileWriter out;
  if (FileStatus s = out.open(path.string(), true); !s) return s;
  std::string chunk;
  bool more = true;
  while (more && out.error().empty()) {
    chunk.clear();
    // The chunk is appended even when fill returns false, so the last call may still deliver data;
    // writeWhole depends on this.
    more = fill(chunk);
    out.append(chunk);
  }
  return out.commit();
}

FileStatus writeWhole(const std::filesystem::path& path, std::string_view data) {
  bool done = false;
  return writeStream(path, [&](std::string& chunk) {
    if (!done) chunk.assign(data);
    done = true;
    return false;
  });
}

std::string reasonOf(const std::string& error, const std::filesystem::path& path) {
  const std::string prefix = path.string() + ": ";
  return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
}

}  // namespace gowb::tableio
