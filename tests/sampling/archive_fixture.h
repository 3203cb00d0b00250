// Archives and compressed files written by a test itself, through libarchive's writer: the forms
// in which collections are published, and hostile ones.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

namespace gowb::test {

// A member of an archive: a regular file with `bytes`, or an entry of another type (AE_IFLNK with
// `bytes` as the target, AE_IFCHR, ...).
struct Member {
  std::string name;
  std::string bytes;
  unsigned type = AE_IFREG;
};

namespace detail {
inline la_ssize_t appendTo(archive*, void* client, const void* data, size_t size) {
  static_cast<std::string*>(client)->append(static_cast<const char*>(data), size);
  return static_cast<la_ssize_t>(size);
}
}  // namespace detail

// The members written as `format` ("ustar", "zip", or "raw": one member's bytes alone) through
// `filter` ("" for none, "gzip", "bzip2", "xz", "zstd"); `options` and `passphrase` as libarchive
// takes them ("zip:encryption=zipcrypt").
inline std::string archiveBytes(const std::string& format, const std::string& filter,
                                const std::vector<Member>& members, const std::string& options = "",
                                const std::string& passphrase = "") {
  std::string out;
  archive* a = archive_write_new();
  archive_write_set_format_by_name(a, format.c_str());
  if (!filter.empty()) archive_write_add_filter_by_name(a, filter.c_str());
  archive_write_set_bytes_in_last_block(a, 1);  // no padding after the last byte
  if (!options.empty()) archive_write_set_options(a, options.c_str());
  if (!passphrase.empty()) archive_write_set_passphrase(a, passphrase.c_str());
  archive_write_open(a, &out, nullptr, detail::appendTo, nullptr);
  for (const Member& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    archive_entry_set_filetype(e, m.type);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_mtime(e, 1000000000, 0);
    if (m.type == AE_IFLNK) archive_entry_set_symlink(e, m.bytes.c_str());
    if (m.type == AE_IFREG) archive_entry_set_size(e, static_cast<la_int64_t>(m.bytes.size()));
    archive_write_header(a, e);
    if (m.type == AE_IFREG) archive_write_data(a, m.bytes.data(), m.bytes.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// One file's bytes compressed by `filter`.
inline std::string compressed(const std::string& filter, const std::string& bytes) {
  return archiveBytes("raw", filter, {{"data", bytes}});
}

}  // namespace gowb::test
