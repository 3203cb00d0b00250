// Paths relative to a state's folder: the folder that tests and tools give to the core in place
// of the working folder.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace gowb {

// `name` under `folder`; an empty folder means the working folder, and `name` stays relative.
inline std::filesystem::path under(const std::filesystem::path& folder, const std::string& name) {
  return folder.empty() ? std::filesystem::path(name) : folder / name;
}

// The levels of `folder` that do not exist yet, deepest first: what creating it would make. A link,
// even one to nothing, exists; so does a level that cannot be looked at.
inline std::vector<std::filesystem::path> missingFolders(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 || errno != ENOENT) break;
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  return missing;
}

}  // namespace gowb
