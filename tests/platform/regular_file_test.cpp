// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the system's files: only regular files, never blocking on a FIFO.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/dynamic_library.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

// Tries the file readers on things that are not regular files, then on a small file at and just
// above the size limit. The FIFO has no writer, so a plain blocking open would hang the test
// instead of failing it. A refused read must also leave the caller's buffer empty.
TEST(RegularFile, FifosFoldersAndMissingFilesAreRefusedAtOnce) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::string bytes = "alt";
    // The empty name makes dir / name the folder itself.
    for (const char* name : {"fifo", "fehlt", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(regularFileReadable(dir / name));
        EXPECT_EQ(readRegularFile(dir / name, bytes, 100), FileRead::kCannotOpen);
        EXPECT_TRUE(bytes.empty());
        IniFile ini;
        EXPECT_FALSE(ini.load(dir / name));
    }
    std::string error;
    EXPECT_FALSE(DynamicLibrary::open((dir / "fifo").string(), &error).loaded());
    EXPECT_NE(error.find("not a readable library"), std::string::npos) << error;
}

TEST(RegularFile, ReadsUpToItsLimit) {
    test::TempDir dir;
    test::writeAll(dir / "f", "12345");
    std::string bytes;
    EXPECT_EQ(readRegularFile(dir / "f", bytes, 5), FileRead::kOk);
    EXPECT_EQ(bytes, "12345");
    // The limit is inclusive: five bytes pass at 5 and fail at 4. The buffer still holds 12345
    // from the read before, so its being empty shows that it was cleared.
    EXPECT_EQ(readRegularFile(dir / "f", bytes, 4), FileRead::kTooLarge);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace lc
