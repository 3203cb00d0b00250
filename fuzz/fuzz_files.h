// What the fuzz targets share: the input split into the files of a reader that reads several, each
// file shaped from its part by a one-byte rule, and a private temporary folder those files are
// written to before the real reader reads them by path.
//
// The split: the parts of an input stand one after the other with the marker PART_MARKER
// ("\n--8<--\n") between them; part k is the k-th file of the target's list. A file whose part is
// missing (the input has fewer parts) or empty is not there at all.
//
// The shape: the first byte b of a part says how the rest R of it makes the file:
//   b % 4 == 0  the file is R as it stands;
//   b % 4 == 1  the target's example file (a valid one, written by the program's own writer
//               where there is one) with R after its first four bytes written over it from the
//               offset those four bytes give (little-endian, modulo the example's size + 1; the
//               file grows when R runs past its end): one valid file changed in place, however
//               big the format's files are;
//   b % 4 == 2  the example cut to the length R's first four bytes give (modulo its size + 1);
//   b % 4 == 3  a folder stands where the file should be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gowb::fuzz {

inline constexpr std::string_view PART_MARKER = "\n--8<--\n";

inline std::string_view inputText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first `count` parts of `input`; a part the input does not have is empty. The last part
// runs to the end of the input, markers and all.
std::vector<std::string_view> splitParts(std::string_view input, std::size_t count);

// A folder of its own under $TMPDIR (or /tmp) for the whole run, emptied by clear() before each
// input and removed when the process ends.
class FuzzFolder {
 public:
  explicit FuzzFolder(const char* name);
  ~FuzzFolder();
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Removes everything inside the folder.
  void clear() const;
  // Writes `bytes` as the file `relative`, making its folders.
  void write(const std::string& relative, std::string_view bytes) const;
  // Makes the file `relative` from `part` by the shape rule above, with `example` as the valid file.
  void place(const std::string& relative, std::string_view part, std::string_view example) const;
  // The whole file `relative`, or nothing when it cannot be read.
  std::optional<std::string> read(const std::string& relative) const;
  // The files `names`, each "" when it cannot be read.
  std::vector<std::string> readAll(const std::vector<std::string>& names) const;
  // Empties the folder and makes file k of `names` from part k of `input` over examples[k].
  // Returns the parts.
  std::vector<std::string_view> placeParts(std::string_view input, const std::vector<std::string>& names,
                                           const std::vector<std::string>& examples) const;

 private:
  std::filesystem::path path_;
};

// A check of what a reader gave: prints `what` and aborts, which the fuzzer reports as a crash.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace gowb::fuzz
