// SPDX-License-Identifier: GPL-3.0-or-later
// The conventions every command of leakcorr-cli follows: --help and
// --version, --opt=value beside --opt value, --quiet.
#include <gtest/gtest.h>

#include "platform/version.h"
#include "tools/cli/cli_options.h"

namespace lc::cli {
namespace {

// Holds parseOptions to the habits shared by the commands. Help and version requests come back as
// text in helpText instead of being thrown as errors, and mistakes come back as a UsageError whose
// message is searched for a telling part. This list drives the help test, so a command gets that
// check only when it is named here.
const char* const kCommands[] = {"measure", "evaluate", "info", "export", "device", "import", "batch", "print"};

TEST(CommandLineConventions, EveryCommandHasItsHelp) {
    for (const char* command : kCommands) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command, "--help"}, std::vector<std::string>{command, "-h"},
              std::vector<std::string>{"help", command}}) {
            Options o = parseOptions(args);
            SCOPED_TRACE(args[0] + " " + args[1]);
            // Position 0 means the text has to begin with the usage line; a text without it gives
            // npos and fails as well.
            EXPECT_EQ(o.helpText.find(std::string("Usage: leakcorr-cli ") + command), 0u) << o.helpText;
            EXPECT_NE(o.helpText.find("exit codes: 0 success, 2 usage error"), std::string::npos);
        }
    }
    // Help wins over a faulty or missing rest of the line.
    EXPECT_FALSE(parseOptions({"evaluate", "--help"}).helpText.empty()) << "without its file";
    // --passes 0 is a usage error on its own, but not once help is asked for.
    EXPECT_FALSE(parseOptions({"measure", "--help", "--passes", "0"}).helpText.empty());

    // The options looked for belong to different commands, --jobs to batch and --printer to print
    // for instance, so the help of a single command would not do.
    const std::string all = parseOptions({"--help-all"}).helpText;
    for (const char* option : {"--sections", "--source", "--csv", "--port", "--jobs", "--printer"})
        EXPECT_NE(all.find(option), std::string::npos) << option;
}

TEST(CommandLineConventions, VersionIsTheProjectVersion) {
    EXPECT_EQ(parseOptions({"--version"}).helpText, std::string("leakcorr-cli ") + kVersion + "\n");
    EXPECT_EQ(parseOptions({"-V"}).helpText, parseOptions({"--version"}).helpText) << "as the window program takes it";
    // Needed beside the first check, which builds its expected text from kVersion and would also
    // hold if that were empty.
    EXPECT_STRNE(kVersion, "");
}

TEST(CommandLineConventions, ValuesTakeBothForms) {
    const Options spaced = parseOptions({"measure", "--passes", "32", "--sections", "100:1200", "--source", "sim:3",
                                         "--exclude", "50-60", "--exclude", "70-80", "--out", "a.cor"});
    // The second --exclude stays in the spaced form on purpose of the check below: both forms must
    // add to the same list, in order.
    const Options joined = parseOptions({"measure", "--passes=32", "--sections=100:1200", "--source=sim:3",
                                         "--exclude=50-60", "--exclude", "70-80", "--out=a.cor"});
    EXPECT_EQ(joined.measure.passes, 32);
    EXPECT_EQ(joined.measure.source.seed, spaced.measure.source.seed);
    ASSERT_EQ(joined.evaluation.sections.size(), 1u);
    EXPECT_FLOAT_EQ(joined.evaluation.sections[0].velocity_mps, 1200.0f);
    ASSERT_EQ(joined.evaluation.excluded.size(), 2u);
    EXPECT_FLOAT_EQ(joined.evaluation.excluded[1].low_hz, 70.0f);
    EXPECT_EQ(joined.out, spaced.out);
    EXPECT_EQ(parseOptions({"export", "m.cor", "--csv=o.csv"}).csv, "o.csv");
    // The port is kept as text, since it may be a device path as well as a number.
    EXPECT_EQ(parseOptions({"import", "--port=/dev/ttyUSB0"}).port, "/dev/ttyUSB0");
    // The checks hold for the joined form too.
    EXPECT_THROW(parseOptions({"measure", "--passes=0"}), UsageError);
    // A joined option is matched to its command by the part before the equals sign, so evaluate
    // refuses --kind in this form too.
    EXPECT_THROW(parseOptions({"evaluate", "m.cor", "--kind=cross"}), UsageError);
    // An empty value after the equals sign counts as no value.
    EXPECT_THROW(parseOptions({"measure", "--out="}), UsageError);
}

TEST(CommandLineConventions, QuietOnEveryCommand) {
    EXPECT_FALSE(parseOptions({"measure"}).quiet);
    EXPECT_TRUE(parseOptions({"measure", "--quiet"}).quiet);
    EXPECT_TRUE(parseOptions({"info", "m.cor", "-q"}).quiet);
    EXPECT_TRUE(parseOptions({"batch", "m.csv", "--quiet"}).quiet);
}

TEST(CommandLineConventions, MessagesNameTheFault) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The messages are fragments. For --passes=x only the option's name is required, so the rest
    // of the wording can change freely.
    const Case cases[] = {
        {{"measure", "--passes"}, "--passes needs a value"},
        {{"measure", "--passes=x"}, "--passes"},
        {{"evaluate", "m.cor", "--kind", "cross"}, "option --kind does not belong to evaluate"},
        {{"evaluate", "m.cor", "--kind=cross"}, "option --kind does not belong to evaluate"},
        {{"info", "a.cor", "b.cor"}, "unexpected argument \"b.cor\""},
        {{"measur"}, "unknown command \"measur\""},
        {{}, "a command is missing"},
        {{"--quiet"}, "--quiet"},
    };
    for (const Case& c : cases) {
        // EXPECT_THROW would check the type but not show the message, hence the try block.
        // ADD_FAILURE catches the case where the arguments are accepted.
        try {
            parseOptions(c.args);
            ADD_FAILURE() << c.message;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace lc::cli
