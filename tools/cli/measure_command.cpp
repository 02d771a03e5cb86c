// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli measure: a run of passes exactly as the program makes it,
// through the engine's one entry.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/program_folder.h"
#include "tools/cli/commands.h"
#include "tools/cli/progress_meter.h"

namespace lc::cli {

namespace fs = std::filesystem;

// Turns the options into a run of the engine and its result into what the command prints.
// measureCommand supplies the callbacks through which progress flows back during the run, while
// the two functions between them prepare the start files and estimate the duration from the same
// options.
CommandOutcome runMeasurement(const Options& o, const RunContext& context) {
    engine::Source source = o.measure.source;
    // The rate is an option of its own and goes into a copy of the source, as the options are
    // const.
    source.cardRate = o.measure.cardRate;
    return commandOutcome(engine::evaluate(source, engineSettings(o), context), o.json);
}

bool prepareStartFiles(const Options& o, const std::string& dir) {
    const fs::path folder = programFolder(dir);
    if (!prepareProgramFolder(folder)) return false;
    if (engine::writeStartFiles(folder, o.measure.source.kind == SourceKind::Wav)) return true;
    std::fprintf(stderr, "leakcorr-cli: cannot write the start measurement in %s\n", folder.c_str());
    return false;
}

double firstRunSeconds(const Options& o, const ProgramState& started) {
    return engine::firstRunSeconds(engineSettings(o), started);
}

int measureCommand(const Options& o) {
    ProgressMeter meter(o.quiet ? nullptr : stderr);
    RunContext context;
    // The callbacks hold the meter by reference, so it must outlive the run.
    context.progress = [&meter](int done, int planned) { meter.show(done, planned); };
    context.status = [&meter](const std::string& note) { meter.status(note.c_str()); };
    context.stageDone = [&meter] { meter.finish(); };
    return printOutcome(runMeasurement(o, context), o.json);
}

}  // namespace lc::cli
