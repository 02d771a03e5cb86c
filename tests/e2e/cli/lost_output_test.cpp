// SPDX-License-Identifier: GPL-3.0-or-later
// Output that does not arrive is a failure: every command whose standard
// output is a full disk or a pipe nobody reads (SIGPIPE ignored, as under
// many service managers) says so and ends with exit code 3, and a batch row
// whose line was lost is not done, so --skip-existing runs it again.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/e2e/cli/cli_sandbox.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

struct Sink {
    const char* name;
    std::vector<std::string> wrapper;  // runs the command with its standard output there
};

const Sink kSinks[] = {
    {"a full disk", {"sh", "-c", "exec \"$@\" > /dev/full", "sh"}},
    {"a pipe without a reader",
     {LEAKCORR_PYTHON, "-c",
      "import os, signal, sys\n"
      "r, w = os.pipe(); os.close(r); os.dup2(w, 1)\n"
      "signal.signal(signal.SIGPIPE, signal.SIG_IGN)\n"
      "os.execv(sys.argv[1], sys.argv[1:])\n"}},
};

class LostOutput : public testing::Test {
protected:
    static void SetUpTestSuite() {
        box_ = new CliSandbox;
        const CliResult r = box_->run({"measure", "--source", "sim:4", "--sections", "150:1260", "--out",
                                       box_->path("m.cor").string(), "--dir", box_->programDir().string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::ofstream(box_->path("rows.csv")) << "file,sections\nm.cor,150:1260\nm.cor,100:1200\nm.cor,200:1000\n";
    }
    static void TearDownTestSuite() {
        delete box_;
        box_ = nullptr;
    }
    static std::string at(const std::string& name) { return box_->path(name).string(); }
    static CliSandbox* box_;
};
CliSandbox* LostOutput::box_ = nullptr;

TEST_F(LostOutput, EveryCommandFailsWithExitCode3AndTheReason) {
    const std::string dir = box_->programDir().string();
    const std::vector<std::vector<std::string>> commands{
        {"info", at("m.cor")},
        {"info", at("m.cor"), "--json"},
        {"evaluate", at("m.cor"), "--band", "100-900"},
        {"evaluate", at("m.cor"), "--json"},
        {"measure", "--source", "sim:4", "--sections", "150:1260", "--dir", dir},
        {"measure", "--source", "sim:4", "--sections", "150:1260", "--dir", dir, "--json"},
        {"export", at("m.cor"), "--csv", "-"},
        {"batch", at("rows.csv"), "--dir", dir},
        {"batch", at("rows.csv"), "--dir", dir, "--csv", "-"},
        {"device", "sound-cards"},
        {"device", "sound-cards", "--json"},
        {"--help"},
        {"-V"},
    };
    for (const Sink& sink : kSinks) {
        for (const auto& args : commands) {
            SCOPED_TRACE(std::string(sink.name) + ": " + testing::PrintToString(args));
            const CliResult r = box_->runWrapped(sink.wrapper, args);
            EXPECT_EQ(r.exitCode, 3) << r.err;
            EXPECT_NE(r.err.find("cannot write standard output"), std::string::npos) << r.err;
        }
    }
}

// The cluster recipe's `>> rows.jsonl` on a full disk: no row is taken for
// done, so the run after it computes every row and the merge misses none.
TEST_F(LostOutput, ABatchRowWhoseLineWasLostIsNotSkippedLater) {
    const fs::path out = box_->path("out");
    const std::vector<std::string> batch{"batch",     at("rows.csv"), "--dir",           box_->programDir().string(),
                                         "--out-dir", out.string(),   "--skip-existing", "--jobs",
                                         "2"};
    for (const Sink& sink : kSinks) {
        SCOPED_TRACE(sink.name);
        fs::remove_all(out);
        const CliResult lost = box_->runWrapped(sink.wrapper, batch);
        EXPECT_EQ(lost.exitCode, 3) << lost.err;
        EXPECT_NE(lost.err.find("cannot write standard output"), std::string::npos) << lost.err;
        std::set<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(out))
            if (e.is_regular_file()) left.insert(e.path().filename().string());
        EXPECT_TRUE(left.empty()) << "no row is done: " << testing::PrintToString(left);

        const CliResult again = box_->run(batch);
        ASSERT_EQ(again.exitCode, 0) << again.err;
        const std::vector<nlohmann::json> rows = jsonLines(again.out);
        ASSERT_EQ(rows.size(), 3u) << again.out;
        for (const auto& row : rows) {
            EXPECT_FALSE(row.contains("skipped")) << row.dump();
            ASSERT_TRUE(row.contains("out_file")) << row.dump();
            EXPECT_TRUE(fs::is_regular_file(row["out_file"].get<std::string>())) << row.dump();
        }
    }
}

}  // namespace
}  // namespace lc::clirun
