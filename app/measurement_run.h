// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement run: Start, Continue and Stop, the passes with their
// batches, the disturbance pause, the end-of-run steps with the automatic
// filtering, and the assistant's automatic measurement. One component that
// the window and the command line both drive; what they add comes in
// through RunHooks.
#pragma once

#include <functional>

#include "app/program_state.h"
#include "app/run_hooks.h"

namespace lc {

// Where the blocks of a run come from. The defaults read the board or the
// simulation (einlesen into ikanal1/ikanal2) and set the gains with one block
// (verstaerker); tests script both.
struct BlockSource {
    // One block into st.ikanal1/ikanal2 with st.fmittelwert1/2 and
    // st.fleistung1/2; false when the source has no more blocks (a recording
    // at its end): the run then ends as if stopped, without that pass.
    std::function<bool(ProgramState&, TParameterStruct&)> readBlock;
    // One block read and the gains set.
    std::function<void(ProgramState&, TParameterStruct&)> setGains;
    // Where the blocks come from now (a steuer::MeasurementSource).
    std::function<uint8_t(const BoardLink&, const TParameterStruct&)> origin;
};

// Passes of a new run; every Continue doubles the target, by at most this many.
inline constexpr int32_t kPassesNewRun = 16;
inline constexpr int32_t kMaxContinueStep = 512;
// Passes of the two phases of the assistant's measurement.
inline constexpr int32_t kAssistantPhase1Passes = 16;
inline constexpr int32_t kAssistantPhase2Passes = 48;
// The assistant stops after phase 1 when the best score is above this.
inline constexpr float kAssistantQualityLimit = 0.9f;

// Takes the block means, truncated to integers, off the samples first..last
// (inclusive, kept inside the buffers) of ikanal1 and ikanal2, so that the
// noise curves are drawn around zero. The run does it after every batch for
// the shown window; the display timer does it for the whole block.
void removeBlockMeans(SampleBuffers& samples, int32_t first, int32_t last);

class MeasurementRun {
public:
    explicit MeasurementRun(ProgramState& st, RunHooks hooks = {}, BlockSource source = {});

    // Start (command 140): a new run, a continued one when parameterStruct
    // says so (ucsteuer[steuer::kRunState] = steuer::kRunContinued), or the assistant's measurement when it has
    // asked for one (ucsteuer[steuer::kAssistant] = steuer::kAssistantMeasure). Returns when the command is over.
    // Does nothing while bshowstart is false.
    void start();
    // Continue (command 141): ends a manual disturbance pause, or continues
    // the finished run with twice the passes. Does nothing while bshowfort is
    // false or the data in memory cannot be continued.
    void continueRun();
    // Stop (command 144): the run finishes the current pass and ends.
    void requestStop();
    // For a window that closes during a run: a manual pause ends and the run
    // stops after the current pass, even where Stop is not offered.
    void requestAbort();

    // True while start() is inside a run or the assistant's measurement.
    bool running() const { return active_; }
    // The top-level menu positions a window offers now: none during a run,
    // only Assistent and Hilfe once the assistant's measurement has finished.
    enum class MenuAccess { kAll, kNone, kAssistantAndHelp };
    MenuAccess menuAccess() const;
    // True when the last Start found that the sampling set-up cannot cover
    // the stretch and therefore made no run.
    bool startRefused() const { return startRefused_; }

    // True when the last run ended because the source had no more blocks.
    bool sourceEnded() const { return sourceEnded_; }

    // One accepted block in palaS: acquires until the disturbance check lets
    // a block pass (or the user continues a manual pause). False when the
    // source ran out of blocks first.
    bool signalplusstoerung();
    // The assistant's measurement: two phases of passes, each followed by the
    // frequency analysis, and the best result applied.
    void autmatmess();

private:
    bool prepareNewRun();
    void recordSource();
    bool continuesFromItsSource();
    void prepareContinuedRun();
    bool setUpCoversStretch(const TParameterStruct& pa);
    void passLoop();
    void afterBatch();
    void evaluate();
    void finishRun(bool newRun);
    void endOfCommand();
    bool assistantPhase(int32_t passes, int statusCode);

    bool stopRequested() const;
    void pump();
    void status(int code);
    void commandsChanged();
    void progress();

    ProgramState& st_;
    RunHooks hooks_;
    BlockSource source_;
    bool active_ = false;
    bool abort_ = false;
    bool startRefused_ = false;
    bool sourceEnded_ = false;
};

}  // namespace lc
