// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/frequency_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "app/program_state.h"
#include "acq/measurement_setup.h"
#include "dsp/leak_position.h"
#include "dsp/spectra.h"
#include "tests/support/run_fixture.h"
#include "view/colors.h"
#include "view/curve_layout.h"

namespace lc {
namespace {

using test::Band;
using test::Scenario;
using test::ScriptedBlocks;

// The set-up and windows of a new run on palaS and `passes` blocks of the
// scenario accumulated, as the run leaves them before the analysis.
void accumulate(ProgramState& st, const Scenario& s, int passes = 16) {
    // This is a reference, so the next assignment overwrites palaS with the set-up in
    // parameterStruct. A test that changes the set-up has to do so before calling accumulate; a
    // change to palaS has to come afterwards or it is lost.
    TParameterStruct& pa = st.palaS;
    pa = st.parameterStruct;
    abfreqopt(st, pa);
    resetCurveWindows(st, pa);
    // The count starts at zero and rises after each block has been read and transformed. With the
    // default 16 passes it ends equal to imitwertlauf, which FirstAnalysisOfANewRunStartsAfresh
    // relies on.
    pa.imittelungen = 0;
    pa.imitwertlauf = 16;
    ScriptedBlocks blocks(s);
    for (int i = 0; i < passes; ++i) {
        blocks.read(st, pa);
        datwan(st, pa);
        fftloop(st, pa);
        ++pa.imittelungen;
    }
}

// Centre and limits of a band, in spectrum bins.
struct BandSeen {
    int32_t centre, lo, hi;
};

// Records the band of every combination the search rates.
struct Recorder {
    // In the order of rating: the first four entries belong to the whole-band trial, and later
    // trials follow in groups of four.
    std::vector<BandSeen> bands;
    // The hook captures this recorder and the state by reference, so both must outlive the
    // analysis call that uses it.
    FrequencyAnalysisHooks hooks(ProgramState& st) {
        FrequencyAnalysisHooks h;
        // The values are copied at the moment of the call, because palaS holds just the current
        // band and a later trial overwrites it.
        h.showCombination = [this, &st] {
            bands.push_back({st.palaS.icursspec, st.palaS.iculispec, st.palaS.icurespec});
        };
        return h;
    }
};

constexpr int32_t kDelay = 60;  // channel 2 behind channel 1; 200 samples of transit time

Scenario cleanLeak() { return Scenario{.delay = kDelay}; }

// Leak noise only in bins 102..133 of 512, under each channel's own noise
// over the whole band.
Scenario bandLimitedLeak() {
    // The band edges are fractions of the sampling rate: with 1024 points 0.10 gives bin 102.4 and
    // 0.13 gives bin 133.1. Each channel's own noise has twice the level of the common noise, so
    // the whole band makes a poor correlation.
    return Scenario{.delay = kDelay, .common = {0.10, 0.13}, .commonLevel = 150, .ownLevel = 300};
}

// Without common noise there is nothing to correlate, which drives the search past its first
// trial.
Scenario noiseOnly() { return Scenario{.commonLevel = 0, .ownLevel = 300}; }

// Index of the expected correlation peak. Zero delay lies at uiberechsegd4 and a later channel 2
// moves the peak down: with 1024 points, 256 - 60 = 196. The cast comes first so that the
// subtraction is signed.
int32_t peakOf(const ProgramState& st) { return int32_t(st.palaS.uiberechsegd4) - kDelay; }

// The whole band is rated first, and a score above kBandQualityLimit ends the search there.
TEST(FrequencyAnalysis, ClearLeakIsJudgedOnTheWholeBandInOneTrial) {
    auto st = test::makeMediumStretch();
    accumulate(*st, cleanLeak());
    Recorder r;
    const FrequencyAnalysisOutcome out = autmatfreqan(*st, true, r.hooks(*st));

    EXPECT_TRUE(out.ran);
    EXPECT_EQ(out.trials, 1);
    EXPECT_TRUE(out.qualityReached);
    ASSERT_EQ(r.bands.size(), 4u);  // two curves times two windows
    for (const BandSeen& b : r.bands) {
        EXPECT_EQ(b.lo, 0);
        EXPECT_EQ(b.hi, 512);
    }
    // Entries read in these tests: 9 curve, 10 window, 11 and 12 lower and upper band limit, 13
    // score, 16 trial number counted from 0, 18 index of the highest peak.
    const float* best = st->fbewertkkfopt;
    EXPECT_GT(best[13], kBandQualityLimit);
    EXPECT_EQ(best[16], 0.0f);
    EXPECT_EQ(best[11], 0.0f);
    EXPECT_EQ(best[12], 512.0f);
    EXPECT_EQ(best[18], float(peakOf(*st)));
    // Unary plus hands the macro a promoted copy instead of a reference to the member.
    EXPECT_EQ(+st->palaS.ucsegopt, 0);  // the coherence stage was not reached
}

// Counterpart of the clear leak: the whole band misses the quality limit, so the coherence stage
// runs and a later trial has to win.
TEST(FrequencyAnalysis, BandLimitedLeakNoiseIsFoundByTheBandSearch) {
    auto st = test::makeMediumStretch();
    accumulate(*st, bandLimitedLeak());
    const FrequencyAnalysisOutcome out = autmatfreqan(*st, true);

    ASSERT_TRUE(out.ran);
    EXPECT_GT(out.trials, 1);
    EXPECT_LE(out.trials, kMaxBandTrials);
    EXPECT_EQ(+st->palaS.ucsegopt, 1);
    const float* best = st->fbewertkkfopt;
    const int t = int(best[16]);
    EXPECT_GT(t, 0) << "a narrower band rates better than the whole one";
    // The limits are loose on purpose: the band must cover bins 110 to 125, well inside the leak's
    // 102 to 133, and stay narrower than 200 of the 512 bins.
    EXPECT_LE(best[11], 110.0f);
    EXPECT_GE(best[12], 125.0f);
    EXPECT_LT(best[12] - best[11], 200.0f);
    EXPECT_EQ(best[18], float(peakOf(*st)));

    // The position shown for the best combination's highest peak.
    TParameterStruct pa = st->palaS;
    // The peak's distance from zero delay is -60 samples; times fzeitinc it becomes the delay in
    // seconds that leakposition expects.
    const LeakPosition at = leakposition(pa, float(peakOf(*st) - int32_t(pa.uiberechsegd4)) * pa.fzeitinc);
    // The stored positions are indexed by trial, then by window (entry 10) and curve (entry 9) of
    // the best combination.
    EXPECT_NEAR(st->fergebnis[t][0][int(best[10])][int(best[9])], at.fd1, 1e-3f);
}

TEST(FrequencyAnalysis, CoherenceBandsHaveThreeHalfBlocksEitherSide) {
    // For 256 points N / 80 is 3, so w2 is raised to 4 and the half width is 3 * 4 / 2 = 6. For
    // 1024 points w2 is 12 and the half width 18. The two cases thus cover both sides of the max.
    struct {
        float length;  // m at 1000 m/s
        uint32_t points;
        int32_t halfWidth;  // floor(3 * w2 / 2), w2 = max(4, N / 80)
    } cases[] = {{5.0f, 256, 6}, {20.0f, 1024, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        auto st = test::makeState(c.length, 1000.0f);
        accumulate(*st, noiseOnly());
        ASSERT_EQ(+st->palaS.uiberechpkte, c.points);
        Recorder r;
        const FrequencyAnalysisOutcome out = autmatfreqan(*st, true, r.hooks(*st));
        // At least one trial must follow the whole band, otherwise the loop below would check
        // nothing.
        ASSERT_GE(out.trials, 2);
        EXPECT_LE(out.trials, kMaxBandTrials);
        const int32_t half = int32_t(c.points / 2);
        // Four entries per trial: the start at 4 skips the whole band, and the bound of 36 ends
        // after eight more trials.
        for (std::size_t i = 4; i < r.bands.size() && i < 4 * 9; ++i) {  // the coherence stage
            const BandSeen& b = r.bands[i];
            // Bands near the edge are cut off, not shifted: with a half width of 6, centre 3 gives
            // 0 to 9, so the band is no longer symmetric about its centre.
            EXPECT_EQ(b.lo, std::max(b.centre - c.halfWidth, 0)) << i;
            EXPECT_EQ(b.hi, std::min(b.centre + c.halfWidth, half)) << i;
        }
    }
}

TEST(FrequencyAnalysis, ExcludedBandIsNeverABandCentre) {
    auto st = test::makeMediumStretch();
    // The excluded bins 95 to 140 enclose the whole leak band, so the bins that would attract the
    // search most are the forbidden ones. The entries go into parameterStruct because accumulate
    // copies it to palaS.
    st->parameterStruct.ifreq[0] = 1;
    st->parameterStruct.ifreq[1] = 95;
    st->parameterStruct.ifreq[2] = 140;
    accumulate(*st, bandLimitedLeak());
    Recorder r;
    autmatfreqan(*st, true, r.hooks(*st));
    ASSERT_GT(r.bands.size(), 4u);
    // The first four entries are the whole-band trial, whose centre is not a choice of the search.
    for (std::size_t i = 4; i < r.bands.size(); ++i) {
        EXPECT_FALSE(r.bands[i].centre >= 95 && r.bands[i].centre <= 140) << r.bands[i].centre;
    }
}

TEST(FrequencyAnalysis, FreshComparisonDecidesWhetherAnEarlierBestCounts) {
    struct {
        bool fresh;
        bool keepsEarlier;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        auto st = test::makeMediumStretch();
        accumulate(*st, cleanLeak());
        // A planted best with an unbeatable score of 99 and the band 1 to 2, which differs from
        // the 0 to 512 a clear leak yields. Whichever entry survives can be told from its score
        // and its limit.
        float earlier[30]{};
        earlier[9] = 1.0f;
        earlier[11] = 1.0f;
        earlier[12] = 2.0f;
        earlier[13] = 99.0f;
        std::copy(std::begin(earlier), std::end(earlier), st->fbewertkkfopt);
        autmatfreqan(*st, c.fresh);
        // Score and band limit are checked together, so that a mixture of the old and the new
        // entry would fail.
        EXPECT_EQ(st->fbewertkkfopt[13] == 99.0f, c.keepsEarlier) << c.fresh;
        EXPECT_EQ(st->fbewertkkfopt[12] == 2.0f, c.keepsEarlier) << c.fresh;
    }
}

// Without the second argument the analysis itself decides whether to start afresh. After 16 passes
// a target of 16 discards the planted score of 99, while a target of 32 keeps it.
TEST(FrequencyAnalysis, FirstAnalysisOfANewRunStartsAfresh) {
    for (int32_t target : {16, 32}) {
        auto st = test::makeMediumStretch();
        accumulate(*st, cleanLeak());
        // Set after accumulate, which writes 16 here itself.
        st->palaS.imitwertlauf = target;
        st->fbewertkkfopt[13] = 99.0f;
        autmatfreqan(*st);
        EXPECT_EQ(st->fbewertkkfopt[13] == 99.0f, target != 16) << target;
    }
}

TEST(FrequencyAnalysis, BuffersOfAnotherSetUpAreLeftAlone) {
    auto st = test::makeMediumStretch();
    accumulate(*st, cleanLeak());
    // The spectra and windows were made for the earlier number of points. Changing it now, with
    // uibereseg updating the values derived from it, makes the set-up disagree with the buffers.
    st->palaS.uiberechpkte = 4096;
    uibereseg(st->palaS);
    st->fbewertkkfopt[13] = 5.0f;
    // Even a fresh comparison must not clear the earlier best when the analysis refuses to run.
    const FrequencyAnalysisOutcome out = autmatfreqan(*st, true);
    EXPECT_FALSE(out.ran);
    EXPECT_EQ(out.trials, 0);
    EXPECT_EQ(st->fbewertkkfopt[13], 5.0f);
}

TEST(ApplyBestBand, TakesTheChoiceOverInsideTheSpectrum) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        float curve, window, lo, hi;
        int32_t wantLo, wantHi;
        uint8_t wantWindow;
    } cases[] = {
        {0.0f, 1.0f, 20.0f, 300.0f, 20, 300, 1},
        {1.0f, 0.0f, 900.0f, -5.0f, 0, 512, 0},  // limits outside the spectrum, swapped
        {1.0f, 0.0f, nan, nan, 0, 0, 0},
    };
    // The best entry is written by hand, so no search runs. In the second case 900 is limited to
    // 512 and -5 to 0, then the two are exchanged; NaN limits both become 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lo);
        auto st = test::makeMediumStretch();
        accumulate(*st, cleanLeak());
        st->fbewertkkfopt[9] = c.curve;
        st->fbewertkkfopt[10] = c.window;
        st->fbewertkkfopt[11] = c.lo;
        st->fbewertkkfopt[12] = c.hi;
        TParameterStruct& pa = st->palaS;
        const int curve = applyBestBand(*st, pa, st->erlaS);

        EXPECT_EQ(curve, c.curve != 0.0f ? 1 : 0);
        EXPECT_EQ(+pa.ucsteuer[steuer::kResultCurve], curve);
        EXPECT_EQ(+pa.ucsteuer[steuer::kWindow], c.wantWindow);
        EXPECT_EQ(+pa.iculispec, c.wantLo);
        EXPECT_EQ(+pa.icurespec, c.wantHi);
        // The limits must arrive in KkohaeS as well as in palaS, so that both hold the same band.
        EXPECT_EQ(+st->KkohaeS.icursli, c.wantLo);
        EXPECT_EQ(+st->KkohaeS.icursre, c.wantHi);
        // The two display switches exclude each other: curve 0 turns on the correlation, curve 1
        // the top curve.
        EXPECT_EQ(+pa.ucsteuer[steuer::kShowCorrelation], curve == 0 ? 1 : 0);
        EXPECT_EQ(+pa.ucsteuer[steuer::kShowTop], curve == 0 ? 0 : 1);
    }
}

}  // namespace
}  // namespace lc
