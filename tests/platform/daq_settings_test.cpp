// SPDX-License-Identifier: GPL-3.0-or-later
// Where the board's library is looked for: a bare name that is not in the
// board folder goes to the loader's search (the program's plug-in folder),
// a name with a folder stays inside the board folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/daq_settings.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

TEST(BoardLibraryPlace, BareNameOutsideTheBoardFolderIsSearchedForByTheLoader) {
    test::TempDir dir;
    const std::filesystem::path config = dir.path() / "config", board = config / "mcc";
    std::filesystem::create_directories(board);
    std::ofstream(board / "cb.cfg") << "Board #0 = PCM-DAS16D/12\n";
    std::ofstream(board / "libhere.so") << "";
    setenv("LEAKCORR_CONFIG_DIR", config.c_str(), 1);
    const struct {
        const char* library;
        std::string expected;
    } cases[] = {
        {"libcbsim.so", "libcbsim.so"},
        {"libhere.so", (board / "libhere.so").string()},
        {"lib/libcbsim.so", (board / "lib/libcbsim.so").string()},
        {"/opt/daq/libcbw.so", "/opt/daq/libcbw.so"},
    };
    for (const auto& c : cases) {
        std::ofstream(config / "leakcorr.ini") << "[DAQ]\nLibrary=" << c.library << "\n";
        const BoardConfigurationPlace place = locateBoardConfiguration(dir.path() / "program");
        ASSERT_TRUE(place.found) << c.library;
        EXPECT_EQ(place.libraryPath, c.expected) << c.library;
    }
    unsetenv("LEAKCORR_CONFIG_DIR");
}

}  // namespace
}  // namespace lc
