// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/frequency_analysis.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dsp/buffer_fit.h"
#include "dsp/correlation.h"
#include "dsp/leak_position.h"
#include "dsp/peak_rating.h"
#include "dsp/spectra.h"
#include "records/curve_view_state.h"

namespace lc {
namespace {

// Searches for the frequency band whose correlation rates best, then lets the caller adopt it.
// BandSearch works directly on st.palaS and st.erlaS: it rates the whole band, then bands around
// single coherence maxima, then one band widened step by step, and stops at the first trial that
// leaves the best score above the limit. Each trial compares its four ratings with
// st.fbewertkkfopt, which is the link to applyBestBand. Because the search leaves the settings of
// its last trial behind, applyBestBand has to run afterwards to put the winner into force.
enum class Stage { kWholeBand, kCoherenceMaxima, kWidening };

// A band limit from a rating element, kept inside the spectrum.
int32_t binOf(float value, int32_t last) {
    // Written as a negation so that NaN, which fails every comparison, also ends at 0. With the
    // upper test it keeps the integer conversion below within range.
    if (!(value >= 0.0f)) return 0;
    if (value >= float(last)) return last;
    return int32_t(value);
}

// The current band and spectrum cursor into the correlation and coherence
// curves.
void copyViewState(DspState& st, const TParameterStruct& pa) {
    paku(0, st.KkkfS, pa);
    paku(0, st.KtopS, pa);
    paku(1, st.KkohaeS, pa);
}

class BandSearch {
public:
    // The hooks are kept by reference and must outlive run(). Sizes are read from pa_ once, so pa_
    // has to stay declared before half_, w1_ and w2_; with uiberechsegd2 = 4096 the widths become
    // 20 and 102.
    BandSearch(DspState& st, bool fresh, const FrequencyAnalysisHooks& hooks)
        : st_(st),
          pa_(st.palaS),
          er_(st.erlaS),
          hooks_(hooks),
          fresh_(fresh),
          half_(int32_t(pa_.uiberechd2)),
          w1_(std::max<int32_t>(4, int32_t(pa_.uiberechsegd2 / 200))),
          w2_(std::max<int32_t>(4, int32_t(pa_.uiberechsegd2 / 40))),
          filter_(pa_.ucsteuer[steuer::kAutoFilter] != 0 ? 1 : 0),
          kind_(steuer::kindIndex(pa_.ucsteuer)) {}

    FrequencyAnalysisOutcome run() {
        showWholeBand();
        outcome_.ran = true;
        if (trial(Stage::kWholeBand)) return outcome_;

        pa_.ucsegopt = 1;
        listCoherenceMaxima();
        const int32_t m = iadr_[0];
        // Maxima sit at indices 1 to m, strongest first, with the count in element 0. For w2_ =
        // 102 and a centre at bin 100 the band reaches from 0 (cut off from -53) to 253.
        for (int32_t i = 1; i <= std::min(8, m); ++i) {
            const int32_t centre = iadr_[i];
            pa_.icursspec = centre;
            pa_.icurespec = std::min(centre + 3 * w2_ / 2, half_);
            pa_.iculispec = std::max(centre - 3 * w2_ / 2, 0);
            copyViewState(st_, pa_);
            if (trial(Stage::kCoherenceMaxima)) return outcome_;
        }
        if (m < 1) return outcome_;

        // Widening: start around the strongest maximum and take in the next ones.
        const int32_t strongest = iadr_[1];
        // This starting band is not rated itself; the previous stage already rated a wider one
        // around the same maximum.
        pa_.icursspec = strongest;
        pa_.icurespec = std::min(strongest + w2_, half_);
        pa_.iculispec = std::max(strongest - w2_, 0);
        for (int32_t i = 2; i <= std::min(6, m); ++i) {
            const int32_t b = iadr_[i];
            bool moved = false;
            // The band only ever grows. With w2_ = 100 and the strongest maximum at 500 it starts
            // as 400..600; a maximum at 650 extends it to 750, one at 700 then lies inside and
            // costs no trial, and one at 350 lowers the start to 250.
            if (b > pa_.icurespec) {
                pa_.icurespec = std::min(b + w2_, half_);
                moved = true;
            }
            if (b < pa_.iculispec) {
                pa_.iculispec = std::max(b - w2_, 0);
                moved = true;
            }
            copyViewState(st_, pa_);
            if (!moved) continue;
            kohaerenz(st_, pa_);
            if (trial(Stage::kWidening)) return outcome_;
        }
        return outcome_;
    }

private:
    void showWholeBand() {
        pa_.ianfangspec = 0;
        pa_.iendespec = half_;
        pa_.icursspec = int32_t(pa_.uiberechpkte / 4);
        pa_.iculispec = 0;
        pa_.icurespec = half_;
        // The hook runs between setting the band and loading the view states, so a zoom it adjusts
        // is in place when they are loaded.
        if (hooks_.fitWholeBand) hooks_.fitWholeBand();
        loadCurveViewStates(st_, pa_);
    }

    // The coherence without the excluded bands, and its local maxima.
    void listCoherenceMaxima() {
        kohaerenz(st_, pa_);
        float* coherence = st_.freal1.data();
        int32_t ifreq[20];  // the packed record's table, copied out for aligned reads
        std::memcpy(ifreq, st_.KkohaeS.ifreq, sizeof ifreq);
        // Element 0 holds the number of excluded bands and each band b takes elements 2b-1 and 2b.
        // The limit of 9 keeps the highest index at 18, inside the 20 elements.
        const int32_t bands = std::clamp(ifreq[0], 0, 9);
        for (int32_t b = 1; b <= bands; ++b) {
            const int32_t first = std::clamp(ifreq[2 * b - 1], 0, half_);
            const int32_t last = std::clamp(ifreq[2 * b], 0, half_);
            // Both edge bins are cleared too, and a pair stored in reverse order clears nothing.
            for (int32_t j = first; j <= last; ++j) coherence[j] = 0.0f;
        }
        std::fill(std::begin(values_), std::end(values_), 0.0f);
        std::fill(std::begin(iadr_), std::end(iadr_), 0);
        maxarrayberech(0, half_, w2_, coherence, values_, iadr_);
        iadr_[0] = std::clamp(iadr_[0], 0, kMaxPeaks);
    }

    // Rates the four combinations of curve and band window on the current
    // band; true when the best score is above the quality limit.
    bool trial(Stage stage) {
        // The number before the increment is the first index into fergebnis, so the whole band is
        // trial 0 while outcome_.trials counts bands, not combinations.
        const int t = outcome_.trials++;
        for (int c = 0; c < 2; ++c) {
            for (int h = 0; h < 2; ++h) {
                rateCombination(stage, t, c, h);
                kkfberech(st_, pa_, er_);
                ergebnisberech(pa_, er_);
                if (stage == Stage::kWidening && hooks_.redrawFrame) hooks_.redrawFrame();
                if (hooks_.showCombination) hooks_.showCombination();
            }
        }
        // Tested only after all four combinations, on the best rating so far rather than on this
        // band's. A rating kept from an earlier search that is already above the limit therefore
        // ends a non-fresh search after its first trial.
        outcome_.qualityReached = st_.fbewertkkfopt[bewert::kScore1] > kBandQualityLimit;
        return outcome_.qualityReached;
    }

    void rateCombination(Stage stage, int t, int c, int h) {
        pa_.ucsteuer[steuer::kResultCurve] = uint8_t(c);
        pa_.ucsteuer[steuer::kWindow] = uint8_t(h);
        pa_.ucsteuer[steuer::kShowCorrelation] = c == 0 ? 1 : 0;
        pa_.ucsteuer[steuer::kShowTop] = c == 0 ? 0 : 1;
        kkfberech(st_, pa_, er_);

        // A fresh list each time, so that a short one never carries peaks of
        // an earlier curve.
        std::fill(std::begin(st_.fmawe), std::end(st_.fmawe), 0.0f);
        std::fill(std::begin(st_.iadrmawe), std::end(st_.iadrmawe), 0);
        const float* curve = c == 0 ? st_.fkor.data() : st_.fkortop.data();
        maxarrayberech(0, int32_t(pa_.uiberechsegd2), w1_, curve, st_.fmawe, st_.iadrmawe);

        // The highest maximum is recorded last, so it stays the curve's peak.
        TKurvenStruct& kS = c == 0 ? st_.KkkfS : st_.KtopS;
        // With fewer than three maxima the cleared entries pass index 0. The column 2 * c +
        // filter_ separates curve and filter setting: TOP with the filter on reads column 3.
        for (int p = 3; p >= 1; --p) {
            paraergeb(0, st_.iadrmawe[p], pa_, er_, kS);
            ergebnisberech(pa_, er_);
            st_.fergebnis[t][p - 1][h][c] = er_.fd1h[kind_][2 * c + filter_];
        }

        bewertkkf(st_, pa_);
        st_.fbewertkkf[bewert::kTrial] = float(t);
        // Seeding has to follow the trial number and precede the comparison, so that the first
        // rating replaces the old best whatever its score was.
        if (stage == Stage::kWholeBand && fresh_ && c == 0 && h == 0)
            std::memcpy(st_.fbewertkkfopt, st_.fbewertkkf, sizeof st_.fbewertkkfopt);
        bewertvergleich(st_.fbewertkkfopt, st_.fbewertkkf);
    }

    DspState& st_;
    TParameterStruct& pa_;
    TErgebnisStruct& er_;
    const FrequencyAnalysisHooks& hooks_;
    const bool fresh_;
    const int32_t half_;  // N/2: the last spectrum bin
    const int32_t w1_;    // block width for the maxima of a correlation curve
    const int32_t w2_;    // block width for the maxima of the coherence
    const int filter_;
    const int kind_;
    float values_[kPeakListSize]{};
    int32_t iadr_[kPeakListSize]{};
    FrequencyAnalysisOutcome outcome_;
};

}  // namespace

FrequencyAnalysisOutcome autmatfreqan(DspState& st, bool freshComparison, const FrequencyAnalysisHooks& hooks) {
    // Checked before BandSearch touches anything; the default outcome returned here has ran =
    // false and zero trials.
    if (!buffersFitSetUp(st, st.palaS)) return {};
    return BandSearch(st, freshComparison, hooks).run();
}

FrequencyAnalysisOutcome autmatfreqan(DspState& st, const FrequencyAnalysisHooks& hooks) {
    return autmatfreqan(st, st.palaS.imitwertlauf == 16, hooks);
}

int applyBestBand(DspState& st, TParameterStruct& pa, TErgebnisStruct& er) {
    const float* best = st.fbewertkkfopt;
    const int32_t half = int32_t(pa.uiberechd2);
    // The rating record stores everything as float, so curve and window are reduced to exactly 0
    // or 1 before they serve as settings.
    const int curve = int32_t(best[bewert::kCurve]) != 0 ? 1 : 0;
    pa.ucsteuer[steuer::kResultCurve] = uint8_t(curve);
    pa.ucsteuer[steuer::kWindow] = int32_t(best[bewert::kWindow]) != 0 ? 1 : 0;
    const int32_t lo = binOf(best[bewert::kBandLow], half), hi = binOf(best[bewert::kBandHigh], half);
    // Limits recorded in reverse are put in order: 300 and 120 give the band 120..300.
    pa.iculispec = std::min(lo, hi);
    pa.icurespec = std::max(lo, hi);

    // The view state is filled from pa, so the band must be final by this point.
    paku(1, st.KkohaeS, pa);

    pa.ucsteuer[steuer::kShowCorrelation] = curve == 0 ? 1 : 0;
    pa.ucsteuer[steuer::kShowTop] = curve == 0 ? 0 : 1;
    TKurvenStruct& shown = curve == 0 ? st.KkkfS : st.KtopS;
    paku(0, shown, pa);
    erku(uint8_t(curve), pa, er, shown);
    return curve;
}

}  // namespace lc
