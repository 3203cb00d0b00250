// Whole-file reading and writing for the move list files, for paths of any length.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gowb {

// Files larger than this are read only up to this size.
constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;

// The bytes of the file at `path`, or nothing when it cannot be opened or read (a directory,
// a missing file). Paths longer than the system's limit are opened component by component.
std::optional<std::string> readFileBytes(const std::string& path);

// Creates or replaces the file at `path` with `data`; false when it cannot be written.
bool writeFileBytes(const std::string& path, std::string_view data);

}  // namespace gowb
