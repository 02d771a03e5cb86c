// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/commands.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/measurement_io.h"
#include "app/startup.h"
#include "records/steuer.h"
#include "files/curve_export.h"
#include "files/measurement_file.h"
#include "engine/result_json.h"
#include "engine/json_schema_version.h"
#include "tools/cli/result_report.h"
#include "tools/cli/standard_streams.h"
#include "platform/atomic_file.h"
#include "platform/config_dir.h"
#if __has_include("tools/cli/device_command.h")
#include "tools/cli/device_command.h"
// Set when the device command's header is found. deviceCommand() tests it, so a tree without the
// header still compiles and needs no runDeviceCommand() to link.
#define LEAKCORR_HAVE_DEVICE_COMMAND 1
#endif

namespace lc::cli {
namespace {

void printJson(const nlohmann::ordered_json& j) {
    // Protocol texts of old files may not be UTF-8; replace what is not.
    std::cout << engine::versioned(j).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

}  // namespace

// openMeasurement() wants a path, so standard input is opened through a StandardInputFile. Any
// other path goes to engine::openStored().
std::unique_ptr<ProgramState> openStoredMeasurement(const std::string& path, std::string& error) {
    if (isStandardStream(path)) {
        auto st = std::make_unique<ProgramState>();
        prepareHeadlessState(*st);
        // Far beyond any measurement file; a stream that long is no measurement.
        constexpr std::size_t kMaxMeasurementBytes = std::size_t(64) << 20;
        // The copy must live until openMeasurement() has read its path. The constructor is handed
        // `error`, so the early return adds no text of its own.
        StandardInputFile copy(".cor", kMaxMeasurementBytes, error);
        if (!copy.ok()) return nullptr;
        if (int result = openMeasurement(*st, copy.path()); result != kMessOk) {
            error = std::string("standard input: ") + messFileResultText(result);
            return nullptr;
        }
        // Set after the open, so that the state carries the name the caller gave and not the path
        // of the copy.
        st->FileName = path;
        return st;
    }
    return engine::openStored(path, error);
}

// `exitCode` is written on success too, so whatever the caller put in it before is lost.
std::unique_ptr<ProgramState> loadMeasurement(const std::string& path, int& exitCode) {
    std::string error;
    auto st = openStoredMeasurement(path, error);
    if (!st) std::fprintf(stderr, "leakcorr-cli: %s\n", error.c_str());
    exitCode = st ? kExitOk : kExitFile;
    return st;
}

// The sound-cards word is looked for in `rest`, not in `command`, and has to be tested before the
// last line, because deviceCommand() takes whatever no earlier line matched.
int runCommand(const Options& o) {
    if (o.command == "measure") return measureCommand(o);
    if (o.command == "evaluate") return evaluateCommand(o);
    if (o.command == "info") return infoCommand(o);
    if (o.command == "export") return exportCommand(o);
    if (o.command == "import") return importCommand(o);
    if (o.command == "batch") return batchCommand(o);
    if (o.command == "fleet") return fleetCommand(o);
    if (o.command == "print") return printCommand(o);
    if (o.command == "record") return recordCommand(o);
    if (o.command == "play") return playCommand(o);
    if (o.command == "velocity") return velocityCommand(o);
    if (!o.rest.empty() && o.rest[0] == "sound-cards") return soundCardsCommand(o.json);
    return deviceCommand(o);
}

bool prepareProgramFolder(const std::filesystem::path& folder) {
    if (makeFolder(folder)) return true;
    std::fprintf(stderr, "leakcorr-cli: cannot use the program folder %s\n", folder.c_str());
    return false;
}

int deviceCommand(const Options& o) {
#ifdef LEAKCORR_HAVE_DEVICE_COMMAND
    // `rest` may still begin with the word "device"; runDeviceCommand() drops it.
    return runDeviceCommand(o.rest);
#else
    (void)o;
    std::fprintf(stderr, "leakcorr-cli: this build has no device support\n");
    return kExitDevice;
#endif
}

#ifndef LEAKCORR_HAVE_PRINT
// Stands in when LEAKCORR_HAVE_PRINT is not defined. A build that defines it must link another
// printCommand(), as runCommand() refers to it in either case.
int printCommand(const Options&) {
    std::fprintf(stderr, "leakcorr-cli: this build has no print support\n");
    return kExitUsage;
}
#endif

// An option outside these four fields does not reach the engine through this record. The
// measurement file is one of them: runEvaluation() opens it and passes the state separately.
engine::Settings engineSettings(const Options& o) {
    engine::Settings settings;
    settings.evaluation = o.evaluation;
    settings.run = o.measure;
    settings.programFolder = o.dir;
    settings.outFile = o.out;
    return settings;
}

CommandOutcome commandOutcome(const engine::Outcome& outcome, bool jsonOnly) {
    CommandOutcome c;
    // There is no default case: a value added to engine::Failure needs its own line here, or the
    // exit code stays at kExitOk.
    switch (outcome.failure) {
        case engine::Failure::None: c.exitCode = kExitOk; break;
        case engine::Failure::Usage: c.exitCode = kExitUsage; break;
        case engine::Failure::File: c.exitCode = kExitFile; break;
        case engine::Failure::Device: c.exitCode = kExitDevice; break;
    }
    c.error = outcome.error;
    c.warnings = outcome.warnings;
    // This does not depend on the failure above, so an outcome can hold both a result and a
    // non-zero exit code. With `jsonOnly` the text stays empty.
    if (outcome.result) {
        c.json = engine::resultJson(*outcome.result);
        if (!jsonOnly) c.text = reportText(*outcome.result);
    }
    return c;
}

CommandOutcome runEvaluation(const Options& o) {
    std::string error;
    auto st = openStoredMeasurement(o.file, error);
    if (!st) return CommandOutcome::failure(kExitFile, error);
    return commandOutcome(engine::evaluateMeasurement(*st, engineSettings(o)), o.json);
}

int printOutcome(const CommandOutcome& outcome, bool json) {
    // Warnings go to standard error, so that standard output holds nothing but the result and can
    // be piped.
    for (const std::string& warning : outcome.warnings) std::fprintf(stderr, "leakcorr-cli: %s\n", warning.c_str());
    // A run that its source ended early still has a result to print.
    const bool result = !outcome.json.is_null() || !outcome.text.empty();
    // The error is printed alone only when there is no result. With exit code 4 and a filled JSON
    // object, for example, the result is printed and 4 is still returned.
    if (outcome.exitCode != kExitOk && !result) {
        std::fprintf(stderr, "leakcorr-cli: %s\n", outcome.error.c_str());
        return outcome.exitCode;
    }
    if (json)
        printJson(outcome.json);
    else
        std::cout << outcome.text;
    return outcome.exitCode;
}

// Both calls must get the same flag: an outcome built for JSON only has no text to print.
int evaluateCommand(const Options& o) { return printOutcome(runEvaluation(o), o.json); }

int infoCommand(const Options& o) {
    int code = kExitOk;
    auto st = loadMeasurement(o.file, code);
    if (!st) return code;
    if (o.json)
        printJson(recordsJson(*st));
    else
        std::cout << recordsText(*st);
    return kExitOk;
}

int exportCommand(const Options& o) {
    int code = kExitOk;
    auto st = loadMeasurement(o.file, code);
    if (!st) return code;
    // The whole CSV is built in memory before writeOutput() is called, so a measurement that
    // cannot be loaded never touches the output.
    const std::string csv = curvesCsv(*st);
    std::string error;
    if (!writeOutput(o.csv, csv, error)) {
        std::fprintf(stderr, "leakcorr-cli: %s\n", error.c_str());
        return kExitFile;
    }
    return kExitOk;
}

}  // namespace lc::cli
