/*
 * Turns one fuzz input into files on disk that a reader can then open by path. placeParts empties
 * the folder, cuts the input at the markers and lets place shape each part into plain bytes, a
 * patched or cut example, a folder, or nothing. The constructor sets path_ once and every file
 * name is resolved against it. Errors while deleting are ignored, but a failed write aborts the
 * run.
 */
#include "fuzz_files.h"

#include <fstream>
#include <system_error>

#include "common/file_io.h"

namespace gowb::fuzz {

namespace fs = std::filesystem;

// The views returned point into the memory of input, which must outlive them.
std::vector<std::string_view> splitParts(std::string_view input, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = input.find(PART_MARKER);
    if (at == std::string_view::npos) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + PART_MARKER.size());
  }
  parts.push_back(input);
  // Pads missing parts with empty views; for a count of 0 it drops the part just pushed.
  parts.resize(count);
  return parts;
}

FuzzFolder::FuzzFolder(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gowb-fuzz-" + name + "-XXXXXX";
  // mkdtemp replaces the X characters inside pattern itself, so path_ can be set only afterwards.
  require(::mkdtemp(pattern.data()) != nullptr, "cannot make the fuzzer's temporary folder");
  path_ = pattern;
}

FuzzFolder::~FuzzFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void FuzzFolder::clear() const {
  std::error_code ec;
  for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate code keeps one failed removal from ending the walk over the other entries.
    std::error_code rc;
    fs::remove_all(it->path(), rc);
  }
}

void FuzzFolder::write(const std::string& relative, std::string_view bytes) const {
  const fs::path p = path_ / relative;
  std::error_code ec;
  // A failure here is not checked directly: the stream then cannot open and the check below
  // aborts.
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  require(static_cast<bool>(out), "cannot write a file into the fuzzer's temporary folder");
}

namespace {

std::uint32_t number4(std::string_view s) {
  std::uint32_t v = 0;
  // Missing bytes count as zero, so "\x05" gives 5; the unsigned cast stops bytes above 127 from
  // sign-extending.
  for (std::size_t k = 0; k < 4 && k < s.size(); ++k) v |= std::uint32_t(static_cast<unsigned char>(s[k])) << (8 * k);
  return v;
}

}  // namespace

void FuzzFolder::place(const std::string& relative, std::string_view part, std::string_view example) const {
  if (part.empty()) return;
  const unsigned shape = static_cast<unsigned char>(part[0]) % 4;
  const std::string_view rest = part.substr(1);
  if (shape == 3) {
    std::error_code ec;
    fs::create_directories(path_ / relative, ec);
    return;
  }
  if (shape == 0) return write(relative, rest);
  // The + 1 lets the offset equal the example's size and avoids a division by zero for an empty
  // example: with 10 bytes, 21 gives 21 % 11 = 10.
  const std::size_t at = number4(rest) % (example.size() + 1);
  std::string file(example);
  if (shape == 2) {
    file.resize(at);
  } else {
    const std::string_view patch = rest.size() > 4 ? rest.substr(4) : std::string_view();
    // A patch of 5 bytes at offset 8 of a 10-byte example makes a file of 13 bytes.
    if (file.size() < at + patch.size()) file.resize(at + patch.size());
    file.replace(at, patch.size(), patch);
  }
  write(relative, file);
}

std::optional<std::string> FuzzFolder::read(const std::string& relative) const {
  FileRead in = readFile((path_ / relative).string());
  if (!in) return std::nullopt;
  return std::move(in.bytes);
}

std::vector<std::string> FuzzFolder::readAll(const std::vector<std::string>& names) const {
  std::vector<std::string> files;
  for (const std::string& name : names) files.push_back(read(name).value_or(""));
  return files;
}

std::vector<std::string_view> FuzzFolder::placeParts(std::string_view input, const std::vector<std::string>& names,
                                                     const std::vector<std::string>& examples) const {
  // Needed first, because place writes nothing for an empty part and a file from the previous
  // input would remain.
  clear();
  const std::vector<std::string_view> parts = splitParts(input, names.size());
  for (std::size_t k = 0; k < names.size(); ++k) place(names[k], parts[k], examples[k]);
  return parts;
}

}  // namespace gowb::fuzz

// libFuzzer calls this once before the first input, outside the per-input timeout: one run on
// the empty input makes what the targets keep for the whole run (their examples written by the
// program's writers, the tables state, the folders), which takes seconds on a loaded machine.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LLVMFuzzerTestOneInput(nullptr, 0);
  return 0;
}
