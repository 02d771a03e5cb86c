// SPDX-License-Identifier: GPL-3.0-or-later
// The assistant's automatic measurement: it measures in up to two phases,
// lets the frequency analysis choose the band after each, and shows the
// best result on its own.
#include <algorithm>
#include <cstring>

#include "app/disturbance.h"
#include "app/frequency_analysis_command.h"
#include "app/measurement_io.h"
#include "app/measurement_run.h"
#include "acq/measurement_setup.h"
#include "dsp/correlation.h"
#include "dsp/frequency_analysis.h"
#include "dsp/leak_position.h"
#include "dsp/spectra.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "view/drawing_objects.h"
#include "view/format.h"

namespace lc {
namespace {

// Batch size of the assistant's passes after `done` of them.
int32_t assistantBatch(int32_t done) { return done < 3 ? 2 : done < 9 ? 4 : 8; }

void setAssistantOptions(TParameterStruct& pa) {
    using namespace steuer;
    pa.ucsteuer[kRunState] = kRunNew;
    pa.ucsteuer[kGainMode] = kGainAutomatic;
    pa.ucsteuer[kKind] = kKindCross;
    pa.ucsteuer[kResultCurve] = kCurveCorrelation;
    pa.ucsteuer[kSuppression] = kSuppressionAutomatic;
    pa.ucsteuer[kCombination] = kCombineSum;
    pa.ucsteuer[kSaveState] = kUnsaved;
    pa.ucsteuer[kManualSampling] = 0;  // automatic sampling frequency
    for (int b : {kSoundVelocityMode, kResultAtCursor, kThreePointPhase, kAutoFilter, kNoiseLayout, kCorrelationScale,
                  kFrequencyPlot})
        pa.ucsteuer[b] = 0;
}

}  // namespace

void MeasurementRun::autmatmess() {
    TParameterStruct next = st_.parameterStruct;
    setAssistantOptions(next);
    // Decided before anything changes, so that a stretch the sampling cannot
    // cover leaves the measurement in memory as it was.
    if (!setUpCoversStretch(next)) {
        startRefused_ = true;
        return;
    }

    TParameterStruct& pa = st_.palaS;
    st_.ilauf = 0;
    pa = next;
    st_.erlaS = st_.ergebnisStruct;
    st_.istoer1 = st_.istoer2 = 4;
    st_.istoerfort = 0;
    setDisturbanceThresholds(st_, pa);
    pa.imittelungen = 0;
    st_.PmessdauS.fnormadd = 0.0f;

    abfreqopt(st_, pa);
    pa.ucsteuer[steuer::kLevelState1] = pa.ucsteuer[steuer::kLevelState2] = 0;
    st_.KtopS.pecu = Pen1Dotrot;
    st_.KkkfS.pecu = Pen2Solrot;
    st_.parameterStruct.ucsteuer[steuer::kResultCurve] = steuer::kCurveCorrelation;
    const std::size_t cleared = std::min<std::size_t>(pa.uiberechseg / 2, st_.fkor.size());
    std::fill_n(st_.fkor.begin(), cleared, 0.0f);
    source_.setGains(st_, pa);

    resetCurveWindows(st_, pa);
    st_.fmitkor = 0.98f;
    zeit(st_.zeitstart);

    if (hooks_.runStarting) hooks_.runStarting();
    st_.PgelbS.ucgrenz = st_.PgruenS.ucgrenz = 1;
    status(kStatusRunning);

    if (!assistantPhase(kAssistantPhase1Passes, kStatusRunning) && !sourceEnded_ && !abort_) {
        st_.fbewertkkfopt[bewert::kScore1] = 0.0f;  // phase 2 compares afresh
        assistantPhase(kAssistantPhase2Passes, kStatusExtendedRun);
    }

    pa.ucsteuer[steuer::kRunState] = steuer::kRunStopped;
    const int curve = applyBestBand(st_, pa, st_.erlaS);
    resultCursorPens(st_, uint8_t(curve));
    if (hooks_.curveChosen) hooks_.curveChosen(curve);
    pa.ucsteuer[steuer::kAssistant] = steuer::kAssistantDone;  // the assistant's measurement has finished
    evaluateBothCurves(st_, pa, st_.erlaS);
    if (hooks_.placeAnalysisCursors) hooks_.placeAnalysisCursors();
    ergebnisberech(pa, st_.erlaS);
    if (hooks_.drawMeasurementFrame) hooks_.drawMeasurementFrame();
    if (hooks_.fillEditFields) hooks_.fillEditFields(pa);
    st_.parameterStruct = pa;
    st_.ergebnisStruct = st_.erlaS;
    st_.PgelbS.ucgrenz = st_.PgruenS.ucgrenz = 0;
}

// One measuring phase up to `passes` passes in all, then the frequency
// analysis; true when its best score is good enough to stop.
bool MeasurementRun::assistantPhase(int32_t passes, int statusCode) {
    TParameterStruct& pa = st_.palaS;
    pa.imitwertlauf = passes;
    st_.PmessdauS.fnormfak = float(passes);

    // The whole band, no excluded bands.
    pa.icursspec = int32_t(pa.uiberechd4);
    pa.iculispec = 0;
    pa.icurespec = int32_t(pa.uiberechd2);
    const int32_t stauch = std::max(int32_t{pa.istauchspec}, 1);
    pa.icugrspec = pa.icursspec / stauch;
    pa.iculigrspec = pa.iculispec / stauch;
    pa.icuregrspec = pa.icurespec / stauch;
    std::memset(pa.ifreq, 0, sizeof pa.ifreq);
    paku(0, st_.KkkfS, pa);
    paku(0, st_.KtopS, pa);
    paku(1, st_.KkohaeS, pa);
    status(statusCode);

    while (st_.ilauf < pa.imitwertlauf && !abort_ && !sourceEnded_) {
        const int32_t batch = assistantBatch(pa.imittelungen);
        for (int32_t i = 0; i < batch; ++i) {
            if (!signalplusstoerung()) break;
            transformPass(st_, pa);
            ++pa.imittelungen;
            ++st_.ilauf;
            st_.PmessdauS.fnormadd += 1.0f;
            status(statusCode);
            if (hooks_.showLevels) hooks_.showLevels();
            progress();
            pump();  // keeps the window painted; no command is offered meanwhile
            if (st_.ilauf >= pa.imitwertlauf) break;
        }
        evaluate();
    }
    autmatfreqan(st_, withWholeBandFit(st_, hooks_.analysis));
    return st_.fbewertkkfopt[bewert::kScore1] > kAssistantQualityLimit;
}

}  // namespace lc
