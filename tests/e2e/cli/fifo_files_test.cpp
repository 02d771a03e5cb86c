// SPDX-License-Identifier: GPL-3.0-or-later
// A FIFO in place of one of the system's files: the programs refuse it at
// once and go on as without the file (a start file they cannot read is
// written afresh), they never wait for a writer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/e2e/cli/cli_sandbox.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

// A blocked open waits for ever; a run that took this long is hung.
constexpr std::chrono::seconds kHung{8};

struct Case {
    const char* name;
    const char* folder;  // below the sandbox
    const char* file;
    std::vector<std::string> args;
};

TEST(FifoFiles, AFifoInPlaceOfASystemFileIsRefusedWithoutWaiting) {
    const std::vector<std::string> measure{"measure", "--source", "sim:1", "--sections", "150:1260"};
    const std::vector<std::string> board{"measure", "--source", "board", "--sections", "150:1260"};
    const std::vector<std::string> import{"import", "--port", "1"};
    const Case cases[] = {
        {"language file", "program", "cw.lan", measure},
        {"start measurement", "program", "cwstart.cor", measure},
        {"standard parameter set", "program", "cwparast.dat", measure},
        {"standard velocity table", "program", "cwsvelst.dat", measure},
        {"program settings", "config/leakcorr", "leakcorr.ini", board},
        {"board configuration", "config/leakcorr/mcc", "cb.cfg", board},
        {"bus settings", "config/leakcorr", "drv_bus.ini", import},
        {"Devstore settings", "config/leakcorr", "Devstore.Ini", import},
        {"stored measurement", "", "fifo.cor", {"info", "fifo.cor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliSandbox box;
        const fs::path folder = box.root() / c.folder;
        fs::create_directories(folder);
        ASSERT_EQ(::mkfifo((folder / c.file).c_str(), 0600), 0);
        std::vector<std::string> args = c.args;
        if (args[0] != "info") args.insert(args.end(), {"--dir", box.programDir().string()});
        const auto begin = std::chrono::steady_clock::now();
        const CliResult r = box.runFor(args, kHung);
        const auto took = std::chrono::steady_clock::now() - begin;
        EXPECT_NE(r.exitCode, -1) << "still waiting after " << kHung.count() << " s";
        EXPECT_LT(took, std::chrono::seconds(4));
    }
}

}  // namespace
}  // namespace lc::clirun
