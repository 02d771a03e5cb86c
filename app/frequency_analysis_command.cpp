// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frequency_analysis_command.h"

#include <algorithm>
#include <cstring>

#include "app/measurement_io.h"
#include "view/curve_layout.h"
#include "view/drawing_objects.h"
#include "records/curve_slots.h"

namespace lc {
namespace {

// The pipe description the user entered survives the analysis.
void keepPipeDescription(const TParameterStruct& from, TParameterStruct& to) {
    // Only this one entry of ucsteuer is carried over; copying the whole array would undo the
    // scale and plot settings the analysis made in its own parameters.
    to.ucsteuer[steuer::kSectionCount] = from.ucsteuer[steuer::kSectionCount];
    std::memcpy(to.irohrabschnitt, from.irohrabschnitt, sizeof to.irohrabschnitt);
    std::memcpy(to.fleckkuenst, from.fleckkuenst, sizeof to.fleckkuenst);
    std::memcpy(to.flaenge3pkt, from.flaenge3pkt, sizeof to.flaenge3pkt);
    std::memcpy(to.flaenge, from.flaenge, sizeof to.flaenge);
    std::memcpy(to.fvschall, from.fvschall, sizeof to.fvschall);
    std::memcpy(to.frohrdn, from.frohrdn, sizeof to.frohrdn);
    std::memcpy(to.crohrmat, from.crohrmat, sizeof to.crohrmat);
}

}  // namespace

int frequenzanalyse(ProgramState& st, const FrequencyAnalysisHooks& hooks) {
    // A full copy is needed because parameterStruct is overwritten with the analysis parameters
    // before the pipe fields are put back.
    const TParameterStruct before = st.parameterStruct;
    TParameterStruct& pa = st.palaS;
    std::fill(std::begin(st.fbewertkkfopt), std::end(st.fbewertkkfopt), 0.0f);
    std::memcpy(pa.ifreq, st.parameterStruct.ifreq, sizeof pa.ifreq);
    showAnalysisCurves(pa);
    pa.ucsteuer[steuer::kCorrelationScale] = steuer::kScaleEveryPass;
    pa.ucsteuer[steuer::kFrequencyPlot] = steuer::kPlotCoherence;
    resetCurveWindows(st, pa);
    loadCurveViewStates(st, pa);

    autmatfreqan(st, true, withWholeBandFit(st, hooks));
    const int curve = applyBestBand(st, pa, st.erlaS);
    resultCursorPens(st, uint8_t(curve));

    // The order matters: the assignment replaces the pipe fields too, so they are restored next,
    // and only then are the results recomputed from the merged parameters. Copying erlaS last
    // makes it match those results.
    st.parameterStruct = pa;
    keepPipeDescription(before, st.parameterStruct);
    recomputeMeasurement(st);
    st.erlaS = st.ergebnisStruct;
    return curve;
}

// The hooks are taken by value, so the caller's own object stays unchanged, but a fitWholeBand
// already set is replaced in the returned one. The lambda holds a reference to st, which must
// outlive the returned hooks.
FrequencyAnalysisHooks withWholeBandFit(ProgramState& st, FrequencyAnalysisHooks hooks) {
    hooks.fitWholeBand = [&st] { fitSpectrumWindow(st, st.palaS); };
    return hooks;
}

}  // namespace lc
