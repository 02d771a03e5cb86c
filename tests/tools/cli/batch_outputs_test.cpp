// SPDX-License-Identifier: GPL-3.0-or-later
// The names a batch gives the rows' measurement files: the manifest's paths
// mirrored, a manifest line where a name was taken, never two alike, never
// outside the out folder.
#include "tools/cli/batch_outputs.h"

#include <gtest/gtest.h>

namespace lc::cli {
namespace {

TEST(BatchOutFiles, MirroredUniqueAndBelowTheOutFolder) {
    const std::string manifest =
        "file,sections\n"
        "a.wav,150:1260\n"      // 2
        "a.wav,200:1000\n"      // 3: the same recording again
        "a_2.wav,150:1260\n"    // 4
        "sub/a.wav,150:1260\n"  // 5
        "a.flac,150:1260\n"     // 6: another recording, the same name
        "../up/b.wav,150:1260\n"
        "/abs/c.wav,150:1260\n"
        "sub/./../d.cor,150:1260\n"
        "sub/,150:1260\n"
        "a.line3.wav,150:1260\n"       // 11: the name line 3 got
        "a.wav,150:1260,,,,,,,,,,\n";  // 12: a row with a usage error is named too
    Manifest m;
    std::string error;
    ASSERT_TRUE(parseManifest(manifest, "/data", "m.csv", m, error)) << error;
    assignOutFiles(m, "/out");
    const std::vector<std::string> expected{"/out/a.cor",          "/out/a.line3.cor",
                                            "/out/a_2.cor",        "/out/sub/a.cor",
                                            "/out/a.line6.cor",    "/out/b.cor",
                                            "/out/c.cor",          "/out/d.cor",
                                            "/out/sub/line10.cor", "/out/a.line3.line11.cor",
                                            "/out/a.line12.cor"};
    ASSERT_EQ(m.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m.rows[i].outFile, expected[i]) << "line " << m.rows[i].line;
        EXPECT_EQ(m.rows[i].options.out, m.rows[i].usageError.empty() ? expected[i] : "");
    }
}

}  // namespace
}  // namespace lc::cli
