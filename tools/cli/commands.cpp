// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/commands.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/frequency_analysis_command.h"
#include "app/measurement_io.h"
#include "app/startup.h"
#include "records/steuer.h"
#include "files/curve_export.h"
#include "files/measurement_file.h"
#include "tools/cli/evaluation_settings.h"
#include "tools/cli/json_schema_version.h"
#include "tools/cli/result_report.h"
#include "tools/cli/standard_streams.h"
#include "dsp/spectral_lines.h"
#include "platform/atomic_file.h"
#include "platform/config_dir.h"
#if __has_include("tools/cli/device_command.h")
#include "tools/cli/device_command.h"
#define LEAKCORR_HAVE_DEVICE_COMMAND 1
#endif

namespace lc::cli {
namespace {

void printJson(const nlohmann::ordered_json& j) {
    // Protocol texts of old files may not be UTF-8; replace what is not.
    std::cout << versioned(j).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

}  // namespace

std::unique_ptr<ProgramState> openStoredMeasurement(const std::string& path, std::string& error) {
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    if (isStandardStream(path)) {
        // Far beyond any measurement file; a stream that long is no measurement.
        constexpr std::size_t kMaxMeasurementBytes = std::size_t(64) << 20;
        StandardInputFile copy(".cor", kMaxMeasurementBytes, error);
        if (!copy.ok()) return nullptr;
        if (int result = openMeasurement(*st, copy.path()); result != kMessOk) {
            error = std::string("standard input: ") + messFileResultText(result);
            return nullptr;
        }
        st->FileName = path;
        return st;
    }
    if (int result = openMeasurement(*st, path); result != kMessOk) {
        error = path + ": " + messFileResultText(result);
        return nullptr;
    }
    return st;
}

std::unique_ptr<ProgramState> loadMeasurement(const std::string& path, int& exitCode) {
    std::string error;
    auto st = openStoredMeasurement(path, error);
    if (!st) std::fprintf(stderr, "leakcorr-cli: %s\n", error.c_str());
    exitCode = st ? kExitOk : kExitFile;
    return st;
}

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

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return std::filesystem::is_directory(folder);
}

std::string unwrittenStartFiles(const std::filesystem::path& folder, bool startFileWritten) {
    const std::vector<std::string> missing = missingStartFiles(folder);
    // A start file that is there but could not be written again (a nearly
    // full disk takes the first, small start measurement, not its rewrite
    // beside it) is kept, not missing.
    const bool startKept =
        !startFileWritten && (missing.empty() || missing.front() != kStartMeasurementFile);
    if (missing.empty() && !startKept) return {};
    const std::string why = folderWriteProblem(folder);
    std::string text;
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        text = (missing.size() == 1 ? "the start file " + names + " cannot" : "the start files " + names + " cannot") +
               " be written in " + folder.string();
    }
    if (startKept)
        text += (text.empty() ? "the start file " + std::string(kStartMeasurementFile) + " in " + folder.string()
                              : std::string("; ") + kStartMeasurementFile) +
                " could not be brought up to date and keeps its earlier content";
    return text + (why.empty() ? "" : ": " + why);
}

bool prepareProgramFolder(const std::filesystem::path& folder) {
    if (makeFolder(folder)) return true;
    std::fprintf(stderr, "leakcorr-cli: cannot use the program folder %s\n", folder.c_str());
    return false;
}

std::filesystem::path programFolder(const std::string& dir) {
    if (!dir.empty()) return dir;
    return dataDir();
}

int deviceCommand(const Options& o) {
#ifdef LEAKCORR_HAVE_DEVICE_COMMAND
    return runDeviceCommand(o.rest);
#else
    (void)o;
    std::fprintf(stderr, "leakcorr-cli: this build has no device support\n");
    return kExitDevice;
#endif
}

#ifndef LEAKCORR_HAVE_PRINT
int printCommand(const Options&) {
    std::fprintf(stderr, "leakcorr-cli: this build has no print support\n");
    return kExitUsage;
}
#endif

CommandOutcome resultOutcome(ProgramState& st, bool analysis, const std::string& out, bool jsonOnly,
                             const PositionBudgetInputs& budget, const PassGroups* groups) {
    CommandOutcome outcome;
    // The measurement keeps the system's own evaluation (with the lines'
    // main lobes left out); the result reported is taken after their leakage
    // is taken off a copy of its spectra as well.
    const std::vector<SpectralLine> lines = excludeCommonLines(st);
    std::unique_ptr<ProgramState> cleaned;
    if (!lines.empty()) {
        cleaned = std::make_unique<ProgramState>(st);
        cancelLines(*cleaned, cleaned->parameterStruct, lines);
        recomputeMeasurement(*cleaned);
    }
    const ProgramState& reported = cleaned ? *cleaned : st;
    outcome.json = resultJson(reported, analysis);
    addExcludedLines(st.parameterStruct, lines, outcome.json);
    addPeakPrecision(reported, outcome.json, groups);
    addPositionBudget(reported.parameterStruct, budget, outcome.json);
    if (!out.empty()) {
        int result = saveMeasurement(st, out);
        if (result != kMessOk)
            return CommandOutcome::failure(kExitFile, "cannot write " + out + ": " + messFileResultText(result));
        outcome.json["file"] = out;
    }
    if (!jsonOnly)
        outcome.text = resultText(reported, analysis, outcome.json.value("correlation_flat", false)) +
                       precisionText(outcome.json) +
                       (out.empty() ? "" : "Written to " + out + "\n");
    return outcome;
}

CommandOutcome runEvaluation(const Options& o) {
    std::string error;
    auto st = openStoredMeasurement(o.file, error);
    if (!st) return CommandOutcome::failure(kExitFile, error);
    TParameterStruct& pa = st->parameterStruct;
    if (std::string problem = bandOptionsProblem(o.evaluation, pa); !problem.empty())
        return CommandOutcome::failure(kExitUsage, problem);
    applyEvaluationOptions(o.evaluation, pa);
    applyBandOptions(o.evaluation, pa);
    const bool analysis = o.evaluation.autoFilter;
    if (analysis) {
        // The manual band's slots hold their own result, then the analysis
        // searches the band on the measurement as now described.
        recomputeManualBand(*st);
        st->palaS = pa;
        st->erlaS = st->ergebnisStruct;
        frequenzanalyse(*st);
    } else {
        recomputeMeasurement(*st);
    }
    std::optional<CoherentBand> coherent;
    if (o.evaluation.coherentBand) coherent = applyCoherentBand(*st);
    // Edited pipe data make the shown result a recomputed one, not yet saved.
    pa.ucsteuer[steuer::kSaveState] = steuer::kEditedUnsaved;
    CommandOutcome outcome = resultOutcome(*st, analysis, o.out, o.json, budgetInputs(o.evaluation, pa));
    if (o.evaluation.coherentBand && outcome.exitCode == kExitOk) addCoherentBand(coherent, outcome.json, outcome.warnings);
    return outcome;
}

int printOutcome(const CommandOutcome& outcome, bool json) {
    for (const std::string& warning : outcome.warnings) std::fprintf(stderr, "leakcorr-cli: %s\n", warning.c_str());
    // A run that its source ended early still has a result to print.
    const bool result = !outcome.json.is_null() || !outcome.text.empty();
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

int evaluateCommand(const Options& o) { return printOutcome(runEvaluation(o), o.json); }

int infoCommand(const Options& o) {
    int code = kExitOk;
    auto st = loadMeasurement(o.file, code);
    if (!st) return code;
    if (o.json) printJson(recordsJson(*st));
    else std::cout << recordsText(*st);
    return kExitOk;
}

int exportCommand(const Options& o) {
    int code = kExitOk;
    auto st = loadMeasurement(o.file, code);
    if (!st) return code;
    const std::string csv = curvesCsv(*st);
    std::string error;
    if (!writeOutput(o.csv, csv, error)) {
        std::fprintf(stderr, "leakcorr-cli: %s\n", error.c_str());
        return kExitFile;
    }
    return kExitOk;
}

}  // namespace lc::cli
