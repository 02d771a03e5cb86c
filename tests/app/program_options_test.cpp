// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line: a file to open, --help, --version, and
// what it refuses.
#include <gtest/gtest.h>

#include "app/program_options.h"

namespace lc {
namespace {

using Action = ProgramOptions::Action;

// A lone dash is a file name, and a double dash ends the options, so a name starting with a dash
// can follow it. Help wins over a file given with it, which is then not kept. A second file is an
// error, but the first stays recorded.
TEST(ProgramOptions, FileHelpVersionAndErrors) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string file;
    };
    const Case cases[] = {
        {{}, Action::kRun, ""},
        {{"site.cor"}, Action::kRun, "site.cor"},
        {{"--", "-odd name.cor"}, Action::kRun, "-odd name.cor"},
        {{"-"}, Action::kRun, "-"},
        {{"--help"}, Action::kHelp, ""},
        {{"-h", "site.cor"}, Action::kHelp, ""},
        {{"--version"}, Action::kVersion, ""},
        {{"-V"}, Action::kVersion, ""},
        {{"--bogus"}, Action::kUsageError, ""},
        {{"a.cor", "b.cor"}, Action::kUsageError, "a.cor"},
    };
    for (const Case& c : cases) {
        const ProgramOptions o = parseProgramOptions(c.args);
        // front() on an empty vector is undefined, and the first case has no arguments.
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(o.action, c.action) << shown;
        EXPECT_EQ(o.file, c.file) << shown;
        EXPECT_EQ(o.error.empty(), c.action != Action::kUsageError) << shown;
    }
    EXPECT_NE(programHelpText().find("Usage: leakcorr [OPTION]... [FILE.cor]"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the following lines open.
    EXPECT_EQ(programVersionText("1.2").rfind("leakcorr 1.2\n", 0), 0u);
}

TEST(ProgramOptions, QtsOwnOptionsAreLeftToQtAndTheRestChecked) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> ours;
    };
    // An option such as -platform takes its value with it, while --platform=xcb and -reverse are
    // single words. After a double dash everything stays, even words that look like Qt options.
    const Case cases[] = {
        {{"-platform", "offscreen", "site.cor"}, {"site.cor"}},
        {{"--platform=xcb", "-reverse", "--bogus"}, {"--bogus"}},
        {{"-style", "Fusion", "-stylesheet", "a.qss", "-widgetcount"}, {}},
        {{"--", "-platform", "x"}, {"--", "-platform", "x"}},
        {{"--bogus", "-"}, {"--bogus", "-"}},
    };
    for (const Case& c : cases) EXPECT_EQ(withoutQtOptions(c.args), c.ours) << c.args.front();
    // Filtering comes first, or the parser would refuse -platform itself. Unknown options survive
    // the filter and are still reported.
    EXPECT_EQ(parseProgramOptions(withoutQtOptions({"-platform", "offscreen", "--bogus"})).action, Action::kUsageError);
}

}  // namespace
}  // namespace lc
