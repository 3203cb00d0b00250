// Paths relative to a state's folder: the folder that tests and tools give to the core in place
// of the working folder.
#pragma once

#include <filesystem>
#include <string>

namespace gowb {

// `name` under `folder`; an empty folder means the working folder, and `name` stays relative.
inline std::filesystem::path under(const std::filesystem::path& folder, const std::string& name) {
  return folder.empty() ? std::filesystem::path(name) : folder / name;
}

}  // namespace gowb
