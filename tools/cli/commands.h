// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of leakcorr-cli.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/program_state.h"
#include "engine/engine.h"
#include "engine/program_folder.h"

#include "tools/cli/cli_options.h"

namespace lc::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFile = 3;
inline constexpr int kExitDevice = 4;

int runCommand(const Options& options);

class ProgressMeter;

// What a measure or evaluate command found, before anything is printed.
struct CommandOutcome {
    int exitCode = kExitOk;
    std::string error;                  // the reason of a failure
    nlohmann::ordered_json json;        // the result object of a success
    std::string text;                   // the same for a person
    bool skipped = false;               // a batch row whose measurement was written before
    std::vector<std::string> warnings;  // what went wrong beside the result, for standard error

    static CommandOutcome failure(int code, std::string reason) {
        CommandOutcome o;
        o.exitCode = code;
        o.error = std::move(reason);
        return o;
    }
};

// How a measurement runs: its progress, and what a batch shares between
// its rows (see engine::RunContext).
using engine::RunContext;

using engine::makeFolder;
using engine::programFolder;
using engine::reachedPasses;
using engine::startedState;
using engine::unwrittenStartFiles;

// The engine's outcome as a command's: the exit code, the JSON object and,
// unless only JSON is wanted, the text report.
CommandOutcome commandOutcome(const engine::Outcome& outcome, bool jsonOnly);

// The engine's settings record of a command line.
engine::Settings engineSettings(const Options& options);

// measure and evaluate without printing.
CommandOutcome runMeasurement(const Options& options, const RunContext& context);
CommandOutcome runEvaluation(const Options& options);

// Prints a result (JSON or text) to standard output, else the error to
// standard error; returns the exit code (not 0 for a result whose run its
// source ended early).
int printOutcome(const CommandOutcome& outcome, bool json);

int batchCommand(const Options& options);
int fleetCommand(const Options& options);
// The seconds of recording the first run of a measure with `options`
// reads on a recording: its passes of blocks at the rate its set-up chooses,
// with the start state `started`.
double firstRunSeconds(const Options& options, const ProgramState& started);

// What a measurement of a recording with `options` writes into the program
// folder `dir` before its run (the start files), without the run; false with
// the reason on standard error when the folder cannot be used.
bool prepareStartFiles(const Options& options, const std::string& dir);

int measureCommand(const Options& options);
int evaluateCommand(const Options& options);
int infoCommand(const Options& options);
int exportCommand(const Options& options);
int deviceCommand(const Options& options);
int importCommand(const Options& options);
int printCommand(const Options& options);
int recordCommand(const Options& options);
int playCommand(const Options& options);
int soundCardsCommand(bool json);
int velocityCommand(const Options& options);

// A state with the headless screen layout and the stored measurement at
// `path`, or nullptr with `error` saying why the file cannot be used.
std::unique_ptr<ProgramState> openStoredMeasurement(const std::string& path, std::string& error);
// The same with the reason on standard error and kExitFile in `exitCode`.
std::unique_ptr<ProgramState> loadMeasurement(const std::string& path, int& exitCode);

// Creates the program folder when missing; false, with the reason on
// standard error, when it cannot be used.
bool prepareProgramFolder(const std::filesystem::path& folder);

}  // namespace lc::cli
