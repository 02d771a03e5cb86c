// leakcorr-cli measure: a run of passes exactly as the program makes it.
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "acq/acquisition.h"
#include "acq/board_detection.h"
#include "acq/board_models.h"
#include "app/measurement_io.h"
#include "app/measurement_run.h"
#include "app/startup.h"
#include "records/steuer.h"
#include "acq/measurement_setup.h"
#include "files/measurement_file.h"
#include "tools/cli/commands.h"
#include "tools/cli/evaluation_settings.h"
#include "tools/cli/progress_meter.h"
#include "tools/cli/recording_suppression.h"
#include "tools/cli/result_report.h"
#include "files/wav_source.h"

namespace lc::cli {
namespace {

namespace fs = std::filesystem;

// Blocks a manual disturbance pause may last before the run goes on.
constexpr int kMaxPausedBlocks = 100;

const char* boardStatusText(uint8_t status) {
    switch (status) {
        case 0: return "the A/D board failed its test scan";
        case 1: return "the board library could not be loaded";
        case 2: return "the board configuration names none of the known boards";
        case 4: return "no board configuration file cb.cfg was found";
        case 5: return "the board configuration has no entry \"Board #0\"";
        default: return "the A/D board is not ready";
    }
}

void applyMeasureOptions(const MeasureOptions& m, ProgramState& st) {
    TParameterStruct& pa = st.parameterStruct;
    if (m.samplingHz) {
        pa.ucsteuer[steuer::kManualSampling] = 1;
        st.freqmanuell = *m.samplingHz;
        pa.frechfreq = *m.samplingHz;
    } else {
        pa.ucsteuer[steuer::kManualSampling] = 0;
    }
    if (m.combine) pa.ucsteuer[steuer::kCombination] = *m.combine;
    pa.ucsteuer[steuer::kSuppression] = m.suppression;
    pa.ucsteuer[steuer::kGainMode] = steuer::kGainAutomatic;  // automatic gain
}

// The sampling frequency the run's set-up will choose.
float plannedSamplingRate(ProgramState& st) {
    ProgramState probe;
    probe.freqmanuell = st.freqmanuell;
    probe.fMaxSamp = st.fMaxSamp;
    probe.fMaxClk = st.fMaxClk;
    TParameterStruct pa = st.parameterStruct;
    if (pa.ucsteuer[steuer::kManualSampling] == 1) pa.frechfreq = st.freqmanuell;
    parameter(probe, pa);
    return pa.frechfreq;
}

// Shuts a started board down when the command ends, also on its errors.
struct BoardSession {
    ProgramState* st = nullptr;
    BoardSession() = default;
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;
    ~BoardSession() {
        if (st) boardShutDown(*st, st->parameterStruct);
    }
};

// How many blocks the suppression left out of the run on a recording: in the
// JSON after the passes, in the report as a line of its own.
void addBlocksDropped(CommandOutcome& outcome, int read, int dropped) {
    nlohmann::ordered_json j;
    for (auto& [key, value] : outcome.json.items()) {
        j[key] = value;
        if (key == "passes") j["suppression"] = {{"blocks_read", read}, {"blocks_dropped", dropped}};
    }
    outcome.json = std::move(j);
    if (!outcome.text.empty())
        outcome.text += "Disturbance suppression: " + std::to_string(dropped) + " of " + std::to_string(read) +
                        " blocks dropped as louder than the recording's usual level\n";
}

}  // namespace

int32_t reachedPasses(int32_t wanted) {
    int32_t passes = kPassesNewRun;
    while (passes < wanted) passes = passes < kMaxContinueStep ? 2 * passes : passes + kMaxContinueStep;
    return passes;
}

std::unique_ptr<ProgramState> startedState(const fs::path& folder) {
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    init(*st, folder);
    return st;
}

namespace {

// The run; `startFilesProblem` tells what the start-up could not write.
CommandOutcome measureOnce(const Options& o, const RunContext& context, std::string& startFilesProblem) {
    const fs::path folder = programFolder(o.dir);
    if (context.writeStartFile && !makeFolder(folder))
        return CommandOutcome::failure(kExitFile, "cannot use the program folder " + folder.string());

    auto st = context.startedState ? std::make_unique<ProgramState>(*context.startedState) : startedState(folder);
    TParameterStruct& pa = st->parameterStruct;
    const MeasureOptions& m = o.measure;

    // Every way out of the command switches the amplifier off again.
    BoardSession boardSession;
    WavSource wav;
    bool exhausted = false;
    if (m.source.kind == SourceKind::Wav) {
        pa.ucsteuer[steuer::kBoardStatus] = kBoardNoConfiguration;  // the recording stands in for the board
        pa.ucsteuer[steuer::kBoardModel] = 0;
    } else {
        pruefeinlesekarte(*st, *st, pa);
        if (pa.ucsteuer[steuer::kBoardStatus] == kBoardReady) {
            boardStartUp(*st, pa);
            boardSession.st = st.get();
        } else if (m.source.kind == SourceKind::Board) {
            return CommandOutcome::failure(kExitDevice,
                                           std::string("no board: ") + boardStatusText(pa.ucsteuer[steuer::kBoardStatus]));
        }
        if (m.source.seed) st->simRandom.seed(*m.source.seed);
    }
    if (context.writeStartFile)
        startFilesProblem = unwrittenStartFiles(folder, finishStartup(*st));
    else
        applyStartSetUp(*st);
    applyEvaluationOptions(o.evaluation, pa);
    applyMeasureOptions(m, *st);

    BlockSource source;
    // On a recording the suppression drops loud blocks by the recording's
    // own levels; the engine's live thresholds stay off for the run.
    const bool suppressRecording = m.source.kind == SourceKind::Wav && m.suppression != steuer::kSuppressionOff;
    RecordingSuppression suppression;
    std::string scanError;
    // The passes of a recording in groups, for the scatter of the result.
    PassGroups groups;
    if (m.source.kind == SourceKind::Wav) {
        std::string error;
        const double rate = plannedSamplingRate(*st);
        if (!wav.open(m.source.wavPath, rate, error)) return CommandOutcome::failure(kExitFile, error);
        if (suppressRecording) pa.ucsteuer[steuer::kSuppression] = steuer::kSuppressionOff;
        source.readBlock = [&, rate](ProgramState& s, TParameterStruct& p) {
            groups.capture(s, p);
            if (suppressRecording && !suppression.scanned() &&
                !suppression.scan(m.source.wavPath, rate, p.uieinlese, scanError)) {
                exhausted = true;
                return false;
            }
            for (;;) {
                if (!wav.nextBlock(s.ikanal1.data(), s.ikanal2.data(), p.uieinlese)) {
                    exhausted = true;
                    return false;
                }
                blockStatistics(s, p.uieinlese, s.ikanal1, s.ikanal2);
                if (!suppressRecording || !suppression.drop(s.fleistung1, s.fleistung2)) return true;
            }
        };
        // A file has no amplifier: setting the gains reads no block, so
        // every full block of the recording is a pass.
        source.setGains = [](ProgramState&, TParameterStruct&) {};
    }

    {
        // The band is checked against the rate the run will sample at, before it runs.
        TParameterStruct planned = pa;
        planned.frechfreq = plannedSamplingRate(*st);
        if (std::string problem = bandOptionsProblem(o.evaluation, planned); !problem.empty())
            return CommandOutcome::failure(kExitUsage, problem);
    }
    const int32_t wanted = m.allPasses ? INT32_MAX : m.passes;
    const int32_t reached = m.allPasses ? 0 : reachedPasses(wanted);
    if (reached != wanted && context.meter)
        context.meter->status(("--passes " + std::to_string(wanted) + ": a run goes on by doubling, 512 at a time from 512 on, so it makes " +
                               std::to_string(reached) + " passes")
                                  .c_str());

    ProgressMeter* meter = context.meter;
    RunHooks hooks;
    if (meter) {
        // The passes of the whole command, not of the continuation under way.
        hooks.showProgress = [&] {
            if (reached > 0)
                meter->show(int(st->ilauf), int(reached));
            else
                meter->show(int(st->PmessdauS.fnormadd), int(st->PmessdauS.fnormfak));
        };
        hooks.showStatus = [&](int code) {
            if (code == kStatusDisturbanceWait || code == kStatusDisturbancePause)
                meter->status("disturbance: waiting for the level to fall");
        };
    }
    MeasurementRun* running = nullptr;
    int pausedBlocks = 0;
    if (m.suppression == 0) {
        // Nobody can answer a pause at a prompt: a paused run goes on once
        // the disturbance has passed, which the run sees on the next block.
        // A disturbance that does not pass is taken as Continue would take
        // it, so a script never waits for ever.
        hooks.pumpEvents = [&] {
            if (st->istoerfort != 1) {
                pausedBlocks = 0;
            } else if (++pausedBlocks > kMaxPausedBlocks && running) {
                if (meter) meter->status("disturbance did not pass: the run goes on with the disturbed block");
                pausedBlocks = 0;
                running->continueRun();
            }
        };
    }

    auto finishMeter = [&] {
        if (meter) meter->finish();
    };
    MeasurementRun run(*st, hooks, source);
    running = &run;
    run.start();
    finishMeter();
    if (run.startRefused())
        return CommandOutcome::failure(kExitUsage, "no sampling set-up covers the transit time of this stretch");
    while (!exhausted && st->parameterStruct.imittelungen < wanted && st->bshowfort) {
        const int32_t before = st->parameterStruct.imittelungen;
        run.continueRun();
        finishMeter();
        if (st->parameterStruct.imittelungen == before) break;
    }
    if (!scanError.empty()) return CommandOutcome::failure(kExitFile, scanError);
    if (st->parameterStruct.imittelungen == 0)
        return CommandOutcome::failure(kExitFile, m.source.wavPath + " holds no full block for a pass");
    if (suppressRecording) st->parameterStruct.ucsteuer[steuer::kSuppression] = m.suppression;
    if (o.evaluation.band || !o.evaluation.excluded.empty()) {
        applyBandOptions(o.evaluation, st->parameterStruct);
        recomputeMeasurement(*st);
    }

    const bool analysis = st->parameterStruct.ucsteuer[steuer::kAutoFilter] == 1;
    if (analysis) recomputeManualBand(*st);
    const bool recording = m.source.kind == SourceKind::Wav;
    if (recording) groups.capture(*st, st->parameterStruct);
    CommandOutcome outcome = resultOutcome(*st, analysis, o.out, o.json, recording ? &groups : nullptr);
    if (suppressRecording && outcome.exitCode == kExitOk)
        addBlocksDropped(outcome, suppression.blocksRead(), suppression.blocksDropped());
    return outcome;
}

}  // namespace

CommandOutcome runMeasurement(const Options& o, const RunContext& context) {
    std::string startFilesProblem;
    CommandOutcome outcome = measureOnce(o, context, startFilesProblem);
    // The measurement does not need its start files; it goes on without them.
    if (!startFilesProblem.empty()) outcome.warnings.push_back(startFilesProblem + "; the measurement goes on");
    return outcome;
}

bool prepareStartFiles(const Options& o, const std::string& dir) {
    const fs::path folder = programFolder(dir);
    if (!prepareProgramFolder(folder)) return false;
    auto st = startedState(folder);
    if (o.measure.source.kind == SourceKind::Wav) {
        st->parameterStruct.ucsteuer[steuer::kBoardStatus] = kBoardNoConfiguration;
        st->parameterStruct.ucsteuer[steuer::kBoardModel] = 0;
    }
    if (finishStartup(*st)) return true;
    std::fprintf(stderr, "leakcorr-cli: cannot write the start measurement in %s\n", folder.c_str());
    return false;
}

int measureCommand(const Options& o) {
    ProgressMeter meter(o.quiet ? nullptr : stderr);
    RunContext context;
    context.meter = &meter;
    return printOutcome(runMeasurement(o, context), o.json);
}

}  // namespace lc::cli
