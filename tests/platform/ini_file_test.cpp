// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files written and read again keep their sections.
#include <gtest/gtest.h>

#include "platform/ini_file.h"

namespace lc {
namespace {

TEST(IniFileText, WrittenTextParsesBackToTheSameText) {
    for (const char* text : {"[]\n[Ports]\nCOM1=/dev/ttyS0\n", "k=v\n[A]\nx=1\n", "[A]\n\n[]\ny=2\n", "[]\n"}) {
        SCOPED_TRACE(text);
        const std::string once = IniFile::parse(text).text();
        EXPECT_EQ(IniFile::parse(once).text(), once);
    }
}

}  // namespace
}  // namespace lc
