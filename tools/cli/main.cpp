// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli: headless measurement, re-evaluation and export.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "tools/cli/cli_options.h"
#include "tools/cli/commands.h"
#include "tools/cli/standard_streams.h"

namespace {

// What a command printed counts only when it arrived: a full disk or a pipe
// that nobody reads fails the command, whatever it did beside.
int checkedExit(int code) {
    const std::string problem = lc::cli::flushStandardOutput();
    if (problem.empty()) return code;
    std::fprintf(stderr, "leakcorr-cli: %s\n", problem.c_str());
    return code == lc::cli::kExitOk ? lc::cli::kExitFile : code;
}

int run(const lc::cli::Options& options) {
    // Whatever an input makes the engine throw ends in a message and exit
    // code 3, never in an abort.
    try {
        return lc::cli::runCommand(options);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "leakcorr-cli: not enough memory for this input\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "leakcorr-cli: %s\n", e.what());
    }
    return lc::cli::kExitFile;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    lc::cli::Options options;
    try {
        options = lc::cli::parseOptions(args);
    } catch (const lc::cli::UsageError& e) {
        std::fprintf(stderr,
                     "leakcorr-cli: %s\n(\"leakcorr-cli --help\" shows the commands, \"--help-all\" every option)\n",
                     e.what());
        return lc::cli::kExitUsage;
    }
    if (!options.helpText.empty()) {
        std::fputs(options.helpText.c_str(), stdout);
        return checkedExit(lc::cli::kExitOk);
    }
    return checkedExit(run(options));
}
