// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli killed with SIGKILL at random moments of its saves: every
// measurement file is the old one or the complete new one, never empty or
// partial, and the temporaries of killed saves do not pile up.
// LEAKCORR_KILLED_SAVES sets the number of kills (200 for the full probe).
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <random>

#include "tests/e2e/cli/cli_sandbox.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;

int killCount() {
    const char* n = std::getenv("LEAKCORR_KILLED_SAVES");
    return n ? std::max(1, std::atoi(n)) : 32;
}

// The save date and time lie before the parameter record; everything after
// is the same for every save of one command.
constexpr std::size_t kSaveTimeEnd = 60;
constexpr std::size_t kHeaderBytes = 7906;

bool sameMeasurement(const std::string& a, const std::string& b) {
    return a.size() == b.size() && a.size() > kSaveTimeEnd && a.compare(kSaveTimeEnd, a.npos, b, kSaveTimeEnd) == 0;
}

// Header and four spectra of N/2 + 1 floats for a power of two N.
bool wholeMeasurementSize(std::size_t size) {
    if (size <= kHeaderBytes || (size - kHeaderBytes) % 16 != 0) return false;
    return std::has_single_bit((size - kHeaderBytes) / 16 - 1);
}

microseconds timeOf(const CliSandbox& box, const std::vector<std::string>& args) {
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(box.run(args).exitCode, 0);
    return std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - begin);
}

TEST(KilledSave, LeavesTheOldOrTheCompleteNewFileAndNoTemporaries) {
    CliSandbox box;
    const fs::path startFile = box.programDir() / "cwstart.cor";
    struct Command {
        fs::path out;
        std::vector<std::string> args;
        microseconds duration{};
        std::string complete{};
    };
    Command measure{box.path("m.cor"),
                    {"measure", "--source", "sim:3", "--sections", "150:1260", "--dir", box.programDir().string()},
                    {},
                    {}};
    measure.args.insert(measure.args.end(), {"--out", measure.out.string()});
    Command evaluate{box.path("e.cor"), {"evaluate", measure.out.string(), "--sections", "200:1000"}, {}, {}};
    evaluate.args.insert(evaluate.args.end(), {"--out", evaluate.out.string()});
    for (Command* c : {&measure, &evaluate}) {
        c->duration = timeOf(box, c->args);
        c->complete = readFile(c->out);
    }
    ASSERT_TRUE(wholeMeasurementSize(measure.complete.size()));
    const std::vector<std::string> before = box.files();

    // Kills spread over the whole run, half of them in its last fifth where
    // the saves happen; every other one hits a save to a new file.
    std::mt19937 random(17);
    int struck = 0;
    for (int i = 0; i < killCount(); ++i) {
        Command& c = i % 4 < 2 ? evaluate : measure;
        if (i % 2 == 0) fs::remove(c.out);
        const bool fresh = !fs::exists(c.out);
        const std::string old = fresh ? std::string() : readFile(c.out);
        std::uniform_real_distribution<double> share(i % 8 < 4 ? 0.0 : 0.8, 1.05);
        const auto after = microseconds(static_cast<long>(share(random) * double(c.duration.count())));
        if (box.runFor(c.args, after).exitCode == -1) ++struck;

        SCOPED_TRACE("kill " + std::to_string(i) + " after " + std::to_string(after.count()) + " us");
        if (fs::exists(c.out)) {
            const std::string now = readFile(c.out);
            EXPECT_TRUE(sameMeasurement(now, c.complete) || (!fresh && now == old)) << now.size() << " bytes";
        } else {
            EXPECT_TRUE(fresh) << "the old file is gone";
        }
        EXPECT_TRUE(wholeMeasurementSize(fs::file_size(startFile))) << "start file " << fs::file_size(startFile);
    }
    EXPECT_GT(struck, 0);

    // The next runs remove what the killed ones left.
    ASSERT_EQ(box.run(measure.args).exitCode, 0);
    ASSERT_EQ(box.run(evaluate.args).exitCode, 0);
    EXPECT_EQ(box.files(), before) << "temporaries of killed saves are left";
}

}  // namespace
}  // namespace lc::clirun
