// SPDX-License-Identifier: GPL-3.0-or-later
// A manifest's cells are the values of their options, whatever they look
// like: a cell that reads as an option is a bad value of its own column.
#include "tools/cli/batch_manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace lc::cli {
namespace {

TEST(BatchManifest, CellsThatLookLikeOptionsAreValuesOfTheirColumn) {
    const std::string header = "file,sections,kind,band,curve,window,passes,suppression,auto_filter\n";
    struct Case {
        const char* row;
        bool usable;  // the row's command runs; else it carries a usage error
    } cases[] = {
        {"a.wav,150:1260,,-h,,,,,", false},         {"a.wav,150:1260,,--help,,,,,", false},
        {"a.wav,150:1260,--version,,,,,,", false},  {"a.wav,-h,,,,,,,", false},
        {"a.wav,150:1260,,,--help-all,,,,", false}, {"a.wav,150:1260,,,,,,--out=/tmp/x.cor,", false},
        {"a.wav,150:1260,,,,,,auto,", true},        {"a.wav,150:1260,,coherent,top,,all,,", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Manifest m;
        std::string error;
        ASSERT_TRUE(parseManifest(header + c.row + "\n", "/data", "m.csv", m, error)) << error;
        ASSERT_EQ(m.rows.size(), 1u);
        const ManifestRow& row = m.rows[0];
        EXPECT_TRUE(row.options.helpText.empty());
        EXPECT_TRUE(row.options.out.empty());
        if (c.usable) {
            EXPECT_TRUE(row.usageError.empty()) << row.usageError;
            EXPECT_EQ(row.options.command, "measure");
        } else {
            EXPECT_FALSE(row.usageError.empty());
        }
    }
}

}  // namespace
}  // namespace lc::cli
