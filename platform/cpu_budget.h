// SPDX-License-Identifier: GPL-3.0-or-later
// The processors a process may keep busy: those its affinity mask allows
// (taskset, a batch scheduler's cpuset), fewer when its control group's CPU
// quota (cgroup v2 cpu.max, v1 cpu.cfs_quota_us) grants less time than that.
// A container or a cluster job sees every core of the machine in
// hardware_concurrency() while it may use only a few.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lc {

// The workers worth starting: at least 1.
unsigned usableCpus();

// The processors in the calling thread's affinity mask; 0 when unknown.
unsigned affinityCpus();

// The CPU time a control group grants, in processors (1.5 for "150000
// 100000"), or none for "max" or text that is not a quota.
std::optional<double> quotaFromCpuMax(std::string_view cpuMax);
std::optional<double> quotaFromCfs(std::string_view quotaUs, std::string_view periodUs);

// The smallest quota of the process's control group and the groups above
// it, from the text of /proc/self/cgroup and the cgroup file systems under
// `root` (normally /sys/fs/cgroup); none when no group limits the time.
std::optional<double> cgroupCpuQuota(const std::filesystem::path& root, const std::string& procSelfCgroup);

// min(affinity, quota rounded up), at least 1; an unknown affinity (0)
// counts as `fallback` processors.
unsigned cpusWithin(unsigned affinity, std::optional<double> quota, unsigned fallback);

}  // namespace lc
