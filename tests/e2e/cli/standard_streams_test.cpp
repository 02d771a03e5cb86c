// SPDX-License-Identifier: GPL-3.0-or-later
// A file named "-" is standard input or output: what a command reads from a
// pipe or writes into one is what it reads from or writes to a file.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/cli/cli_sandbox.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

// Stores one simulated measurement for the suite, then checks that commands given "-" give the
// results they give with named files. The sandbox holding m.cor sits behind a static pointer, made
// before the first test and deleted after the last, so the tests share one folder and must leave
// m.cor as it is. Where output is compared, a run on a named file supplies the expected text, and
// the folder is checked for files that should not be there.
class StandardStreams : public testing::Test {
protected:
    static void SetUpTestSuite() {
        box_ = new CliSandbox;
        const CliResult r = box_->run({"measure", "--source", "sim:4", "--sections", "150:1260", "--out",
                                       box_->path("m.cor").string(), "--dir", box_->programDir().string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    static void TearDownTestSuite() {
        delete box_;
        box_ = nullptr;
    }
    static std::string cor() { return box_->path("m.cor").string(); }
    static CliSandbox* box_;
};
CliSandbox* StandardStreams::box_ = nullptr;

TEST_F(StandardStreams, StoredMeasurementFromStandardInput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info"}, {"info", "--json"}, {"evaluate", "--band", "100-900", "--json"}}) {
        // The file goes right after the command name: info --json becomes info m.cor --json for
        // the file and info - --json for the pipe.
        std::vector<std::string> fromFile = args, fromPipe = args;
        fromFile.insert(fromFile.begin() + 1, cor());
        fromPipe.insert(fromPipe.begin() + 1, "-");
        const CliResult file = box_->run(fromFile), pipe = box_->runWithInput(fromPipe, cor());
        SCOPED_TRACE(args[0]);
        ASSERT_EQ(file.exitCode, 0) << file.err;
        EXPECT_EQ(pipe.exitCode, 0) << pipe.err;
        EXPECT_EQ(pipe.out, file.out);
    }
    const auto before = box_->files();
    // /dev/null is at its end from the start. The refusal must name standard input, and the folder
    // listing must stay the same, so the failed run leaves nothing behind.
    const CliResult empty = box_->runWithInput({"info", "-"}, "/dev/null");
    EXPECT_EQ(empty.exitCode, 3);
    EXPECT_NE(empty.err.find("standard input"), std::string::npos) << empty.err;
    EXPECT_EQ(box_->files(), before);
}

TEST_F(StandardStreams, ExportToStandardOutput) {
    const fs::path csv = box_->path("curves.csv");
    ASSERT_EQ(box_->run({"export", cor(), "--csv", csv.string()}).exitCode, 0);
    const CliResult r = box_->run({"export", cor(), "--csv=-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, readFile(csv));
    EXPECT_FALSE(fs::exists(box_->path("-"))) << "no file named -";
    // Two empty outputs would pass the comparison above, so the size shows that there are curves
    // in it.
    EXPECT_GT(r.out.size(), 1000u);
}

TEST_F(StandardStreams, BatchManifestFromStandardInputResultsToStandardOutput) {
    const fs::path manifest = box_->path("manifest.csv");
    // The unnamed stream is destroyed at the semicolon, which flushes and closes the manifest
    // before the command runs.
    std::ofstream(manifest) << "file,sections\n" << cor() << ",150:1260\nabsent.cor,150:1260\n";
    const CliResult r = box_->runWithInput({"batch", "-", "--csv", "-", "--jobs", "2", "--dir",
                                            box_->programDir().string()},
                                           manifest);
    // A bad row does not stop the batch: the good row reports 0, the absent file 3, and the whole
    // run ends with 3.
    EXPECT_EQ(r.exitCode, 3) << "one row cannot be read\n" << r.err;
    EXPECT_EQ(r.out.rfind("file,exit_code,", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(cor() + ",0,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("absent.cor,3,"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(box_->path("-")));

    const CliResult none = box_->runWithInput({"batch", "-", "--dir", box_->programDir().string()}, "/dev/null");
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_NE(none.err.find("standard input has no header line"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace lc::clirun
