// SPDX-License-Identifier: GPL-3.0-or-later
// The processors a batch may keep busy: the affinity mask and the control
// group's CPU quota, whichever allows fewer.
#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "platform/cpu_budget.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

namespace fs = std::filesystem;

TEST(CpuBudget, QuotaTexts) {
    EXPECT_EQ(quotaFromCpuMax("max 100000"), std::nullopt);
    EXPECT_EQ(quotaFromCpuMax("150000 100000\n"), 1.5);
    EXPECT_EQ(quotaFromCpuMax("50000 100000"), 0.5);
    EXPECT_EQ(quotaFromCpuMax(""), std::nullopt);
    EXPECT_EQ(quotaFromCpuMax("lots 100000"), std::nullopt);
    EXPECT_EQ(quotaFromCfs("-1", "100000"), std::nullopt);
    EXPECT_EQ(quotaFromCfs("400000\n", "100000\n"), 4.0);
    EXPECT_EQ(quotaFromCfs("400000", "0"), std::nullopt);

    EXPECT_EQ(cpusWithin(8, std::nullopt, 64), 8u);
    EXPECT_EQ(cpusWithin(8, 1.5, 64), 2u);
    EXPECT_EQ(cpusWithin(8, 0.2, 64), 1u);
    EXPECT_EQ(cpusWithin(2, 16.0, 64), 2u);
    EXPECT_EQ(cpusWithin(0, std::nullopt, 6), 6u);
    EXPECT_EQ(cpusWithin(0, std::nullopt, 0), 1u);
}

void writeLine(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    test::writeAll(path, text + "\n");
}

TEST(CpuBudget, TheSmallestQuotaOfTheGroupAndTheGroupsAboveIt) {
    test::TempDir root;
    // cgroup v2: a job group with 3 processors below a user group with 6.
    writeLine(root / "cpu.max", "max 100000");
    writeLine(root / "user/cpu.max", "600000 100000");
    writeLine(root / "user/job/cpu.max", "300000 100000");
    EXPECT_EQ(cgroupCpuQuota(root.path(), "0::/user/job\n"), 3.0);
    EXPECT_EQ(cgroupCpuQuota(root.path(), "0::/user\n"), 6.0);
    EXPECT_EQ(cgroupCpuQuota(root.path(), "0::/\n"), std::nullopt);
    // A group the file system does not show (a container's own view): the root.
    EXPECT_EQ(cgroupCpuQuota(root.path(), "0::/elsewhere\n"), std::nullopt);

    // cgroup v1 with the cpu controller mounted together with cpuacct.
    writeLine(root / "cpu,cpuacct/cpu.cfs_quota_us", "-1");
    writeLine(root / "cpu,cpuacct/cpu.cfs_period_us", "100000");
    writeLine(root / "cpu,cpuacct/slurm/cpu.cfs_quota_us", "250000");
    writeLine(root / "cpu,cpuacct/slurm/cpu.cfs_period_us", "100000");
    EXPECT_EQ(cgroupCpuQuota(root.path(), "4:memory:/slurm\n3:cpu,cpuacct:/slurm\n1:name=systemd:/\n0::/\n"), 2.5);
    EXPECT_EQ(cpusWithin(16, cgroupCpuQuota(root.path(), "3:cpu,cpuacct:/slurm\n"), 16), 3u);
}

TEST(CpuBudget, AThreadBoundToOneProcessorMayUseOne) {
    const unsigned all = usableCpus();
    EXPECT_GE(all, 1u);
    EXPECT_LE(all, std::max(1u, std::thread::hardware_concurrency()));
    // In a thread of its own, so the test program's mask stays as it was.
    unsigned bound = 0;
    std::thread([&] {
        cpu_set_t mine;
        CPU_ZERO(&mine);
        ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &mine)) {
                CPU_SET(cpu, &one);
                break;
            }
        ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        bound = usableCpus();
    }).join();
    EXPECT_EQ(bound, 1u);
}

}  // namespace
}  // namespace lc
