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
#include "dsp/pass_groups.h"
#include "dsp/position_budget.h"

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
    std::string error;            // the reason of a failure
    nlohmann::ordered_json json;  // the result object of a success
    std::string text;             // the same for a person
    bool skipped = false;         // a batch row whose measurement was written before
    std::vector<std::string> warnings;  // what went wrong beside the result, for standard error

    static CommandOutcome failure(int code, std::string reason) {
        CommandOutcome o;
        o.exitCode = code;
        o.error = std::move(reason);
        return o;
    }
};

// How a measurement runs: the progress of its passes (none in a batch),
// whether the run prepares the program folder and rewrites its start file
// (a batch does that once, before its workers share the folder), and the
// state the start-up left in that folder, when it is known already (a batch
// starts once and copies the result for every row instead of reading the
// folder's files again).
struct RunContext {
    ProgressMeter* meter = nullptr;
    bool writeStartFile = true;
    const ProgramState* startedState = nullptr;
    // A transform plan the run takes for its state and gives back at its
    // end, so that a batch worker builds the tables of a length once, not
    // for every row.
    FftPlan* plan = nullptr;
};

// A headless program state after the start-up in `folder`.
std::unique_ptr<ProgramState> startedState(const std::filesystem::path& folder);

// The passes a run that is to reach `wanted` makes: a new run's 16, then
// continuations that double it, by 512 at a time from 512 passes on.
int32_t reachedPasses(int32_t wanted);

// measure and evaluate without printing.
CommandOutcome runMeasurement(const Options& options, const RunContext& context);
// The outcome of a measurement or evaluation that has its result: the JSON
// object and, unless only JSON is wanted, the text report, after writing the
// measurement to `out` when named.
CommandOutcome resultOutcome(ProgramState& st, bool analysis, const std::string& out, bool jsonOnly,
                             const PositionBudgetInputs& budget, const PassGroups* groups = nullptr);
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

// The program folder of a headless command: `dir`, or the per-user data folder.
std::filesystem::path programFolder(const std::string& dir);
// Creates `folder` (and its parents) when missing; true when it is a folder.
bool makeFolder(const std::filesystem::path& folder);
// What the start-up in `folder` could not write, with the file system's
// reason, or empty when everything is written: the start files that are
// missing, and cwstart.cor as kept from before when `startFileWritten` is
// false but the file is there.
std::string unwrittenStartFiles(const std::filesystem::path& folder, bool startFileWritten);

// Creates the program folder when missing; false, with the reason on
// standard error, when it cannot be used.
bool prepareProgramFolder(const std::filesystem::path& folder);

}  // namespace lc::cli
