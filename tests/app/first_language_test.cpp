// SPDX-License-Identifier: GPL-3.0-or-later
// The first start takes English on a desktop that is not German, and only on
// a first start: a folder with a start measurement or a kept language file
// keeps what it has.
#include <gtest/gtest.h>

#include "app/first_language.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

using test::readAll;
using test::writeAll;

TEST(FirstStartLanguage, EnglishOnlyOnAFirstStartOfANonGermanDesktop) {
    struct Case {
        const char* name;
        bool german;
        const char* present;  // a file the folder holds already, or null
        bool english;
    };
    const Case cases[] = {
        {"english desktop", false, nullptr, true},
        {"german desktop", true, nullptr, false},
        {"not the first start", false, "cwstart.cor", false},
        {"language kept", false, "cw.lan", false},
    };
    for (const Case& c : cases) {
        test::TempDir folder("lc-first");
        writeAll(folder / "english.lan", "the english texts");
        if (c.present) writeAll(folder / c.present, "there before");
        std::string manual;
        EXPECT_EQ(chooseFirstStartLanguage(folder.path(), c.german, manual), c.english) << c.name;
        if (c.english) {
            EXPECT_EQ(readAll(folder / "cw.lan"), "the english texts") << c.name;
            EXPECT_EQ(manual, (folder / "english.pdf").string()) << c.name;
        } else {
            EXPECT_TRUE(manual.empty()) << c.name;
            EXPECT_EQ(std::filesystem::exists(folder / "cw.lan"), c.present && std::string(c.present) == "cw.lan")
                << c.name;
        }
    }
    // Without the shipped English file there is nothing to take.
    test::TempDir bare("lc-first");
    std::string manual;
    EXPECT_FALSE(chooseFirstStartLanguage(bare.path(), false, manual));
    EXPECT_FALSE(std::filesystem::exists(bare / "cw.lan"));
}

}  // namespace
}  // namespace lc
