/*
 * Takes the CPU count of the affinity mask and lowers it to the cgroup quota when one can be read.
 * A missing file, an unlimited quota and malformed text all become an empty optional, so they mean
 * no limit rather than an error.
 */
#include "common/cores.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

namespace gowb {

namespace {

std::optional<long long> parseCount(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Trailing text is accepted: "12x" gives 12. Empty text and values beyond long long give
  // nothing; "-1" parses and is left for quotaCores to turn down.
  if (ec != std::errc() || ptr == text.data()) return std::nullopt;
  return value;
}

std::optional<int> quotaCores(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  // 150000 over 100000 gives 249999 / 100000 = 2 cores; 50000 over 100000 gives 149999 / 100000 =
  // 1.
  return static_cast<int>(std::max(1LL, (quota + period - 1) / period));
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

int affinityCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency() may return 0 when the count is unknown; max raises that to 1.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The quota of the cgroup this process is in: v2's cpu.max at the unified hierarchy's mount (a
// container sees its own cgroup there), else v1's cpu controller.
std::optional<int> cgroupCores() {
  // A v2 text of "max" also falls through to the v1 files.
  if (auto v2 = cgroupV2Cores(fileText("/sys/fs/cgroup/cpu.max"))) return v2;
  return cgroupV1Cores(fileText("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"),
                       fileText("/sys/fs/cgroup/cpu/cpu.cfs_period_us"));
}

}  // namespace

std::optional<int> cgroupV2Cores(const std::string& cpuMax) {
  std::istringstream words(cpuMax);
  std::string quota, period;
  if (!(words >> quota >> period) || quota == "max") return std::nullopt;
  const auto q = parseCount(quota), p = parseCount(period);
  if (!q || !p) return std::nullopt;
  return quotaCores(*q, *p);
}

std::optional<int> cgroupV1Cores(const std::string& quota, const std::string& period) {
  std::istringstream qWords(quota), pWords(period);
  std::string q, p;
  if (!(qWords >> q) || !(pWords >> p)) return std::nullopt;
  const auto qv = parseCount(q), pv = parseCount(p);
  if (!qv || !pv) return std::nullopt;
  return quotaCores(*qv, *pv);
}

int usableCores() {
  const int cores = affinityCores();
  const auto quota = cgroupCores();
  return quota ? std::min(cores, *quota) : cores;
}

}  // namespace gowb
