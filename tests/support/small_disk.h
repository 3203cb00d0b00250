// A tiny file system for tests of full disks: a tmpfs of a few KiB mounted on a fresh folder.
// Mounting needs root (or a user namespace); a test skips when it cannot mount.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/mount.h>
#include <unistd.h>

namespace gowb::test {

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t kib = 64) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gowb-disk-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = "cannot make a folder to mount a tmpfs on: " + std::string(std::strerror(errno));
      return;
    }
    path_ = pattern;
    const std::string options = "size=" + std::to_string(kib) + "k";
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_)
      why_ = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) +
             "; mounting needs root with CAP_SYS_ADMIN): the full disk is not tried";
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Why the disk is not mounted, for the test's skip message.
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return path_; }

  // Fills the disk with one file until a write fails; returns its path (delete it to free room).
  std::filesystem::path fill() const {
    const auto p = path_ / "filler";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return p;
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    return p;
  }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace gowb::test
