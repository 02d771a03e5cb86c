// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/measurement_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "acq/acquisition.h"
#include "records/text_ids.h"
#include "acq/amplifier.h"
#include "acq/board_models.h"
#include "acq/gain_control.h"
#include "app/disturbance.h"
#include "app/frequency_analysis_command.h"
#include "app/measurement_io.h"
#include "app/run_sound_velocity.h"
#include "acq/measurement_setup.h"
#include "dsp/buffer_fit.h"
#include "dsp/correlation.h"
#include "view/cursor_columns.h"
#include "dsp/frequency_analysis.h"
#include "dsp/leak_position.h"
#include "dsp/spectra.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "view/drawing_objects.h"
#include "records/curve_slots.h"
#include "view/format.h"
#include "view/measurement_source_text.h"
#include "view/texts.h"

namespace lc {
namespace {

// Marks the run as active for the time of a command; nothing re-enters it
// from the events served during the run.
class ActiveScope {
public:
    // Sets the flag for the life of the object. The destructor clears it on whichever way the
    // command returns, also where endOfCommand has cleared it already.
    explicit ActiveScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~ActiveScope() { flag_ = false; }
    // Not copyable, because a copy going out of scope would clear the flag while the run is still
    // going on.
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

private:
    bool& flag_;
};

BlockSource withDefaults(BlockSource source) {
    // Fills in the functions the caller left empty and keeps the others. Afterwards all three can
    // be called without a test, unlike the hooks, which stay optional.
    if (!source.readBlock)
        source.readBlock = [](ProgramState& st, TParameterStruct& pa) {
            einlesen(st, pa, st.ikanal1, st.ikanal2);
            // The board and the simulation never run out; a sound card that
            // fails ends the run as if stopped.
            return !soundCardFailed(st);
        };
    if (!source.setGains) source.setGains = [](ProgramState& st, TParameterStruct& pa) { verstaerker(st, pa); };
    if (!source.origin)
        source.origin = [](const BoardLink& link, const TParameterStruct& pa) { return liveSource(link, pa); };
    return source;
}

// Batch size after `done` passes: the screen follows closely at first.
int32_t batchSize(int32_t done) { return done <= 2 ? 2 : done <= 8 ? 4 : 8; }

// The pen that marks the result curve: 2-pixel red for the curve ucsteuer[steuer::kResultCurve]
// names, dotted red for the other.
void setResultCurvePens(ProgramState& st, TParameterStruct& pa) {
    // A curve shown alone becomes the result curve. With both shown the recorded choice stands;
    // with neither, choice and pens stay as they are.
    const bool kkf = pa.ucsteuer[steuer::kShowCorrelation] != 0, top = pa.ucsteuer[steuer::kShowTop] != 0;
    if (kkf && !top) pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveCorrelation;
    if (!kkf && top) pa.ucsteuer[steuer::kResultCurve] = steuer::kCurveTop;
    if (!kkf && !top) return;
    const bool onTop = pa.ucsteuer[steuer::kResultCurve] != steuer::kCurveCorrelation;
    st.KkkfS.pecu = onTop ? Pen1Dotrot : Pen2Solrot;
    st.KtopS.pecu = onTop ? Pen2Solrot : Pen1Dotrot;
}

void removeMean(std::vector<int32_t>& samples, float mean, int32_t first, int32_t last) {
    // The bounds keep the cast below within int32_t. A NaN fails both comparisons and returns here
    // too.
    if (!(mean > -2.0e9f && mean < 2.0e9f)) return;  // no integer mean to take off
    // The cast cuts towards zero: a mean of 3.9 takes off 3, one of -3.9 takes off -3.
    const int32_t m = int32_t(mean);
    const int32_t size = int32_t(std::min<std::size_t>(samples.size(), INT32_MAX));
    // `last` is included, and the range is clipped to the buffer: -5 to 10 on 8 samples changes
    // samples 0 to 7.
    for (int32_t i = std::max(first, 0); i <= last && i < size; ++i) samples[i] -= m;
}

}  // namespace

void removeBlockMeans(SampleBuffers& samples, int32_t first, int32_t last) {
    removeMean(samples.ikanal1, samples.fmittelwert1, first, last);
    removeMean(samples.ikanal2, samples.fmittelwert2, first, last);
}

MeasurementRun::MeasurementRun(ProgramState& st, RunHooks hooks, BlockSource source)
    : st_(st), hooks_(std::move(hooks)), source_(withDefaults(std::move(source))) {}

// --- Commands -----------------------------------------------------------

void MeasurementRun::start() {
    // The run works on the copies palaS and erlaS. The preparation fills or extends them, passLoop
    // adds passes to the spectra, and finishRun writes them back to parameterStruct and
    // ergebnisStruct. Each way out below this test goes through endOfCommand, which sets the
    // commands for an idle window.
    if (!st_.bshowstart || active_) return;
    ActiveScope scope(active_);
    // Cleared here because stopRequested reads abort_ and sourceEnded_; left over from the last
    // run, they would end this one before its first pass.
    abort_ = false;
    startRefused_ = false;
    sourceEnded_ = false;
    TParameterStruct& ps = st_.parameterStruct;

    st_.bshowstop = true;
    st_.bshowfort = false;
    st_.bshowstart = false;
    commandsChanged();
    // The run evaluates into its own copy of the results; ergebnisStruct is replaced in finishRun.
    st_.erlaS = st_.ergebnisStruct;
    st_.ilaufleck = 3;

    if (ps.ucsteuer[steuer::kAssistant] == steuer::kAssistantMeasure) {
        st_.bshowstop = false;
        commandsChanged();
        // The user's suppression setting is put back after autmatmess in both structures, since
        // palaS may be read or copied later.
        const uint8_t suppression = ps.ucsteuer[steuer::kSuppression];
        ps.ucsteuer[steuer::kSuppression] =
            steuer::kSuppressionAutomatic;  // the assistant measures with automatic suppression
        ps.ucsteuer[steuer::kSaveState] = steuer::kUnsaved;
        recordSource();
        autmatmess();
        st_.parameterStruct.ucsteuer[steuer::kSuppression] = suppression;
        st_.palaS.ucsteuer[steuer::kSuppression] = suppression;
        zeit(st_.zeitstop);
        endOfCommand();
        return;
    }

    ps.ucsteuer[steuer::kResultAtCursor] = 0;
    // A gain override does not outlast the run it was made for: the next start returns to
    // automatic gain.
    if (ps.ucsteuer[steuer::kGainMode] == steuer::kGainOverridden)
        ps.ucsteuer[steuer::kGainMode] = steuer::kGainAutomatic;
    // The count for a new run; prepareContinuedRun replaces it with the passes already done.
    st_.ilauf = 0;
    st_.KkohaeS.uclire = 0;
    // continueRun sets kRunContinued before it calls start; any other state begins a new
    // measurement.
    const bool newRun = ps.ucsteuer[steuer::kRunState] != steuer::kRunContinued;
    if (newRun) {
        const uint8_t previousState = ps.ucsteuer[steuer::kRunState];
        // Must replace a kRunStopped left by the previous run, which stopRequested would take for
        // a stop of this one.
        ps.ucsteuer[steuer::kRunState] = steuer::kRunNew;
        if (!prepareNewRun()) {
            // No run: the measurement in memory stays as it was.
            st_.parameterStruct.ucsteuer[steuer::kRunState] = previousState;
            // Lets the caller tell a refused start from a finished run: the window's startRun hook
            // reports failure to the workflow by it.
            startRefused_ = true;
            endOfCommand();
            return;
        }
        // Only after prepareNewRun, which overwrites palaS with parameterStruct. A continued run
        // keeps its recorded source, which continuesFromItsSource has compared already.
        recordSource();
    } else {
        prepareContinuedRun();
    }

    if (hooks_.runStarting) hooks_.runStarting();
    // A continued run has results before its first new pass, so they are handed on at once.
    if (!newRun && hooks_.afterEvaluation) hooks_.afterEvaluation();
    status(kStatusRunning);
    passLoop();
    finishRun(newRun);
    endOfCommand();
}

void MeasurementRun::continueRun() {
    TParameterStruct& ps = st_.parameterStruct;
    if (!st_.bshowfort || ps.ucsteuer[steuer::kRunState] == steuer::kRunFromFile) return;
    // Tested before active_, because a paused run is still active. Continue then starts nothing:
    // signalplusstoerung finds the 2 after its next pump and uses the current block.
    if (st_.istoerfort == 1) {
        st_.istoerfort = 2;  // the paused acquisition sees it
        return;
    }
    if (active_) return;
    if (!continuesFromItsSource()) return;
    TParameterStruct& pa = st_.palaS;
    if (!buffersFitSetUp(st_, pa)) {
        // The spectra in memory no longer belong to the run's set-up.
        ps.ucsteuer[steuer::kRunState] = steuer::kRunFromFile;
        commandsChanged();
        return;
    }

    // Display settings made since the run.
    if (ps.ucsteuer[steuer::kAutoFilter] == 0) {
        // palaS still holds the settings of the last run, so a switch to the manual band has to be
        // carried over together with its limits.
        pa.ucsteuer[steuer::kAutoFilter] = 0;
        copySpectrumBand(pa, ps);
    }
    std::memcpy(pa.ifreq, ps.ifreq, sizeof pa.ifreq);
    for (const CurveSlot& slot : kCurveSlots) pa.ucsteuer[slot.showByte] = ps.ucsteuer[slot.showByte];
    for (int b : {steuer::kRisingCorrelation, steuer::kFrequencyPlot}) pa.ucsteuer[b] = ps.ucsteuer[b];

    // parameterStruct carries the state that start and stopRequested read; this also removes the
    // kRunStopped of the last run.
    ps.ucsteuer[steuer::kRunState] = steuer::kRunContinued;
    pa.ucsteuer[steuer::kRunState] = steuer::kRunContinued;
    if (hooks_.drawMeasurementFrame) hooks_.drawMeasurementFrame();
    if (hooks_.fillEditFields) hooks_.fillEditFields(pa);
    if (pa.ucsteuer[steuer::kBoardStatus] == kBoardReady) {
        // Both channels are set again with the values palaS kept from the run, provided the board
        // reports ready.
        verst(st_, pa, 1, pa.ucverge1, pa.ucverge2);
        verst(st_, pa, 2, pa.ucvergr1, pa.ucvergr2);
        verstfakt(pa);
    }
    start();
}

void MeasurementRun::requestStop() {
    // Only leaves a mark for passLoop. A block already read is still transformed and counted
    // before the loop ends. While Stop is not offered, as during a disturbance pause, the call
    // does nothing.
    if (!st_.bshowstop) return;
    st_.parameterStruct.ucsteuer[steuer::kRunState] = steuer::kRunStopped;
    st_.bshowstop = false;
    commandsChanged();
}

void MeasurementRun::requestAbort() {
    // Unlike requestStop this also works while Stop is not offered. abort_ remains set until the
    // next start and keeps Stop from being offered again in this run.
    if (!active_) return;
    abort_ = true;
    st_.parameterStruct.ucsteuer[steuer::kRunState] = steuer::kRunStopped;
    // Releases a run waiting in a manual disturbance pause, as Continue would; passLoop then sees
    // the abort.
    if (st_.istoerfort == 1) st_.istoerfort = 2;
    st_.bshowstop = false;
}

// --- Start of a run -----------------------------------------------------

bool MeasurementRun::prepareNewRun() {
    TParameterStruct& ps = st_.parameterStruct;
    st_.FileName.clear();
    setDisturbanceThresholds(st_, ps);
    st_.istoerfort = 0;

    if (hooks_.takeOverEditFields) hooks_.takeOverEditFields();
    if (ps.ucsteuer[steuer::kThreePointPhase] != steuer::kThreePointOff) {
        // The first phase measures with length 0, any other with length 1. The field is refilled
        // so that the screen shows the length in use.
        ps.flaenge[0][0][0] = ps.ucsteuer[steuer::kThreePointPhase] == steuer::kThreePointFirst ? ps.flaenge3pkt[0]
                                                                                                : ps.flaenge3pkt[1];
        if (hooks_.fillEditFields) hooks_.fillEditFields(ps);
    }
    if (ps.ucsteuer[steuer::kThreePointStep] ==
        steuer::kStepSecondRunning) {  // the second three-point measurement is taken
        // Has to follow the choice of length above, which still reads the phase cleared here.
        ps.ucsteuer[steuer::kThreePointStep] = steuer::kStepNotStarted;
        ps.ucsteuer[steuer::kThreePointPhase] = steuer::kThreePointOff;
        if (hooks_.fillEditFields) hooks_.fillEditFields(ps);
    }
    ps.ucsteuer[steuer::kSaveState] = steuer::kUnsaved;
    // Precedes setUpCoversStretch, so that the test is made with the manual rate.
    if (ps.ucsteuer[steuer::kManualSampling] == 1) ps.frechfreq = st_.freqmanuell;

    // Decided before the buffers are released, so a refused Start keeps the
    // spectra of the measurement on screen.
    if (!setUpCoversStretch(ps)) return false;

    TParameterStruct& pa = st_.palaS;
    // From here on the run uses its own copy. Later changes to parameterStruct do not reach it,
    // apart from the run state that stopRequested reads.
    pa = ps;
    const uint8_t limits = pa.ucsteuer[steuer::kSuppression] != steuer::kSuppressionOff ? 1 : 0;
    st_.PgelbS.ucgrenz = st_.PgruenS.ucgrenz = limits;
    pa.ucsteuer[steuer::kCorrelationScale] = pa.ucsteuer[steuer::kRisingCorrelation] != 0 ? steuer::kScaleToFix
                                                                                          : steuer::kScaleEveryPass;
    pa.imittelungen = 0;
    // imitwertlauf is the pass count at which passLoop ends. fnormadd counts the passes of this
    // command and fnormfak is the number expected, so the two together give the progress.
    pa.imitwertlauf = kPassesNewRun;
    st_.PmessdauS.fnormadd = 0.0f;
    st_.PmessdauS.fnormfak = float(kPassesNewRun);

    abfreqopt(st_, pa);
    // Keeps the rate as abfreqopt left it, so the next manual run begins with that one.
    if (pa.ucsteuer[steuer::kManualSampling] == 1) st_.freqmanuell = pa.frechfreq;
    pa.ucsteuer[steuer::kLevelState1] = pa.ucsteuer[steuer::kLevelState2] = 0;
    setResultCurvePens(st_, pa);

    // Limited by the buffer as well: a uiberechseg of 4096 clears 2048 values, or fewer if fkor is
    // shorter.
    const std::size_t cleared = std::min<std::size_t>(pa.uiberechseg / 2, st_.fkor.size());
    std::fill_n(st_.fkor.begin(), cleared, 0.0f);
    source_.setGains(st_, pa);
    std::memset(pa.ifreq, 0, sizeof pa.ifreq);
    st_.fmitkor = 0.98f;

    resetCurveWindows(st_, pa);
    loadCurveViewStates(st_, pa);
    // The noise zoom depends on the sampling rate, so it is fitted after abfreqopt and after the
    // view states are loaded.
    fitNoiseCurveZoom(st_.KgelbS, pa.frechfreq);
    fitNoiseCurveZoom(st_.KgruenS, pa.frechfreq);
    getdate(st_.messdatum);
    zeit(st_.zeitstart);
    return true;
}

void MeasurementRun::recordSource() {
    // Written to both structures: continuesFromItsSource reads palaS, and finishRun later copies
    // palaS over parameterStruct.
    const uint8_t source = source_.origin(st_, st_.palaS);
    st_.parameterStruct.ucsteuer[steuer::kMeasurementSource] = source;
    st_.palaS.ucsteuer[steuer::kMeasurementSource] = source;
}

bool MeasurementRun::continuesFromItsSource() {
    // A measurement of one source never takes passes of another: after a
    // sound card failed, its blocks would be simulated.
    const uint8_t measured = st_.palaS.ucsteuer[steuer::kMeasurementSource];
    const uint8_t now = source_.origin(st_, st_.palaS);
    // A measurement without a recorded source cannot be compared and is let through.
    if (measured == steuer::kSourceUnrecorded || measured == now) return true;
    // Without a message hook the refusal is silent; the caller still gets false.
    if (hooks_.message) {
        const uint8_t language = st_.parameterStruct.ucsteuer[steuer::kLanguage];
        RunMessage m;
        m.captionId = text::kCaptionDeviceTest;
        m.caption = textOf(st_.tb, language, text::kCaptionDeviceTest);
        m.text = textOf(st_.tb, language, text::kContinueOtherSource) +
                 textOf(st_.tb, language, measurementSourceText(measured)) + "\n" +
                 textOf(st_.tb, language, text::kContinueNowFrom) +
                 textOf(st_.tb, language, measurementSourceText(now)) + "\n\n" +
                 textOf(st_.tb, language, text::kContinueHowTo, 1024);
        hooks_.message(m);
    }
    return false;
}

bool MeasurementRun::setUpCoversStretch(const TParameterStruct& pa) {
    // A trial on a copy: parameter works out the sampling there, and freqmanuell, which lies
    // outside the copy, is put back by hand. The measurement in memory is thus untouched by a
    // refusal.
    TParameterStruct probe = pa;
    const float freqmanuell = st_.freqmanuell;
    parameter(st_, probe);
    st_.freqmanuell = freqmanuell;
    return probe.ucsteuer[steuer::kSamplingOutcome] != steuer::kSamplingNotCovered;
}

void MeasurementRun::prepareContinuedRun() {
    TParameterStruct& pa = st_.palaS;
    pa.ucsteuer[steuer::kSaveState] = steuer::kUnsaved;
    // An empty buffer has no data to place the cursor on.
    if (!st_.freal1.empty()) cursorberech(0, st_.KkohaeS, st_.freal1.data());
    st_.istoerfort = 0;
    const int32_t done = pa.imitwertlauf;
    // Counting goes on from the passes done, so ilauf and imitwertlauf refer to the whole
    // measurement and not just to this command.
    st_.ilauf = done;
    st_.PmessdauS.fnormadd = 0.0f;
    st_.PmessdauS.fnormfak = float(done);
    if (done < kMaxContinueStep) {
        // Doubles the passes until the step reaches kMaxContinueStep: 40 done with a larger
        // maximum gives a target of 80 and a progress total of 40. From the maximum on, a fixed
        // step is added.
        pa.imitwertlauf = 2 * done;
    } else {
        pa.imitwertlauf = done + kMaxContinueStep;
        st_.PmessdauS.fnormfak = float(kMaxContinueStep);
    }
    const uint8_t limits = pa.ucsteuer[steuer::kSuppression] != steuer::kSuppressionOff ? 1 : 0;
    st_.PgelbS.ucgrenz = st_.PgruenS.ucgrenz = limits;
}

// --- Passes -------------------------------------------------------------

void MeasurementRun::passLoop() {
    TParameterStruct& pa = st_.palaS;
    while (st_.ilauf < pa.imitwertlauf && !stopRequested()) {
        // Without a stop a new run takes batches of 2, 2, 4, 4, 8, 8 and so on, which puts the
        // batch ends at 2, 4, 8, 12, 20 and 28 passes.
        const int32_t batch = batchSize(pa.imittelungen);
        for (int32_t i = 0; i < batch; ++i) {
            if (!signalplusstoerung()) {
                pa.imitwertlauf = st_.ilauf;  // the source is exhausted: end as at Stop
                break;
            }
            pump();
            // Shows the stop early; the pass is completed all the same, so the spectra and
            // imittelungen stay in step.
            if (stopRequested()) status(kStatusStopping);
            transformPass(st_, pa);
            pump();
            ++pa.imittelungen;
            status(stopRequested() ? kStatusStopping : kStatusRunning);
            ++st_.ilauf;
            st_.PmessdauS.fnormadd += 1.0f;
            progress();
            // The target is tested before the stop, so a stop during the last pass leaves
            // imitwertlauf as planned.
            if (st_.ilauf >= pa.imitwertlauf) break;
            if (stopRequested()) {
                pa.imitwertlauf = st_.ilauf;  // the next Continue doubles from here
                break;
            }
        }
        afterBatch();
        // Left out when two passes or fewer remain or a stop is pending, since finishRun evaluates
        // anyway. With a target of 100, 97 passes are still evaluated but 98 are not.
        if (st_.ilauf < pa.imitwertlauf - 2 && !stopRequested()) evaluate();
    }
}

void MeasurementRun::afterBatch() {
    const TParameterStruct& pa = st_.palaS;
    if (pa.ucsteuer[steuer::kNoiseLayout] == steuer::kNoiseHidden) return;  // noise curves hidden
    // Limited to the stretch the noise curve shows; the window of KgelbS serves both channels. The
    // batch's blocks have been transformed by now, so the spectra do not see the change.
    removeBlockMeans(st_, st_.KgelbS.ianfadr, st_.KgelbS.iendadr);
    if (hooks_.afterBatch) hooks_.afterBatch();
}

void MeasurementRun::evaluate() {
    // Takes the show bytes as they are, unlike evaluateBothCurves at the end of the run, and
    // leaves the results in erlaS.
    kkfberech(st_, st_.palaS, st_.erlaS);
    ergebnisberech(st_.palaS, st_.erlaS);
    if (hooks_.afterEvaluation) hooks_.afterEvaluation();
}

bool MeasurementRun::signalplusstoerung() {
    TParameterStruct& pa = st_.palaS;
    for (;;) {
        // Reads blocks until one may be used; false means that the source has ended. istoerfort
        // carries the state: 0 undisturbed, 1 waiting in a disturbance, 2 told to go on. The
        // waiting is done by reading, so a quiet block ends it without the user.
        if (!source_.readBlock(st_, pa)) {
            sourceEnded_ = true;
            return false;
        }
        const int result = stoerunterdrueckung(st_, pa);
        if (hooks_.showLevels) hooks_.showLevels();

        if (result == kBlockAccepted) {
            if (st_.istoerfort == 1) {  // the disturbance is over by itself
                status(kStatusRunning);
                // Stop is offered again, except to the assistant, which runs without it, or after
                // an abort.
                if (pa.ucsteuer[steuer::kAssistant] == steuer::kAssistantOff && !abort_) st_.bshowstop = true;
                st_.bshowfort = false;
                st_.istoerfort = 0;
                commandsChanged();
            }
            return true;
        }
        if (result != kDisturbedManual) {  // automatic: the block is discarded
            // Marks the wait, so that the next accepted block takes the branch above and restores
            // the commands.
            st_.istoerfort = 1;
            status(kStatusDisturbanceWait);
            st_.bshowstop = false;
            commandsChanged();
            progress();
            continue;
        }
        // Done once on entering the pause; later disturbed blocks find 1 here and go straight to
        // the pump.
        if (st_.istoerfort != 1) {
            status(kStatusDisturbancePause);
            st_.bshowfort = true;
            st_.bshowstop = false;
            commandsChanged();
            progress();
            st_.istoerfort = 1;
        }
        if (hooks_.pumpEvents)
            pump();
        else
            st_.istoerfort = 2;  // nobody could choose Continue: go on at once
        // Continue or an abort may have set 2 during the pump. Otherwise the loop reads the next
        // block and judges it afresh.
        if (st_.istoerfort == 2) {
            status(kStatusRunning);
            st_.bshowfort = false;
            st_.bshowstop = !abort_;
            // The thresholds are set anew, because the user has accepted the present level as part
            // of the measurement.
            setDisturbanceThresholds(st_, pa);
            st_.istoerfort = 0;
            commandsChanged();
            return true;  // the current block is used
        }
    }
}

// --- End of a run -------------------------------------------------------

void MeasurementRun::finishRun(bool newRun) {
    TParameterStruct& pa = st_.palaS;
    if (pa.ucsteuer[steuer::kAutoFilter] == 1) {  // automatic filtering
        // Stop is withdrawn before the analysis; passLoop, which would act on it, is over.
        st_.bshowstop = false;
        commandsChanged();
        showAnalysisCurves(pa);
        pa.ucsteuer[steuer::kCorrelationScale] = steuer::kScaleEveryPass;
        if (hooks_.drawMeasurementFrame) hooks_.drawMeasurementFrame();
        // A new run is compared only with itself, also when it was stopped early.
        autmatfreqan(st_, newRun, withWholeBandFit(st_, hooks_.analysis));
        // The chosen band has to be in palaS before evaluateBothCurves below, so that the final
        // results belong to it.
        const int curve = applyBestBand(st_, pa, st_.erlaS);
        resultCursorPens(st_, uint8_t(curve));
        if (hooks_.curveChosen) hooks_.curveChosen(curve);
    }

    evaluateBothCurves(st_, pa, st_.erlaS);
    // Set in palaS before the copy; otherwise parameterStruct would get back the state the run was
    // started with.
    pa.ucsteuer[steuer::kRunState] = steuer::kRunStopped;
    // A new run without a single pass measured nothing: it has no result
    // (the panel says so) and nothing that asks to be saved.
    if (newRun && pa.imittelungen == 0) pa.ucsteuer[steuer::kSaveState] = steuer::kSaved;
    // The whole structure is replaced, so settings changed in parameterStruct alone during the run
    // are lost here.
    st_.parameterStruct = pa;
    st_.ergebnisStruct = st_.erlaS;
    // Undoes the kScaleToFix that prepareNewRun sets for a rising correlation.
    st_.parameterStruct.ucsteuer[steuer::kCorrelationScale] = steuer::kScaleEveryPass;
    pa.ucsteuer[steuer::kCorrelationScale] = steuer::kScaleEveryPass;

    // Needs the results just published, so it follows the copies above.
    if (st_.parameterStruct.ucsteuer[steuer::kSoundVelocityMode] == 1) offerSoundVelocity(st_, hooks_.message);
    zeit(st_.zeitstop);
}

void MeasurementRun::endOfCommand() {
    active_ = false;  // the menus that follow are those of an idle window
    // Switches off the limits that the preparation turned on for the run.
    st_.PgelbS.ucgrenz = st_.PgruenS.ucgrenz = 0;
    st_.istoerfort = 0;
    // After the assistant's measurement no run command is offered; otherwise Start and Continue
    // both come back, also after a refused start.
    if (st_.palaS.ucsteuer[steuer::kAssistant] == steuer::kAssistantDone) {  // the assistant's measurement is done
        st_.bshowstart = st_.bshowstop = st_.bshowfort = false;
    } else {
        st_.bshowstop = false;
        st_.bshowfort = st_.bshowstart = true;
    }
    commandsChanged();
    // Last, when the flags and menus already describe an idle window.
    if (hooks_.runEnded) hooks_.runEnded();
}

// --- Helpers ------------------------------------------------------------

MeasurementRun::MenuAccess MeasurementRun::menuAccess() const {
    if (active_) return MenuAccess::kNone;
    // Both structures must say done. If just one does, the full menus are given.
    if (st_.palaS.ucsteuer[steuer::kAssistant] == steuer::kAssistantDone &&
        st_.parameterStruct.ucsteuer[steuer::kAssistant] == steuer::kAssistantDone)
        return MenuAccess::kAssistantAndHelp;
    return MenuAccess::kAll;
}

bool MeasurementRun::stopRequested() const {
    // Reads parameterStruct, where requestStop leaves its mark; palaS keeps the state of the
    // running measurement until finishRun.
    return st_.parameterStruct.ucsteuer[steuer::kRunState] == steuer::kRunStopped || abort_ || sourceEnded_;
}

void MeasurementRun::pump() {
    // The events served here may call requestStop, requestAbort or continueRun, so callers test
    // the stop state or istoerfort again afterwards.
    if (hooks_.pumpEvents) hooks_.pumpEvents();
}

void MeasurementRun::status(int code) {
    if (hooks_.showStatus) hooks_.showStatus(code);
}

void MeasurementRun::commandsChanged() {
    // Callers set the bshow flags first, so that the hook finds the new values.
    if (hooks_.commandsChanged) hooks_.commandsChanged();
}

void MeasurementRun::progress() {
    if (hooks_.showProgress) hooks_.showProgress();
}

}  // namespace lc
