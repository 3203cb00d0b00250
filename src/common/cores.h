// How many cores this process may use: the default worker count of every command that works on
// several threads.
#pragma once

#include <optional>
#include <string>

namespace gowb {

// The cores this process may run on: the CPUs of its affinity mask (taskset, cpusets), lowered to
// the CPU quota of its cgroup where one is set (a container's --cpus), rounded up; at least 1.
// std::thread::hardware_concurrency() counts every CPU of the machine and sees neither limit.
int usableCores();

// The quota of a cgroup v2 "cpu.max" text ("max 100000" or "150000 100000") as a core count,
// rounded up; nothing when no quota is set or the text does not parse.
std::optional<int> cgroupV2Cores(const std::string& cpuMax);

// The same for cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us texts (quota -1: none).
std::optional<int> cgroupV1Cores(const std::string& quota, const std::string& period);

}  // namespace gowb
