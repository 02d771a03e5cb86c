// SPDX-License-Identifier: GPL-3.0-or-later
// The language file and manuals that ship beside the program reach the
// program folder at start-up; a newer copy there is left alone.
#include <gtest/gtest.h>

#include "app/shipped_files.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

using test::readAll;
using test::writeAll;

TEST(ShippedFiles, CopiedWhenMissingOrOlder) {
    test::TempDir shipped("lc-shipped"), folder("lc-folder");
    writeAll(shipped / "english.lan", "english v2");
    writeAll(shipped / "cw.pdf", "manual v2");
    writeAll(folder / "cw.pdf", "manual v1");
    std::filesystem::last_write_time(folder / "cw.pdf",
                                     std::filesystem::last_write_time(shipped / "cw.pdf") - std::chrono::hours(1));
    writeAll(folder / "cw.lan", "the user's choice");

    EXPECT_EQ(installShippedFiles(folder.path(), shipped.path()), 2);
    EXPECT_EQ(readAll(folder / "english.lan"), "english v2");
    EXPECT_EQ(readAll(folder / "cw.pdf"), "manual v2");
    EXPECT_FALSE(std::filesystem::exists(folder / "english.pdf"));  // not shipped: nothing to copy
    EXPECT_EQ(readAll(folder / "cw.lan"), "the user's choice");

    // Up to date now; a copy newer than the shipped file stays too.
    EXPECT_EQ(installShippedFiles(folder.path(), shipped.path()), 0);
    writeAll(folder / "english.lan", "edited by the user");
    std::filesystem::last_write_time(folder / "english.lan",
                                     std::filesystem::last_write_time(shipped / "english.lan") + std::chrono::hours(1));
    EXPECT_EQ(installShippedFiles(folder.path(), shipped.path()), 0);
    EXPECT_EQ(readAll(folder / "english.lan"), "edited by the user");
    EXPECT_EQ(installShippedFiles(shipped.path(), shipped.path()), 0);
}

// Installed, the language files and the manuals lie in two share folders
// beside bin/; the build tree keeps them beside the program, which comes first.
TEST(ShippedFiles, FoundBesideTheProgramOrInTheInstallPrefix) {
    test::TempDir prefix("lc-prefix"), folder("lc-folder");
    const std::filesystem::path bin = prefix / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(prefix / "share/leakcorr");
    std::filesystem::create_directories(prefix / "share/doc/leakcorr");
    const auto folders = shippedFolders(bin);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], bin);
    EXPECT_TRUE(std::filesystem::equivalent(folders[1], prefix / "share/leakcorr"));
    EXPECT_TRUE(std::filesystem::equivalent(folders[2], prefix / "share/doc/leakcorr"));

    writeAll(prefix / "share/leakcorr/english.lan", "installed english");
    writeAll(prefix / "share/doc/leakcorr/cw.pdf", "installed manual");
    writeAll(bin / "cw.pdf", "manual of the build tree");
    EXPECT_EQ(installShippedFiles(folder.path(), folders), 2);
    EXPECT_EQ(readAll(folder / "english.lan"), "installed english");
    EXPECT_EQ(readAll(folder / "cw.pdf"), "manual of the build tree");
    EXPECT_FALSE(std::filesystem::exists(folder / "english.pdf"));
}

}  // namespace
}  // namespace lc
