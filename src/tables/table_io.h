// Internal: the file access of the tables core. Small files go through the project's whole-file
// helpers; the big ones (the saved table, up to NRAMAX × RAZMA bytes, and sample files) are
// streamed with the file module's FileReader. Writers build the new file
// beside the old one and rename it over the old one only when every byte is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_io.h"

namespace gowb::tableio {

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> readWhole(const std::filesystem::path& path);

// A 4-byte little-endian count; nothing when the file is missing or shorter than 4 bytes.
std::optional<std::int32_t> readCount(const std::filesystem::path& path);

std::int32_t getInt32(const char* p);
std::int16_t getInt16(const char* p);
double getDouble(const char* p);
void putInt32(std::string& out, std::int32_t v);
void putInt16(std::string& out, std::int16_t v);
void putDouble(std::string& out, double v);

// Writes `data` as the file at `path` (the folder must exist); the error says why it could not be.
FileStatus writeWhole(const std::filesystem::path& path, std::string_view data);

// Streams the file: `fill` appends to the chunk it is given and returns false when done.
FileStatus writeStream(const std::filesystem::path& path, const std::function<bool(std::string&)>& fill);

// "<path>: <reason>" of a file error without its path: the reason alone.
std::string reasonOf(const std::string& error, const std::filesystem::path& path);

}  // namespace gowb::tableio
