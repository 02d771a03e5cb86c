// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing files: what a killed writer leaves and what the next one removes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // directory_iterator gives its entries in no particular order; sorting lets the tests compare
    // whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

// Makes an empty file if there is none and keeps the content of an existing one. Nothing stays
// open, so no lock can protect the file later.
void touch(const fs::path& path) { ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0644)); }

// A temporary is the target's name, ".tmp-" and six characters; "toolongname" has eleven and
// stays. A write clears up only after its own target, while removeStaleTemporaries() takes those
// of all targets in the folder, here the one of n.cor.
TEST(AtomicFile, ANewWriteRemovesTheTemporariesOfKilledWritesOnly) {
    test::TempDir dir;
    touch(dir / "m.cor.tmp-a1B2c3");  // left by a killed save of m.cor
    touch(dir / "m.cor.backup");      // the user's own files
    touch(dir / "m.cor.tmp-toolongname");
    touch(dir / "n.cor.tmp-x1y2z3");  // another file's temporary
    ASSERT_TRUE(writeFileAtomically(dir / "m.cor", std::string("neu")));
    EXPECT_EQ(names(dir.path()),
              (std::vector<std::string>{"m.cor", "m.cor.backup", "m.cor.tmp-toolongname", "n.cor.tmp-x1y2z3"}));

    EXPECT_EQ(removeStaleTemporaries(dir.path()), 1);
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"m.cor", "m.cor.backup", "m.cor.tmp-toolongname"}));
}

TEST(AtomicFile, ATemporaryARunningWriteHoldsIsKept) {
    test::TempDir dir;
    const fs::path held = dir / "m.cor.tmp-Q9w8e7";
    const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, so it also holds against another open in
    // this same process. The test therefore needs no second program to play the running writer.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 0);
    ASSERT_TRUE(writeFileAtomically(dir / "m.cor", std::string("neu")));
    EXPECT_TRUE(fs::exists(held));
    ::close(fd);
    // Closing the only descriptor released the lock, so the same file now counts as left behind.
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 1);
}

TEST(AtomicFile, TheFolderCheckLeavesNothingBehind) {
    test::TempDir dir;
    EXPECT_TRUE(folderTakesFile(dir / "m.cor"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_FALSE(folderTakesFile(dir / "fehlt" / "m.cor"));
    // "abc123" has the six characters a temporary's ending needs, "abc12" only five.
    EXPECT_TRUE(isTemporaryOf(dir / "m.cor.tmp-abc123", dir / "m.cor"));
    EXPECT_FALSE(isTemporaryOf(dir / "m.cor.tmp-abc12", dir / "m.cor"));
}

}  // namespace
}  // namespace lc
