// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/program_folder.h"

#include <system_error>
#include <vector>

#include "acq/board_models.h"
#include "app/measurement_run.h"
#include "app/startup.h"
#include "platform/atomic_file.h"
#include "platform/config_dir.h"
#include "records/steuer.h"

namespace lc::engine {

namespace fs = std::filesystem;

// Chooses and creates the folder of a headless run, performs the start-up in it and words a
// message about start files that could not be written. writeStartFiles builds its own state
// through startedState and discards it after finishStartup, so a caller that needs the state calls
// startedState itself. reachedPasses touches no folder and only computes a pass count.
fs::path programFolder(const std::string& dir) {
    if (!dir.empty()) return dir;
    return dataDir();
}

bool makeFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    // This test decides, not the dropped error: a folder that already exists passes, while a plain
    // file of that name does not.
    return fs::is_directory(folder);
}

std::string unwrittenStartFiles(const fs::path& folder, bool startFileWritten) {
    const std::vector<std::string> missing = missingStartFiles(folder);
    // A start file that is there but could not be written again (a nearly
    // full disk takes the first, small start measurement, not its rewrite
    // beside it) is kept, not missing.
    const bool startKept = !startFileWritten && (missing.empty() || missing.front() != kStartMeasurementFile);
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

std::unique_ptr<ProgramState> startedState(const fs::path& folder) {
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    init(*st, folder);
    return st;
}

bool writeStartFiles(const fs::path& folder, bool recording) {
    auto st = startedState(folder);
    if (recording) {
        // Set between the start-up and finishStartup, so that the latter works on a state marked
        // as having no board.
        st->parameterStruct.ucsteuer[steuer::kBoardStatus] = kBoardNoConfiguration;
        st->parameterStruct.ucsteuer[steuer::kBoardModel] = 0;
    }
    return finishStartup(*st);
}

int32_t reachedPasses(int32_t wanted) {
    // Starting at 16, a wish for 100 gives 16, 32, 64, 128; a wish for 1200 doubles up to 512,
    // then adds 512 to reach 1024 and 1536. Zero or a negative wish still gives 16.
    int32_t passes = kPassesNewRun;
    while (passes < wanted) passes = passes < kMaxContinueStep ? 2 * passes : passes + kMaxContinueStep;
    return passes;
}

}  // namespace lc::engine
