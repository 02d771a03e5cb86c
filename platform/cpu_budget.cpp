// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cpu_budget.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace lc {
namespace {

namespace fs = std::filesystem;

// Reads a whole number with blanks around it and a newline after it, so "100000\n" gives 100000.
// Empty text gives nullopt.
std::optional<double> number(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits followed by anything else are refused too: "1.5" stops at the point and gives
    // nullopt, not 1.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return double(value);
}

// Quota over period is the number of CPUs: 150000 over 100000 gives 1.5. A quota that is missing,
// zero or negative means no limit, and a zero period never reaches the division.
std::optional<double> quotient(std::optional<double> quota, std::optional<double> period) {
    if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
    return *quota / *period;
}

// A file that cannot be opened gives an empty line, which the parsers turn into "no limit".
std::string firstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// nullopt stands for no limit, so it never replaces a limit already found.
void keepSmaller(std::optional<double>& smallest, std::optional<double> candidate) {
    if (candidate && (!smallest || *candidate < *smallest)) smallest = candidate;
}

// The folders of a group and of every group above it; a group path the
// file system does not show (a container sees its own group as the root)
// leaves the root alone.
std::vector<fs::path> groupFolders(const fs::path& mount, const std::string& group) {
    std::vector<fs::path> folders{mount};
    fs::path folder = mount;
    // relative_path() drops the leading slash; appending an absolute path would replace `mount`.
    // "/a/b" gives mount, mount/a and mount/a/b.
    for (const fs::path& part : fs::path(group).relative_path()) {
        if (part.empty()) continue;
        folder /= part;
        folders.push_back(folder);
    }
    std::error_code ec;
    // Checking the deepest folder is enough, as it cannot exist without its parents.
    if (!fs::is_directory(folders.back(), ec)) return {mount};
    return folders;
}

std::optional<double> v2Quota(const fs::path& mount, const std::string& group) {
    std::optional<double> smallest;
    // A limit on a parent group binds the groups below it as well, so the tightest one on the path
    // counts.
    for (const fs::path& folder : groupFolders(mount, group))
        keepSmaller(smallest, quotaFromCpuMax(firstLine(folder / "cpu.max")));
    return smallest;
}

std::optional<double> v1Quota(const fs::path& mount, const std::string& group) {
    std::optional<double> smallest;
    for (const fs::path& folder : groupFolders(mount, group))
        keepSmaller(smallest,
                    quotaFromCfs(firstLine(folder / "cpu.cfs_quota_us"), firstLine(folder / "cpu.cfs_period_us")));
    return smallest;
}

// Compares whole names: "cpu" is found in "cpu,cpuacct" but not in "cpuset".
bool listsController(const std::string& controllers, const std::string& name) {
    std::istringstream list(controllers);
    for (std::string c; std::getline(list, c, ',');)
        if (c == name) return true;
    return false;
}

}  // namespace

// "50000 100000" gives 0.5; "max 100000" and a line without a space give nullopt.
std::optional<double> quotaFromCpuMax(std::string_view cpuMax) {
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view quota = cpuMax.substr(0, space);
    if (quota == "max") return std::nullopt;
    return quotient(number(quota), number(cpuMax.substr(space + 1)));
}

std::optional<double> quotaFromCfs(std::string_view quotaUs, std::string_view periodUs) {
    return quotient(number(quotaUs), number(periodUs));  // -1: no quota
}

std::optional<double> cgroupCpuQuota(const fs::path& root, const std::string& procSelfCgroup) {
    std::optional<double> smallest;
    std::istringstream lines(procSelfCgroup);
    for (std::string line; std::getline(lines, line);) {
        // hierarchy-id:controllers:path
        const std::size_t first = line.find(':');
        // Without a first colon the npos is passed on, so one test below skips both kinds of
        // malformed line.
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        // The version 2 hierarchy has the id 0 and no controllers, as in "0::/user.slice".
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            keepSmaller(smallest, v2Quota(root, group));
            keepSmaller(smallest, v2Quota(root / "unified", group));  // the hybrid layout
        } else if (listsController(controllers, "cpu")) {
            // The folder may carry the full controller list ("cpu,cpuacct") or just "cpu"; the
            // first that exists is used.
            for (const std::string& name : {controllers, std::string("cpu")})
                if (std::error_code ec; fs::is_directory(root / name, ec)) {
                    keepSmaller(smallest, v1Quota(root / name, group));
                    break;
                }
        }
    }
    return smallest;
}

// An affinity of 0 means unknown and hands over to the fallback, which may be 0 itself; the result
// is at least 1.
unsigned cpusWithin(unsigned affinity, std::optional<double> quota, unsigned fallback) {
    unsigned cpus = affinity > 0 ? affinity : std::max(fallback, 1u);
    // A part of a CPU counts as a whole one: 1.5 gives 2 and 0.5 gives 1. The small subtraction
    // keeps a rounding error just above 2 from giving 3.
    if (quota) cpus = std::min(cpus, unsigned(std::max(1.0, std::ceil(*quota - 1e-9))));
    return std::max(cpus, 1u);
}

unsigned affinityCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Failure is reported as 0, which cpusWithin takes as unknown.
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    return unsigned(CPU_COUNT(&set));
}

unsigned usableCpus() {
    std::ifstream in("/proc/self/cgroup");
    std::stringstream text;
    // When the file cannot be read the text stays empty, no quota is found, and affinity alone
    // sets the count.
    text << in.rdbuf();
    return cpusWithin(affinityCpus(), cgroupCpuQuota("/sys/fs/cgroup", text.str()),
                      std::thread::hardware_concurrency());
}

}  // namespace lc
