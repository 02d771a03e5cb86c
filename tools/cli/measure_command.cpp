// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli measure: a run of passes exactly as the program makes it.
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "acq/acquisition.h"
#include "acq/board_detection.h"
#include "acq/board_models.h"
#include "acq/sound_card_link.h"
#include "app/measurement_io.h"
#include "app/measurement_run.h"
#include "app/startup.h"
#include "records/steuer.h"
#include "acq/measurement_setup.h"
#include "files/measurement_file.h"
#include "tools/cli/commands.h"
#include "tools/cli/evaluation_settings.h"
#include "tools/cli/progress_meter.h"
#include "tools/cli/recording_time.h"
#include "tools/cli/recording_suppression.h"
#include "tools/cli/result_report.h"
#include "files/recording_pair.h"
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
    insertAfter(outcome.json, "passes",
                nlohmann::ordered_json{{"suppression", {{"blocks_read", read}, {"blocks_dropped", dropped}}}});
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

// The board when one is ready, else the simulation; a recording stands in
// for the board. Returns what keeps the run from its board, empty when
// nothing does.
std::string connectSource(ProgramState& st, const MeasureOptions& m, BoardSession& session) {
    TParameterStruct& pa = st.parameterStruct;
    if (m.source.kind == SourceKind::Wav) {
        pa.ucsteuer[steuer::kBoardStatus] = kBoardNoConfiguration;  // the recording stands in for the board
        pa.ucsteuer[steuer::kBoardModel] = 0;
        return {};
    }
    if (m.source.kind == SourceKind::SoundCard) {
        if (!useSoundCard(st, pa, m.source.soundCard, m.cardRate)) return describe(st.soundCardFailure);
        boardStartUp(st, pa);
        session.st = &st;
        return {};
    }
    pruefeinlesekarte(st, st, pa);
    if (pa.ucsteuer[steuer::kBoardStatus] == kBoardReady) {
        boardStartUp(st, pa);
        session.st = &st;
    } else if (m.source.kind == SourceKind::Board) {
        return std::string("no board: ") + boardStatusText(pa.ucsteuer[steuer::kBoardStatus]);
    }
    if (m.source.seed) st.simRandom.seed(*m.source.seed);
    return {};
}

// The start files (written or only applied) and the options of the command.
void applySetUp(const Options& o, const RunContext& context, const fs::path& folder, ProgramState& st,
                std::string& startFilesProblem) {
    if (context.writeStartFile)
        startFilesProblem = unwrittenStartFiles(folder, finishStartup(st));
    else
        applyStartSetUp(st);
    applyEvaluationOptions(o.evaluation, st.parameterStruct);
    applyMeasureOptions(o.measure, st);
}

// A recording as the run's block source. On a recording the suppression
// drops loud blocks by the recording's own levels; the engine's live
// thresholds stay off for the run. The passes are kept in groups for the
// scatter of the result.
struct RecordingFeed {
    WavSource wav;
    RecordingPair pair;  // two loggers' files instead of one two-channel file
    bool paired = false;
    RecordingSuppression suppression;
    PassGroups groups;
    std::string scanError;
    bool exhausted = false;
    bool suppress = false;
    double rate = 0;  // of the blocks, after resampling

    // Opens the recording (a file or standard input) at the rate the set-up
    // will choose and makes it the source of the blocks; returns the failure,
    // nothing when it opened.
    std::optional<CommandOutcome> open(const MeasureOptions& m, ProgramState& st, BlockSource& source) {
        TParameterStruct& pa = st.parameterStruct;
        suppress = m.suppression != steuer::kSuppressionOff;
        std::string error;
        rate = plannedSamplingRate(st);
        // The suppression reads a recording twice; standard input can be read once.
        if (suppress && isStandardStream(m.source.wavPath))
            return CommandOutcome::failure(kExitUsage, "--source wav:- is read once: give --suppression off or a file");
        paired = !m.source.channel2Path.empty();
        const bool opened =
            paired ? pair.open(m.source.wavPath, m.source.channel2Path, m.source.channel2OffsetS, rate, error)
            : isStandardStream(m.source.wavPath) ? wav.openStandardInput(rate, error)
                                                 : wav.open(m.source.wavPath, rate, error);
        if (!opened) return CommandOutcome::failure(kExitFile, error);
        if (suppress) pa.ucsteuer[steuer::kSuppression] = steuer::kSuppressionOff;
        source.readBlock = [this, &m](ProgramState& s, TParameterStruct& p) { return nextBlock(m, rate, s, p); };
        // A file has no amplifier: setting the gains reads no block, so
        // every full block of the recording is a pass.
        source.setGains = [](ProgramState&, TParameterStruct&) {};
        return std::nullopt;
    }

    bool nextBlock(const MeasureOptions& m, double rate, ProgramState& s, TParameterStruct& p) {
        groups.capture(s, p);
        if (suppress && !suppression.scanned() && !suppression.scan(m.source.wavPath, rate, p.uieinlese, scanError)) {
            exhausted = true;
            return false;
        }
        for (;;) {
            const bool read = paired ? pair.nextBlock(s.ikanal1.data(), s.ikanal2.data(), p.uieinlese)
                                     : wav.nextBlock(s.ikanal1.data(), s.ikanal2.data(), p.uieinlese);
            if (!read) {
                exhausted = true;
                return false;
            }
            blockStatistics(s, p.uieinlese, s.ikanal1, s.ikanal2);
            if (!suppress || !suppression.drop(s.fleistung1, s.fleistung2)) return true;
        }
    }
};

// The hooks of a run nobody watches: the progress on the meter, and a
// disturbance pause that ends by itself.
struct UnattendedRun {
    ProgressMeter* meter = nullptr;
    MeasurementRun* run = nullptr;
    int pausedBlocks = 0;
    int32_t reached = 0;  // the passes the whole run makes; 0: not known (a recording to its end)

    RunHooks hooks(ProgramState& st, bool manualSuppression) {
        RunHooks h;
        if (meter) {
            // The passes of the whole command, not of the continuation under way.
            h.showProgress = [this, &st] {
                if (reached > 0)
                    meter->show(int(st.ilauf), int(reached));
                else
                    meter->show(int(st.PmessdauS.fnormadd), int(st.PmessdauS.fnormfak));
            };
            h.showStatus = [this](int code) {
                if (code == kStatusDisturbanceWait || code == kStatusDisturbancePause)
                    meter->status("disturbance: waiting for the level to fall");
            };
        }
        if (manualSuppression) {
            // Nobody can answer a pause at a prompt: a paused run goes on once
            // the disturbance has passed, which the run sees on the next block.
            // A disturbance that does not pass is taken as Continue would take
            // it, so a script never waits for ever.
            h.pumpEvents = [this, &st] {
                if (st.istoerfort != 1) {
                    pausedBlocks = 0;
                } else if (++pausedBlocks > kMaxPausedBlocks && run) {
                    if (meter) meter->status("disturbance did not pass: the run goes on with the disturbed block");
                    pausedBlocks = 0;
                    run->continueRun();
                }
            };
        }
        return h;
    }
    void finishMeter() const {
        if (meter) meter->finish();
    }
};

// Continues the run until it has the passes wanted, the recording has ended
// or a pass adds nothing.
void runPasses(MeasurementRun& run, const ProgramState& st, int32_t wanted, const RecordingFeed& feed,
               const UnattendedRun& unattended) {
    while (!feed.exhausted && st.parameterStruct.imittelungen < wanted && st.bshowfort) {
        const int32_t before = st.parameterStruct.imittelungen;
        run.continueRun();
        unattended.finishMeter();
        if (st.parameterStruct.imittelungen == before) break;
    }
}

// The result of the finished run, with the band options evaluated again.
CommandOutcome measuredOutcome(const Options& o, ProgramState& st, RecordingFeed& feed) {
    const MeasureOptions& m = o.measure;
    // A card that failed ends the run where it was; what it measured is still reported.
    const SoundCardFailure cardFailure = takeSoundCardFailure(st, st.parameterStruct, st.palaS);
    if (cardFailure && st.parameterStruct.imittelungen == 0)
        return CommandOutcome::failure(kExitDevice, describe(cardFailure));
    if (!feed.scanError.empty()) return CommandOutcome::failure(kExitFile, feed.scanError);
    if (st.parameterStruct.imittelungen == 0)
        return CommandOutcome::failure(kExitFile, m.source.wavPath + " holds no full block for a pass");
    if (feed.suppress) st.parameterStruct.ucsteuer[steuer::kSuppression] = m.suppression;
    if (o.evaluation.band || !o.evaluation.excluded.empty()) {
        applyBandOptions(o.evaluation, st.parameterStruct);
        recomputeMeasurement(st);
    }
    std::optional<CoherentBand> coherent;
    if (o.evaluation.coherentBand) coherent = applyCoherentBand(st);

    const bool analysis = st.parameterStruct.ucsteuer[steuer::kAutoFilter] == 1;
    if (analysis) recomputeManualBand(st);
    const bool recording = m.source.kind == SourceKind::Wav;
    if (recording) {
        feed.groups.capture(st, st.parameterStruct);
        takeRecordingTime(st, m.source.wavPath, feed.rate > 0 ? double(feed.wav.frames()) / feed.rate : 0.0);
    }
    CommandOutcome outcome = resultOutcome(st, analysis, o.out, o.json, budgetInputs(o.evaluation, st.parameterStruct),
                                           recording ? &feed.groups : nullptr);
    if (o.evaluation.coherentBand && outcome.exitCode == kExitOk) addCoherentBand(coherent, outcome.json, outcome.warnings);
    if (cardFailure && outcome.exitCode == kExitOk) {
        outcome.exitCode = kExitDevice;
        outcome.warnings.push_back("the run ended after " + std::to_string(st.parameterStruct.imittelungen) +
                                   " passes: " + describe(cardFailure));
    }
    if (feed.suppress && outcome.exitCode == kExitOk)
        addBlocksDropped(outcome, feed.suppression.blocksRead(), feed.suppression.blocksDropped());
    return outcome;
}

// The run; `startFilesProblem` tells what the start-up could not write.
CommandOutcome measureOnce(const Options& o, const RunContext& context, std::string& startFilesProblem) {
    const fs::path folder = programFolder(o.dir);
    if (context.writeStartFile && !makeFolder(folder))
        return CommandOutcome::failure(kExitFile, "cannot use the program folder " + folder.string());

    auto st = context.startedState ? std::make_unique<ProgramState>(*context.startedState) : startedState(folder);
    // Declared after the state, so that it gives the plan back before the
    // state goes.
    struct LentPlan {
        FftPlan* plan;
        FftPlan& in;
        LentPlan(FftPlan* p, FftPlan& state) : plan(p), in(state) {
            if (plan) std::swap(*plan, in);
        }
        LentPlan(const LentPlan&) = delete;
        LentPlan& operator=(const LentPlan&) = delete;
        ~LentPlan() {
            if (plan) std::swap(*plan, in);
        }
    } lentPlan(context.plan, st->fftplan);
    const MeasureOptions& m = o.measure;

    // Every way out of the command switches the amplifier off again.
    BoardSession boardSession;
    if (const std::string refused = connectSource(*st, m, boardSession); !refused.empty())
        return CommandOutcome::failure(kExitDevice, refused);
    applySetUp(o, context, folder, *st, startFilesProblem);

    BlockSource source;
    RecordingFeed feed;
    if (m.source.kind == SourceKind::Wav) {
        if (std::optional<CommandOutcome> failure = feed.open(m, *st, source)) return *failure;
    }

    {
        // The band is checked against the rate the run will sample at, before it runs.
        TParameterStruct planned = st->parameterStruct;
        planned.frechfreq = plannedSamplingRate(*st);
        if (std::string problem = bandOptionsProblem(o.evaluation, planned); !problem.empty())
            return CommandOutcome::failure(kExitUsage, problem);
    }
    UnattendedRun unattended{context.meter};
    if (!m.allPasses) {
        unattended.reached = reachedPasses(m.passes);
        if (unattended.reached != m.passes && context.meter)
            context.meter->status(("--passes " + std::to_string(m.passes) +
                                   ": a run goes on by doubling, 512 at a time from 512 on, so it makes " +
                                   std::to_string(unattended.reached) + " passes")
                                      .c_str());
    }
    MeasurementRun run(*st, unattended.hooks(*st, m.suppression == 0), source);
    unattended.run = &run;
    run.start();
    unattended.finishMeter();
    if (run.startRefused())
        return CommandOutcome::failure(kExitUsage, "no sampling set-up covers the transit time of this stretch");
    runPasses(run, *st, m.allPasses ? INT32_MAX : m.passes, feed, unattended);
    return measuredOutcome(o, *st, feed);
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

double firstRunSeconds(const Options& o, const ProgramState& started) {
    ProgramState probe;
    probe.freqmanuell = started.freqmanuell;
    probe.fMaxSamp = started.fMaxSamp;
    probe.fMaxClk = started.fMaxClk;
    TParameterStruct pa = started.parameterStruct;
    pa.ucsteuer[steuer::kBoardStatus] = kBoardNoConfiguration;  // a recording stands in for the board
    pa.ucsteuer[steuer::kBoardModel] = 0;
    applyEvaluationOptions(o.evaluation, pa);
    probe.parameterStruct = pa;
    applyMeasureOptions(o.measure, probe);
    pa = probe.parameterStruct;
    if (pa.ucsteuer[steuer::kManualSampling] == 1) pa.frechfreq = probe.freqmanuell;
    parameter(probe, pa);
    if (!(pa.frechfreq > 0)) return 0;
    return double(kPassesNewRun) * double(pa.uieinlese) / double(pa.frechfreq);
}

int measureCommand(const Options& o) {
    ProgressMeter meter(o.quiet ? nullptr : stderr);
    RunContext context;
    context.meter = &meter;
    return printOutcome(runMeasurement(o, context), o.json);
}

}  // namespace lc::cli
