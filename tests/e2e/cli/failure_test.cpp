// SPDX-License-Identifier: GPL-3.0-or-later
// What leakcorr-cli does with files it cannot use, options it does not know
// and a board that is not there: the documented exit code, a message on
// standard error, nothing on standard output and no file written.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "tests/e2e/cli/cli_sandbox.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

// Runs leakcorr-cli with input it must refuse and checks the whole outcome in one helper,
// expectFailure: exit code, message, silent standard output and an unchanged list of files. The
// suite set-up measures once and keeps the bytes of that file in memory; tests write intact or
// damaged copies of them into their own sandbox. What a test needs on disk must be in place before
// expectFailure is called, since that compares the sandbox before and after the run. The last two
// tests take the other side: asking for help or the version succeeds.
void writeBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class Failures : public testing::Test {
protected:
    // GoogleTest calls this once per suite, so again for the parameterized suite that inherits it;
    // good_ is then overwritten with a new run's bytes. The maker sandbox ends with this function,
    // which is why the file is read into memory.
    static void SetUpTestSuite() {
        CliSandbox maker;
        CliResult r = maker.run({"measure", "--source", "sim:2", "--sections", "150:1260", "--out",
                                 maker.path("good.cor").string(), "--dir", maker.programDir().string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        good_ = readFile(maker.path("good.cor"));
    }
    // Runs the command and checks the failure it must end with.
    void expectFailure(const std::vector<std::string>& args, int exitCode,
                       std::initializer_list<std::string> inMessage) const {
        // Taken right before the run, so files the test itself put down count as already there.
        const auto before = box.files();
        CliResult r = box.run(args);
        EXPECT_EQ(r.exitCode, exitCode) << r.err;
        // Progress lines of a run may come first.
        const auto message = r.err.find("leakcorr-cli: ");
        // Must end the helper: from npos on, no part could be found, and each search below would
        // only repeat this failure.
        ASSERT_NE(message, std::string::npos) << r.err;
        // Each search starts at the program's prefix, so a word that occurs only in earlier
        // progress lines does not count. The parts may come in any order.
        for (const auto& part : inMessage) EXPECT_NE(r.err.find(part, message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(box.files(), before) << "a failed command wrote a file";
    }

    // The braces in the call pick the initializer_list overload; with a plain inMessage this
    // function would call itself without end.
    void expectFailure(const std::vector<std::string>& args, int exitCode, const std::string& inMessage) const {
        expectFailure(args, exitCode, {inMessage});
    }

    // The start-up writes the program folder's missing files before a run
    // can fail; a successful run first leaves only the failure to watch.
    void prepareProgramFolder() const {
        // Uses the same --dir as the later failing run; otherwise files written at start-up would
        // show up as new in expectFailure. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(box.run(
                         {"measure", "--source", "sim:1", "--sections", "150:1260", "--dir", box.programDir().string()})
                      .exitCode,
                  0);
    }

    static std::string good_;
    // Not static: GoogleTest builds a new fixture for each test and each parameter, so no test
    // sees another's files.
    CliSandbox box;
};
std::string Failures::good_;

// One way a measurement file can be unusable: make puts it at the given path, working from the
// good bytes where it needs them, and reason is text the message must contain.
struct BadFile {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    const char* file;
    std::function<void(const fs::path&, const std::string& good)> make;
    const char* reason;
};

// The rows separate the reasons. The cut at 1000 bytes falls inside the header, the other cut
// takes a single byte off the end, and both must be called shorter. Zeros keeps the full size and
// ForeignBytes is 100 bytes longer, so length cannot be what rules them out. NotACorName holds
// intact bytes, which leaves the name as the only cause.
const BadFile kBadFiles[] = {
    {"Missing", "absent.cor", [](const fs::path&, const std::string&) {}, "cannot be opened"},
    {"Empty", "empty.cor", [](const fs::path& p, const std::string&) { writeBytes(p, ""); }, "shorter"},
    {"CutShort", "cut.cor", [](const fs::path& p, const std::string& g) { writeBytes(p, g.substr(0, 1000)); },
     "shorter"},
    {"LastByteMissing", "cut.cor",
     [](const fs::path& p, const std::string& g) { writeBytes(p, g.substr(0, g.size() - 1)); }, "shorter"},
    {"Zeros", "zeros.cor", [](const fs::path& p, const std::string& g) { writeBytes(p, std::string(g.size(), '\0')); },
     "no measurement"},
    {"ForeignBytes", "foreign.cor",
     [](const fs::path& p, const std::string& g) { writeBytes(p, std::string(g.size() + 100, '\xA5')); },
     "no measurement"},
    {"Directory", "folder.cor", [](const fs::path& p, const std::string&) { fs::create_directory(p); },
     "cannot be opened"},
    {"NotACorName", "good.wav", [](const fs::path& p, const std::string& g) { writeBytes(p, g); }, "\"cor\""},
};

// Failures already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadMeasurementFile : public Failures, public testing::WithParamInterface<BadFile> {};

TEST_P(BadMeasurementFile, EveryCommandRefusesIt) {
    const BadFile& c = GetParam();
    const fs::path file = box.path(c.file);
    // Before the loop, so that the bad file is part of every snapshot expectFailure takes.
    c.make(file, good_);
    const std::string out = box.path("out.cor").string(), csv = box.path("out.csv").string();
    const std::vector<std::vector<std::string>> commands{
        {"info", file.string()},
        {"evaluate", file.string(), "--band", "100-500", "--out", out},
        {"evaluate", file.string(), "--json"},
        {"export", file.string(), "--csv", csv},
    };
    for (const auto& args : commands) {
        // The third argument tells the two evaluate runs apart, as "evaluate --band" and "evaluate
        // --json"; info has only two arguments, hence the size check.
        SCOPED_TRACE(args[0] + (args.size() > 2 ? " " + args[2] : ""));
        // For the row Missing the message must hold both "absent.cor: " and "cannot be opened".
        expectFailure(args, 3, {file.filename().string() + ": ", c.reason});
    }
}

// Gives names such as Files/BadMeasurementFile.EveryCommandRefusesIt/CutShort in place of bare
// indices.
INSTANTIATE_TEST_SUITE_P(Files, BadMeasurementFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Failures, MeasureCannotWriteItsOutput) {
    const std::string dir = box.programDir().string();
    // A folder under the output's own name: the parent exists, yet no file can be written there.
    fs::create_directories(box.path("taken.cor"));
    struct Case {
        std::string out, reason;
    };
    const Case cases[] = {
        {box.path("no/such/folder/m.cor").string(), "cannot write"},
        {box.path("taken.cor").string(), "cannot write"},
    };
    prepareProgramFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        expectFailure({"measure", "--source", "sim:1", "--sections", "150:1260", "--dir", dir, "--out", c.out}, 3,
                      c.reason);
    }
    // evaluate and export get a good input, so the output path is all that can fail.
    writeBytes(box.path("good.cor"), good_);
    expectFailure({"evaluate", box.path("good.cor").string(), "--out", box.path("no/folder/x.cor").string()}, 3,
                  "cannot write");
    expectFailure({"export", box.path("good.cor").string(), "--csv", box.path("no/folder/x.csv").string()}, 3, "x.csv");
}

TEST_F(Failures, RecordingThatCannotBeRead) {
    writeBytes(box.path("noise.wav"), "RIFF this is not a sound file");
    fs::create_directories(box.path("folder.wav"));
    prepareProgramFolder();
    // Three causes: no such file, a text that merely begins with RIFF, and a folder. The message
    // must name the recording each time.
    for (const char* name : {"absent.wav", "noise.wav", "folder.wav"}) {
        SCOPED_TRACE(name);
        expectFailure({"measure", "--source", "wav:" + box.path(name).string(), "--sections", "150:1260", "--dir",
                       box.programDir().string(), "--out", box.path("m.cor").string()},
                      3, name);
    }
}

TEST_F(Failures, BoardThatIsNotThere) {
    // A fresh configuration folder and program folder hold no cb.cfg.
    prepareProgramFolder();
    // Exit code 4 sets an absent board apart from the file failures, which end with 3.
    expectFailure({"measure", "--source", "board", "--sections", "150:1260", "--dir", box.programDir().string(),
                   "--out", box.path("m.cor").string()},
                  4, "no board");
}

// Every row must end with exit code 2 and name the option or rule at fault. prepareProgramFolder
// is not called, so not even a start-up file may appear in the sandbox.
TEST_F(Failures, BadOptionsAreUsageErrors) {
    writeBytes(box.path("good.cor"), good_);
    const std::string good = box.path("good.cor").string();
    struct Case {
        std::vector<std::string> args;
        const char* inMessage;
    };
    // Rows for evaluate, info and export mostly pass the good file, so that the option is to blame
    // and not the input. Limits on number are overstepped by one: four sections against "one to
    // three", ten --exclude against "nine".
    const Case cases[] = {
        {{}, "command is missing"},
        {{"measur"}, "unknown command"},
        {{"measure", "--bogus"}, "--bogus"},
        {{"measure", "--passes", "0"}, "--passes"},
        {{"measure", "--passes", "2.5"}, "--passes"},
        {{"measure", "--passes"}, "needs a value"},
        {{"measure", "--sections", "0.5:1000"}, "length"},
        {{"measure", "--sections", "100:149"}, "velocity"},
        {{"measure", "--sections", "100"}, "LENGTH:VELOCITY"},
        {{"measure", "--sections", "100:1000,100:1000,100:1000,100:1000"}, "one to three"},
        {{"measure", "--sections", "nan:1000"}, "not a number"},
        {{"measure", "--band", "500-100"}, "--band"},
        {{"measure", "--kind", "auto3"}, "--kind"},
        {{"measure", "--curve", "kkf"}, "--curve"},
        {{"measure", "--source", "floppy"}, "--source"},
        {{"measure", "--source", "sim:x"}, "seed"},
        {{"measure", "--source", "wav:"}, "--source"},
        {{"measure", "--sampling", "50"}, "--sampling"},
        {{"measure", "--suppression", "on"}, "--suppression"},
        {{"measure", "stray"}, "unexpected argument"},
        {{"measure",   "--exclude", "1-2",       "--exclude", "3-4",       "--exclude", "5-6",
          "--exclude", "7-8",       "--exclude", "9-10",      "--exclude", "11-12",     "--exclude",
          "13-14",     "--exclude", "15-16",     "--exclude", "17-18",     "--exclude", "19-20"},
         "nine"},
        {{"measure", "--out", "m.txt"}, "\"cor\""},
        {{"evaluate"}, "needs a measurement file"},
        {{"evaluate", good, "--out", "m.cor.bak"}, "\"cor\""},
        {{"evaluate", good, "--kind", "cross"}, "--kind"},
        {{"evaluate", good, "--passes", "32"}, "--passes"},
        {{"evaluate", good, good}, "unexpected argument"},
        {{"info", good, "--band", "1-2"}, "--band"},
        {{"export", good}, "--csv"},
        {{"export", good, "--csv"}, "needs a value"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        expectFailure(c.args, 2, c.inMessage);
    }
}

TEST_F(Failures, HelpIsNoError) {
    for (const char* help : {"--help", "-h", "help"}) {
        CliResult r = box.run({help});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("usage:"), std::string::npos);
        EXPECT_NE(r.out.find("exit codes: 0 success, 2 usage error"), std::string::npos);
    }
}

TEST_F(Failures, CommandHelpAndVersionAreNoErrors) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"measure", "--help"}, std::vector<std::string>{"batch", "-h"},
          std::vector<std::string>{"help", "print"}}) {
        CliResult r = box.run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // rfind with position 0 tests for a prefix. The command name is the first argument, except
        // after help: "measure --help" must begin with "Usage: leakcorr-cli measure", "help print"
        // with "Usage: leakcorr-cli print".
        EXPECT_EQ(r.out.rfind("Usage: leakcorr-cli " + args[args[0] == "help" ? 1 : 0], 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
    CliResult r = box.run({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("leakcorr-cli ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
}

}  // namespace
}  // namespace lc::clirun
