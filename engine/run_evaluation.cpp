// SPDX-License-Identifier: GPL-3.0-or-later
// A run of passes exactly as the program makes it, over a recording, sample
// arrays, the simulation, the A/D board or a sound card, nobody watching.
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "acq/acquisition.h"
#include "acq/board_detection.h"
#include "acq/board_models.h"
#include "acq/measurement_setup.h"
#include "acq/sound_card_link.h"
#include "app/measurement_io.h"
#include "app/measurement_run.h"
#include "app/startup.h"
#include "engine/apply_settings.h"
#include "engine/engine.h"
#include "engine/program_folder.h"
#include "engine/recording_suppression.h"
#include "engine/recording_time.h"
#include "engine/reported_result.h"
#include "engine/settings_check.h"
#include "files/recording_pair.h"
#include "files/wav_source.h"
#include "records/steuer.h"

namespace lc::engine {
namespace {

namespace fs = std::filesystem;

// Blocks a manual disturbance pause may last before the run goes on.
constexpr int kMaxPausedBlocks = 100;

bool isStandardInput(const std::string& path) { return path == "-"; }

bool isRecording(const Source& source) { return source.kind == SourceKind::Wav || source.kind == SourceKind::Samples; }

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

void applyRunSettings(const RunSettings& m, ProgramState& st) {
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

// Shuts a started board down when the run ends, also on its errors.
struct BoardSession {
    ProgramState* st = nullptr;
    BoardSession() = default;
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;
    ~BoardSession() {
        if (st) boardShutDown(*st, st->parameterStruct);
    }
};

// The board when one is ready, else the simulation; a recording stands in
// for the board. Returns what keeps the run from its board, empty when
// nothing does.
std::string connectSource(ProgramState& st, const Source& source, BoardSession& session) {
    TParameterStruct& pa = st.parameterStruct;
    if (isRecording(source)) {
        pa.ucsteuer[steuer::kBoardStatus] = kBoardNoConfiguration;  // the recording stands in for the board
        pa.ucsteuer[steuer::kBoardModel] = 0;
        return {};
    }
    if (source.kind == SourceKind::SoundCard) {
        if (!useSoundCard(st, pa, source.soundCard, source.cardRate)) return describe(st.soundCardFailure);
        boardStartUp(st, pa);
        session.st = &st;
        return {};
    }
    pruefeinlesekarte(st, st, pa);
    if (pa.ucsteuer[steuer::kBoardStatus] == kBoardReady) {
        boardStartUp(st, pa);
        session.st = &st;
    } else if (source.kind == SourceKind::Board) {
        return std::string("no board: ") + boardStatusText(pa.ucsteuer[steuer::kBoardStatus]);
    }
    if (source.seed) st.simRandom.seed(*source.seed);
    return {};
}

// The start files (written or only applied) and the settings.
void applySetUp(const Settings& settings, const RunContext& context, const fs::path& folder, ProgramState& st,
                std::string& startFilesProblem) {
    if (context.writeStartFile)
        startFilesProblem = unwrittenStartFiles(folder, finishStartup(st));
    else
        applyStartSetUp(st);
    applyEvaluationSettings(settings.evaluation, st.parameterStruct);
    applyRunSettings(settings.run, st);
}

// A recording or sample arrays as the run's block source. On a recording
// the suppression drops loud blocks by the recording's own levels; the
// engine's live thresholds stay off for the run. The passes are kept in
// groups for the scatter of the result.
struct RecordingFeed {
    const Source* source = nullptr;
    WavSource wav;
    RecordingPair pair;  // two loggers' files instead of one two-channel file
    bool paired = false;
    RecordingSuppression suppression;
    PassGroups groups;
    std::string scanError;
    bool exhausted = false;
    bool suppress = false;
    double rate = 0;  // of the blocks, after resampling

    // What the messages call the recording.
    std::string name() const {
        return source->kind == SourceKind::Samples ? std::string("the sample arrays") : source->wavPath;
    }

    bool openAt(WavSource& into, double rate, std::string& error) const {
        if (source->kind == SourceKind::Samples) return into.openSamples(source->samples, rate, error);
        if (isStandardInput(source->wavPath)) return into.openStandardInput(rate, error);
        return into.open(source->wavPath, rate, error);
    }

    // Opens the recording at the rate the set-up will choose and makes it
    // the source of the blocks; returns the failure, nothing when it opened.
    std::optional<Outcome> open(const Source& from, const RunSettings& m, ProgramState& st, BlockSource& blocks) {
        source = &from;
        TParameterStruct& pa = st.parameterStruct;
        suppress = m.suppression != steuer::kSuppressionOff;
        std::string error;
        rate = plannedSamplingRate(st);
        // The suppression reads a recording twice; standard input can be read once.
        if (suppress && from.kind == SourceKind::Wav && isStandardInput(from.wavPath))
            return Outcome::failed(Failure::Usage, "--source wav:- is read once: give --suppression off or a file");
        // Arrays that cannot be read are the caller's mistake; a file that
        // cannot be read is the file's.
        paired = from.kind == SourceKind::Wav && !from.channel2Path.empty();
        const bool opened = paired ? pair.open(from.wavPath, from.channel2Path, from.channel2OffsetS, rate, error)
                                   : openAt(wav, rate, error);
        if (!opened) return Outcome::failed(from.kind == SourceKind::Samples ? Failure::Usage : Failure::File, error);
        if (suppress) pa.ucsteuer[steuer::kSuppression] = steuer::kSuppressionOff;
        blocks.readBlock = [this](ProgramState& s, TParameterStruct& p) { return nextBlock(rate, s, p); };
        // A file has no amplifier: setting the gains reads no block, so
        // every full block of the recording is a pass.
        blocks.setGains = [](ProgramState&, TParameterStruct&) {};
        return std::nullopt;
    }

    bool scan(double rate, std::size_t count) {
        WavSource again;
        if (!openAt(again, rate, scanError)) return false;
        return suppression.scan(again, count);
    }

    bool nextBlock(double rate, ProgramState& s, TParameterStruct& p) {
        groups.capture(s, p);
        if (suppress && !suppression.scanned() && !scan(rate, p.uieinlese)) {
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

// The hooks of a run nobody watches: the progress for the caller, and a
// disturbance pause that ends by itself.
struct UnattendedRun {
    const RunContext* context = nullptr;
    MeasurementRun* run = nullptr;
    int pausedBlocks = 0;
    int32_t reached = 0;  // the passes the whole run makes; 0: not known (a recording to its end)

    void note(const std::string& text) const {
        if (context->status) context->status(text);
    }

    RunHooks hooks(ProgramState& st, bool manualSuppression) {
        RunHooks h;
        if (context->progress) {
            // The passes of the whole run, not of the continuation under way.
            h.showProgress = [this, &st] {
                if (reached > 0)
                    context->progress(int(st.ilauf), int(reached));
                else
                    context->progress(int(st.PmessdauS.fnormadd), int(st.PmessdauS.fnormfak));
            };
        }
        if (context->status) {
            h.showStatus = [this](int code) {
                if (code == kStatusDisturbanceWait || code == kStatusDisturbancePause)
                    note("disturbance: waiting for the level to fall");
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
                    note("disturbance did not pass: the run goes on with the disturbed block");
                    pausedBlocks = 0;
                    run->continueRun();
                }
            };
        }
        return h;
    }
    void stageDone() const {
        if (context->stageDone) context->stageDone();
    }
};

// Continues the run until it has the passes wanted, the recording has ended
// or a pass adds nothing.
void runPasses(MeasurementRun& run, const ProgramState& st, int32_t wanted, const RecordingFeed& feed,
               const UnattendedRun& unattended) {
    while (!feed.exhausted && st.parameterStruct.imittelungen < wanted && st.bshowfort) {
        const int32_t before = st.parameterStruct.imittelungen;
        run.continueRun();
        unattended.stageDone();
        if (st.parameterStruct.imittelungen == before) break;
    }
}

// The result of the finished run, with the band settings evaluated again.
Outcome measuredOutcome(const Source& source, const Settings& settings, ProgramState& st, RecordingFeed& feed) {
    const EvaluationSettings& e = settings.evaluation;
    // A card that failed ends the run where it was; what it measured is still reported.
    const SoundCardFailure cardFailure = takeSoundCardFailure(st, st.parameterStruct, st.palaS);
    if (cardFailure && st.parameterStruct.imittelungen == 0)
        return Outcome::failed(Failure::Device, describe(cardFailure));
    if (!feed.scanError.empty()) return Outcome::failed(Failure::File, feed.scanError);
    if (st.parameterStruct.imittelungen == 0)
        return Outcome::failed(Failure::File,
                               (feed.source ? feed.name() : source.wavPath) + " holds no full block for a pass");
    if (feed.suppress) st.parameterStruct.ucsteuer[steuer::kSuppression] = settings.run.suppression;
    if (e.band || !e.excluded.empty()) {
        applyBandSettings(e, st.parameterStruct);
        recomputeMeasurement(st);
    }
    std::optional<CoherentBand> coherent;
    if (e.coherentBand) coherent = applyCoherentBand(st);

    const bool analysis = st.parameterStruct.ucsteuer[steuer::kAutoFilter] == 1;
    if (analysis) recomputeManualBand(st);
    const bool recording = isRecording(source);
    if (recording) feed.groups.capture(st, st.parameterStruct);
    if (source.kind == SourceKind::Wav)
        takeRecordingTime(st, source.wavPath, feed.rate > 0 ? double(feed.wav.frames()) / feed.rate : 0.0);
    Outcome outcome = reportedOutcome(st, analysis, settings.outFile, budgetInputs(e, st.parameterStruct),
                                      recording ? &feed.groups : nullptr);
    if (e.coherentBand && outcome.result) noteCoherentBand(coherent, outcome);
    if (cardFailure && outcome.result) {
        outcome.failure = Failure::Device;
        outcome.warnings.push_back("the run ended after " + std::to_string(st.parameterStruct.imittelungen) +
                                   " passes: " + describe(cardFailure));
    }
    if (feed.suppress && outcome.failure == Failure::None && outcome.result)
        outcome.result->suppression = SuppressionCount{feed.suppression.blocksRead(), feed.suppression.blocksDropped()};
    return outcome;
}

// The run; `startFilesProblem` tells what the start-up could not write.
Outcome runOnce(const Source& source, const Settings& settings, const RunContext& context,
                std::string& startFilesProblem) {
    const fs::path folder = programFolder(settings.programFolder);
    if (context.writeStartFile && !makeFolder(folder))
        return Outcome::failed(Failure::File, "cannot use the program folder " + folder.string());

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
    const RunSettings& m = settings.run;

    // Every way out of the run switches the amplifier off again.
    BoardSession boardSession;
    if (const std::string refused = connectSource(*st, source, boardSession); !refused.empty())
        return Outcome::failed(Failure::Device, refused);
    applySetUp(settings, context, folder, *st, startFilesProblem);

    BlockSource blocks;
    RecordingFeed feed;
    if (isRecording(source)) {
        if (std::optional<Outcome> failure = feed.open(source, m, *st, blocks)) return *failure;
    }

    {
        // The band is checked against the rate the run will sample at, before it runs.
        TParameterStruct planned = st->parameterStruct;
        planned.frechfreq = plannedSamplingRate(*st);
        if (std::string problem = bandSettingsProblem(settings.evaluation, planned); !problem.empty())
            return Outcome::failed(Failure::Usage, problem);
    }
    UnattendedRun unattended{&context};
    if (!m.allPasses) {
        unattended.reached = reachedPasses(m.passes);
        if (unattended.reached != m.passes)
            unattended.note("--passes " + std::to_string(m.passes) +
                            ": a run goes on by doubling, 512 at a time from 512 on, so it makes " +
                            std::to_string(unattended.reached) + " passes");
    }
    MeasurementRun run(*st, unattended.hooks(*st, m.suppression == 0), blocks);
    unattended.run = &run;
    run.start();
    unattended.stageDone();
    if (run.startRefused())
        return Outcome::failed(Failure::Usage, "no sampling set-up covers the transit time of this stretch");
    runPasses(run, *st, m.allPasses ? INT32_MAX : m.passes, feed, unattended);
    return measuredOutcome(source, settings, *st, feed);
}

}  // namespace

Outcome evaluate(const Source& source, const Settings& settings, const RunContext& context) {
    if (std::string problem = settingsProblem(settings); !problem.empty())
        return Outcome::failed(Failure::Usage, problem);
    std::string startFilesProblem;
    Outcome outcome = runOnce(source, settings, context, startFilesProblem);
    // The measurement does not need its start files; it goes on without them.
    if (!startFilesProblem.empty()) outcome.warnings.push_back(startFilesProblem + "; the measurement goes on");
    return outcome;
}

double firstRunSeconds(const Settings& settings, const ProgramState& started) {
    ProgramState probe;
    probe.freqmanuell = started.freqmanuell;
    probe.fMaxSamp = started.fMaxSamp;
    probe.fMaxClk = started.fMaxClk;
    TParameterStruct pa = started.parameterStruct;
    pa.ucsteuer[steuer::kBoardStatus] = kBoardNoConfiguration;  // a recording stands in for the board
    pa.ucsteuer[steuer::kBoardModel] = 0;
    applyEvaluationSettings(settings.evaluation, pa);
    probe.parameterStruct = pa;
    applyRunSettings(settings.run, probe);
    pa = probe.parameterStruct;
    if (pa.ucsteuer[steuer::kManualSampling] == 1) pa.frechfreq = probe.freqmanuell;
    parameter(probe, pa);
    if (!(pa.frechfreq > 0)) return 0;
    return double(kPassesNewRun) * double(pa.uieinlese) / double(pa.frechfreq);
}

Outcome evaluateSamples(const SamplePair& samples, const Settings& settings, const RunContext& context) {
    return evaluate(Source::arrays(samples), settings, context);
}

Outcome evaluateWav(const std::string& path, const Settings& settings, const RunContext& context) {
    return evaluate(Source::recording(path), settings, context);
}

}  // namespace lc::engine
