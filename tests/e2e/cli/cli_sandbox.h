// SPDX-License-Identifier: GPL-3.0-or-later
// A throw-away folder in which leakcorr-cli runs with its own home, data and
// configuration folders, so a test never touches the user's files.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

namespace lc::clirun {

struct CliResult {
    int exitCode = -1;  // -1 when the program did not end normally
    std::string out;    // standard output
    std::string err;    // standard error
};

class CliSandbox {
public:
    CliSandbox();
    ~CliSandbox();
    CliSandbox(const CliSandbox&) = delete;
    CliSandbox& operator=(const CliSandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The program folder handed over with --dir.
    std::filesystem::path programDir() const { return root_ / "program"; }
    std::filesystem::path path(const std::string& name) const { return root_ / name; }

    // Runs leakcorr-cli with `args` and waits for its end.
    CliResult run(const std::vector<std::string>& args) const;

    // The same, killed with SIGKILL `killAfter` after its start unless it
    // ended before; exitCode stays -1 when the kill struck. Standard input
    // reads `input` (default: nothing).
    CliResult runFor(const std::vector<std::string>& args, std::optional<std::chrono::microseconds> killAfter,
                     const std::filesystem::path& input = "/dev/null") const;

    // Runs leakcorr-cli with standard input read from `input`.
    CliResult runWithInput(const std::vector<std::string>& args, const std::filesystem::path& input) const {
        return runFor(args, {}, input);
    }

    // The same, killed with SIGKILL as soon as `killWhen` (asked every
    // 200 us while it runs) says so.
    CliResult runKilledWhen(const std::vector<std::string>& args, const std::function<bool()>& killWhen) const;

    // Runs leakcorr-cli with `args` as the last words of the command line
    // `wrapper` (a program that sets up the scene and execs the rest).
    CliResult runWrapped(const std::vector<std::string>& wrapper, const std::vector<std::string>& args) const;

    // Runs it with `input` written into a pipe (a FIFO) on its standard input.
    CliResult runPiped(const std::vector<std::string>& args, const std::string& input) const;

    // Runs the command with --json appended and parses its standard output;
    // a failed run or unparsable output fails the calling test.
    nlohmann::json runJson(std::vector<std::string> args) const;

    // Every entry below the sandbox but the captured output, as relative
    // paths; a failed command must leave this list as it was.
    std::vector<std::string> files() const;

private:
    CliResult spawn(const std::vector<std::string>& argv, std::optional<std::chrono::microseconds> killAfter,
                    const std::function<bool()>& killWhen, const std::filesystem::path& input) const;

    test::TempDir tmp_{"leakcorr-cli-run"};
    std::filesystem::path root_ = tmp_.path();
};

std::string readFile(const std::filesystem::path& path);

// Writes `text` to `path`, making its folders.
void writeText(const std::filesystem::path& path, const std::string& text);

// The objects of JSON lines (a batch's standard output), empty lines skipped.
std::vector<nlohmann::json> jsonLines(const std::string& text);

}  // namespace lc::clirun
