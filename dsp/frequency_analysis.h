// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic frequency analysis: on the spectra in memory it searches the
// band, the curve (correlation or TOP function) and the band window
// (rectangle or Hanning) whose correlation has the most distinct peaks.
#pragma once

#include <functional>

#include "dsp/dsp_state.h"

namespace lc {

// The search ends as soon as the best score (fbewertkkfopt[bewert::kScore1]) exceeds this.
inline constexpr float kBandQualityLimit = 1.3f;
// Trials the search makes at most: the whole band, eight bands around
// coherence maxima, five widenings.
inline constexpr int kMaxBandTrials = 1 + 8 + 5;

// What a window adds to the search: the user follows every combination.
struct FrequencyAnalysisHooks {
    // Curves, result panel, pipe diagram and status line (kStatusFrequencyAnalysis) after every
    // combination of curve and window.
    std::function<void()> showCombination;
    // The measurement frame, before every combination of the widening stage.
    std::function<void()> redrawFrame;
    // The spectrum window of palaS was set to the whole band: the window
    // fits the spectrum curves' zoom to it before they are shown.
    std::function<void()> fitWholeBand;
};

struct FrequencyAnalysisOutcome {
    int trials = 0;               // bands rated (1 .. kMaxBandTrials)
    bool qualityReached = false;  // the best score went above the limit
    bool ran = false;             // false: the buffers do not fit palaS, nothing was done
};

// Runs the band search on st.palaS / st.erlaS. The best rating is left in
// st.fbewertkkfopt (curve 9, window 10, band 11..12, scores 13..15, trial 16,
// peak indices 18..20), the positions of the three highest peaks of every
// combination in st.fergebnis, and the settings of the last trial in palaS.
// With freshComparison the rating of the whole band with the correlation
// function and the rectangle window replaces whatever fbewertkkfopt held;
// otherwise the search competes with the best rating kept from before.
FrequencyAnalysisOutcome autmatfreqan(DspState& st, bool freshComparison, const FrequencyAnalysisHooks& hooks = {});

// The same, starting afresh when palaS holds the first analysis of a new run
// (imitwertlauf = 16).
FrequencyAnalysisOutcome autmatfreqan(DspState& st, const FrequencyAnalysisHooks& hooks = {});

// Takes the best combination of st.fbewertkkfopt over into `pa`: curve
// (ucsteuer[steuer::kResultCurve]), window (ucsteuer[steuer::kWindow]) and band (iculispec, icurespec, kept
// inside the spectrum), the spectrum view state into KkohaeS, only the
// chosen curve shown (ucsteuer[steuer::kShowCorrelation]/[steuer::kShowTop]),
// and its cursor on the recorded peak. Returns the chosen curve: 0
// correlation function, 1 TOP function. The caller recomputes the results
// and marks the chosen curve's cursor.
int applyBestBand(DspState& st, TParameterStruct& pa, TErgebnisStruct& er);

}  // namespace lc
