// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/correlation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "app/program_state.h"
#include "dsp/spectra.h"
#include "tests/dsp/dsp_fixture.h"

namespace lc {
namespace {

using test::makeState;
using test::val;

// Runs `passes` passes of the same delayed scenario (new noise each pass).
void accumulate(ProgramState& st, int delay, int passes, double extraNoise = 100.0) {
    // The seed 100 + p changes the noise from pass to pass but keeps every run repeatable. Each
    // block goes through datwan before fftloop.
    for (int p = 0; p < passes; ++p) {
        test::loadDelayedBlocks(st, delay, 100 + p, extraNoise);
        datwan(st, st.palaS);
        fftloop(st, st.palaS);
    }
}

// A positive delay means that channel 2 hears the source later than channel 1.
struct DelayCase {
    int delay;
    bool both;  // both curves in one evaluation
};

class DelayedNoise : public ::testing::TestWithParam<DelayCase> {};

// Channel 2 hearing the source d samples after channel 1 (leak nearer
// channel 1) puts the peak at N/4 - d and records a delay of -d samples.
TEST_P(DelayedNoise, PeaksAtAQuarterMinusTheDelay) {
    const auto [d, both] = GetParam();
    const uint32_t n = 4096;
    // With 4096 points at 4096 Hz one bin is 1 Hz wide and one sample lasts 1/4096 s.
    auto st = makeState(n, 4096.0f);
    TParameterStruct& pa = st->palaS;
    TErgebnisStruct& er = st->erlaS;
    pa.ucsteuer[steuer::kShowCorrelation] = 1;
    pa.ucsteuer[steuer::kShowTop] = both ? 1 : 0;
    accumulate(*st, d, 4);
    kkfberech(*st, pa, er);

    // Lag zero lies at index n/4 = 1024: a delay of 40 puts the peak at 984, one of -300 at 1324.
    const int32_t expected = int32_t(n / 4) - d;
    EXPECT_EQ(val(er.ikkfdelth[0][0]), expected);
    EXPECT_EQ(val(er.ikkfdeltc[0][0]), expected);  // the cursor follows the peak
    EXPECT_FLOAT_EQ(val(er.fkkfdelth[0][0]), float(-d) * val(pa.fzeitinc));
    EXPECT_EQ((val(st->KkkfS.icurs)), expected);
    // With no narrower band set, the recorded limits are the whole spectrum, from 0 to bin n/2 in
    // Hz.
    EXPECT_FLOAT_EQ(val(er.fugr[0][0]), 0.0f);
    EXPECT_FLOAT_EQ(val(er.fogr[0][0]), float(n / 2) * val(pa.ffreqinc));
    if (both) {
        // Index 0 holds the result of the correlation and index 2 that of the TOP curve; both must
        // find the same delay.
        EXPECT_EQ(val(er.ikkfdelth[0][2]), expected);
        EXPECT_FLOAT_EQ(val(er.fkkfdelth[0][2]), float(-d) * val(pa.fzeitinc));
        EXPECT_EQ(val(pa.imaxadrkkf), expected);  // the curve evaluated last
    }
    EXPECT_EQ(val(pa.ucsteuer[steuer::kResultCurve]), 0);  // restored
}

// Zero, both signs and single as well as joint evaluation are covered. The largest delay, 700,
// stays below n/4 = 1024, the furthest lag the curve holds.
INSTANTIATE_TEST_SUITE_P(Correlation, DelayedNoise,
                         ::testing::Values(DelayCase{0, false}, DelayCase{0, true}, DelayCase{5, true},
                                           DelayCase{-7, false}, DelayCase{40, true}, DelayCase{-300, true},
                                           DelayCase{700, false}));

// Reference: the weighted band spectrum in double, a direct inverse
// transform and the lag window, from their definitions.
struct ReferenceCase {
    const char* name;
    uint8_t top;
    uint8_t hanning;
    // The band runs from lo up to, but not including, hi.
    int32_t lo, hi;
    // Pairs of first and last bin, both of them excluded.
    std::vector<std::pair<int32_t, int32_t>> excluded;
    float scale = 1.0f;  // of all spectra: the TOP function stays, the correlation scales
};

// Sums every bin for every lag, so the work grows with n squared; that is bearable at the 256
// points used here.
std::vector<double> referenceCurve(const ProgramState& st, const TParameterStruct& pa, const ReferenceCase& c) {
    const uint32_t n = pa.uiberechpkte;
    std::vector<std::complex<double>> z(n, 0.0);
    const int32_t w = std::max(c.hi - c.lo, 1);
    // Because hi is left out, the bin at n/2 never enters, even for the whole band 0..128.
    for (int32_t b = c.lo; b < c.hi; ++b) {
        bool excluded = false;
        for (auto [first, last] : c.excluded) excluded |= b >= first && b <= last;
        if (excluded) continue;
        std::complex<double> x(st.fspec12real[b], st.fspec12imag[b]);
        // Dividing by the root of both powers cancels a factor common to all spectra, so the TOP
        // curve does not depend on c.scale.
        if (c.top) x /= std::sqrt(double(st.fspec1[b]) * double(st.fspec2[b]));
        // The window is 0 at lo and 1 in the middle: for the band 20..90 bin 55 keeps its full
        // weight.
        if (c.hanning) x *= std::pow(std::sin((b - c.lo) * std::numbers::pi / w), 2);
        // Bin 0 has no mirror bin, and z[n - 0] would lie past the end of the vector.
        if (b == 0) {
            z[0] = x.real();
            continue;
        }
        z[b] = x;
        // The conjugate in the mirror bin makes the transform real, which is why only the real
        // part of each sum is kept.
        z[n - b] = std::conj(x);
    }
    std::vector<double> lag(n);
    for (uint32_t m = 0; m < n; ++m) {
        std::complex<double> s = 0;
        for (uint32_t b = 0; b < n; ++b) s += z[b] * std::polar(1.0, -2.0 * std::numbers::pi * double(b) * m / n);
        lag[m] = s.real();
    }
    std::vector<double> fko(n / 2 + 1);
    for (uint32_t j = 0; j <= n / 2; ++j) {
        // For n = 256 index 0 is shift 64, index 64 is shift 0 and index 128 is shift -64.
        const int32_t shift = int32_t(n / 4) - int32_t(j);
        // Adding n before the remainder wraps negative shifts to the end: -64 reads lag[192]. The
        // divisor falls from 256 at shift 0 to 128 at either end.
        fko[j] = lag[(shift + int32_t(n)) % int32_t(n)] / double(int32_t(n) - 2 * std::abs(shift));
    }
    return fko;
}

class AgainstReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(AgainstReference, BandWindowExclusionsWeightingAndLagWindow) {
    const ReferenceCase& c = GetParam();
    const uint32_t n = 256;
    auto st = makeState(n, 1000.0f);
    TParameterStruct& pa = st->palaS;
    std::mt19937 gen(77);
    std::uniform_real_distribution<float> power(0.5f, 50.0f), cross(-5.0f, 5.0f);
    for (uint32_t b = 0; b <= n / 2; ++b) {
        st->fspec1[b] = power(gen) * c.scale;
        st->fspec2[b] = power(gen) * c.scale;
        st->fspec12real[b] = cross(gen) * c.scale;
        st->fspec12imag[b] = cross(gen) * c.scale;
    }
    pa.iculispec = c.lo;
    pa.icurespec = c.hi;
    pa.ucsteuer[steuer::kWindow] = c.hanning;
    // ifreq[0] is the number of ranges and the pairs follow it: three ranges fill ifreq[1] to
    // ifreq[6].
    pa.ifreq[0] = int32_t(c.excluded.size());
    for (std::size_t i = 0; i < c.excluded.size(); ++i) {
        pa.ifreq[2 * i + 1] = c.excluded[i].first;
        pa.ifreq[2 * i + 2] = c.excluded[i].second;
    }
    const auto want = referenceCurve(*st, pa, c);
    // The value of largest magnitude sets the tolerance, so tiny and huge spectra are judged
    // alike. For the empty band it is 0, and the curve must then be exactly 0.
    const double scale = *std::max_element(want.begin(), want.end(),
                                           [](double a, double b) { return std::abs(a) < std::abs(b); });

    // Once as the only curve, once together with the other curve.
    for (bool both : {false, true}) {
        // The condition covers the whole "or": the curve under test is on in both rounds, the
        // other one only when both is true.
        pa.ucsteuer[steuer::kShowCorrelation] = both || !c.top ? 1 : 0;
        pa.ucsteuer[steuer::kShowTop] = both || c.top ? 1 : 0;
        kkfberech(*st, pa, st->erlaS);
        const std::vector<float>& got = c.top ? st->fkortop : st->fkor;
        for (uint32_t j = 0; j <= n / 2; ++j)
            ASSERT_NEAR(got[j], want[j], 2e-5 * std::abs(scale)) << c.name << " both " << both << " j " << j;
        // The last point, n/2, is left out of the search for the peak. On a flat curve the first
        // point wins, so the empty band expects index 0.
        const auto peak = std::max_element(want.begin(), want.end() - 1) - want.begin();
        EXPECT_EQ(val(st->erlaS.ikkfdelth[0][c.top ? 2 : 0]), int32_t(peak)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Correlation, AgainstReference,
    ::testing::Values(ReferenceCase{"WholeBand", 0, 0, 0, 128, {}}, ReferenceCase{"Band", 0, 0, 20, 90, {}},
                      ReferenceCase{"Hanning", 0, 1, 20, 90, {}},
                      ReferenceCase{"Excluded", 0, 0, 10, 120, {{30, 35}, {60, 60}, {118, 125}}},
                      ReferenceCase{"Top", 1, 0, 0, 128, {}},
                      ReferenceCase{"TopHanningExcluded", 1, 1, 5, 100, {{40, 44}}},
                      ReferenceCase{"EmptyBand", 0, 1, 50, 50, {}},
                      // Both curves share one transform: neither may drown in the other's rounding.
                      ReferenceCase{"TinySpectraCorrelation", 0, 0, 3, 110, {}, 1e-15f},
                      ReferenceCase{"TinySpectraTop", 1, 0, 3, 110, {}, 1e-15f},
                      ReferenceCase{"HugeSpectraCorrelation", 0, 1, 3, 110, {}, 1e15f},
                      ReferenceCase{"HugeSpectraTop", 1, 1, 3, 110, {}, 1e15f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Correlation, BandSpectrumIsHermitianAndClearsNyquistAndSingleExcludedBins) {
    const uint32_t n = 256;
    auto st = makeState(n, 1000.0f);
    TParameterStruct& pa = st->palaS;
    for (uint32_t b = 0; b <= n / 2; ++b) {
        // The values differ from bin to bin, so a bin written to the wrong place is noticed.
        st->fspec12real[b] = 1.0f + float(b);
        st->fspec12imag[b] = 0.5f * float(b);
    }
    pa.ifreq[0] = 1;
    pa.ifreq[1] = pa.ifreq[2] = 40;
    // dissipation is called directly here, so the test itself places the band limits in the
    // curve's record.
    st->KkkfS.icursli = 0;
    st->KkkfS.icursre = int32_t(n / 2);
    pa.ucsteuer[steuer::kResultCurve] = 0;
    dissipation(*st, pa, st->KkkfS);
    // The spectrum holds 129 and 64 at this bin, so the zeros come from dissipation and not from
    // the input.
    EXPECT_EQ(st->freal1[n / 2], 0.0f);
    EXPECT_EQ(st->freal2[n / 2], 0.0f);
    EXPECT_EQ(st->freal1[40], 0.0f);
    EXPECT_EQ(st->freal1[n - 40], 0.0f);
    EXPECT_EQ(st->freal2[n - 40], 0.0f);
    // Bins 39 and 41 border the excluded one and must survive; 1 and 127 are the outermost with a
    // mirror bin. The real part is repeated there, the imaginary part changes its sign.
    for (uint32_t b : {1u, 39u, 41u, 127u}) {
        EXPECT_EQ(st->freal1[b], 1.0f + float(b));
        EXPECT_EQ(st->freal1[n - b], st->freal1[b]);
        EXPECT_EQ(st->freal2[n - b], -st->freal2[b]);
    }
}

TEST(Correlation, FlatSpectrumGivesTheSmallestPeakHeight) {
    auto st = makeState(512, 1000.0f);
    st->palaS.ucsteuer[steuer::kShowTop] = 1;
    kkfberech(*st, st->palaS, st->erlaS);
    // The peak height has a floor of 1e-5, which keeps the scale factor derived from a flat curve
    // finite.
    EXPECT_EQ(val(st->palaS.fmaxkkf), 1e-5f);
    EXPECT_EQ(float(val(st->KkkfS.fmaxkurv)), 1e-5f);
    EXPECT_TRUE(std::isfinite(float(val(st->KtopS.fnormfak))));
}

TEST(Correlation, PowerSpectraWithoutPowerGiveFiniteCurves) {
    // A damaged file may carry zero or negative power where 1e-20 belongs.
    auto st = makeState(512, 1000.0f);
    accumulate(*st, 4, 2);
    // Every third bin loses its power in channel 1 and every seventh turns negative in channel 2,
    // so some bins, such as 15, have both.
    for (uint32_t b = 0; b <= 256; b += 3) st->fspec1[b] = 0.0f;
    for (uint32_t b = 1; b <= 256; b += 7) st->fspec2[b] = -1.0f;
    for (uint8_t both : {0, 1}) {
        st->palaS.ucsteuer[steuer::kShowTop] = 1;
        st->palaS.ucsteuer[steuer::kShowCorrelation] = both;
        kkfberech(*st, st->palaS, st->erlaS);
        for (uint32_t j = 0; j <= 256; ++j) ASSERT_TRUE(std::isfinite(st->fkortop[j])) << j;
        for (uint32_t b = 0; b <= 256; ++b) ASSERT_TRUE(std::isfinite(st->fkohaerenz[b])) << b;
        EXPECT_TRUE(std::isfinite(val(st->KtopS.fnormfak)));
        // The peak must still be found at n/4 less the delay, 128 - 4 = 124, despite the damaged
        // bins.
        EXPECT_EQ(val(st->erlaS.ikkfdelth[0][2]), 128 - 4);
    }
}

TEST(Correlation, UserCursorStaysWhenTheResultFollowsAnotherPeak) {
    auto st = makeState(1024, 1000.0f);
    TParameterStruct& pa = st->palaS;
    accumulate(*st, 12, 2);
    pa.ucsteuer[steuer::kResultAtCursor] = 1;
    // Values the evaluation would not produce by itself: the peak belongs at 256 - 12 = 244, so a
    // cursor that followed it would show.
    st->erlaS.ikkfdeltc[0][0] = 77;
    st->erlaS.fkkfdeltc[0][0] = 1.5f;
    kkfberech(*st, pa, st->erlaS);
    EXPECT_EQ(val(st->erlaS.ikkfdelth[0][0]), 256 - 12);
    EXPECT_EQ(val(st->erlaS.ikkfdeltc[0][0]), 77);
    EXPECT_EQ(val(st->erlaS.fkkfdeltc[0][0]), 1.5f);
}

TEST(Correlation, ParaergebRecordsVariantAndThreePointCopies) {
    auto st = makeState(1024, 1000.0f);
    TParameterStruct& pa = st->palaS;
    TErgebnisStruct& er = st->erlaS;
    pa.ucsteuer[steuer::kKind] = 2;
    pa.ucsteuer[steuer::kAutoFilter] = 1;
    pa.ucsteuer[steuer::kResultCurve] = 1;  // TOP with automatic filter: variant 3
    pa.ucsteuer[steuer::kThreePointPhase] = 1;
    // A first argument of 0 records the peak, 1 the cursor. The target is [kind][variant], and the
    // variant is twice the curve number plus the filter flag.
    paraergeb(0, 300, pa, er, st->KtopS);
    EXPECT_EQ(val(er.ikkfdelth[2][3]), 300);
    // Index 300 lies 44 samples past lag zero at 256, which is 0.044 s at 1000 Hz.
    EXPECT_FLOAT_EQ(val(er.fkkfdelth[2][3]), 44.0f / 1000.0f);
    EXPECT_EQ(val(er.ikkfdelt3pkt[0]), 300);
    EXPECT_EQ((val(st->KtopS.icurs)), 300);

    // Phase 3 fills the second three-point entry and keeps the first; the third becomes their
    // difference, 300 - 200 = 100 samples or 0.1 s.
    pa.ucsteuer[steuer::kThreePointPhase] = 3;
    paraergeb(1, 200, pa, er, st->KtopS);
    EXPECT_EQ(val(er.ikkfdeltc[2][3]), 200);
    EXPECT_EQ(val(er.ikkfdelt3pkt[0]), 300);
    EXPECT_EQ(val(er.ikkfdelt3pkt[1]), 200);
    EXPECT_EQ(val(er.ikkfdelt3pkt[2]), 100);
    EXPECT_FLOAT_EQ(val(er.fkkfdelt3pkt[2]), 0.1f);

    // erku takes the peak or the cursor of the chosen curve.
    pa.ucsteuer[steuer::kResultAtCursor] = 0;
    erku(1, pa, er, st->KkkfS);
    EXPECT_EQ((val(st->KkkfS.icurs)), 300);
    pa.ucsteuer[steuer::kResultAtCursor] = 1;
    erku(1, pa, er, st->KkkfS);
    EXPECT_EQ((val(st->KkkfS.icurs)), 200);
    // The correlation with automatic filter is variant 1, so erku must pick up this 5 and not the
    // cursor of the TOP curve.
    er.ikkfdeltc[2][1] = 5;
    erku(0, pa, er, st->KkkfS);
    EXPECT_EQ((val(st->KkkfS.icurs)), 5);
}

// Bytes and limits from a damaged file must not make an evaluation reach
// outside the records or the buffers.
TEST(Correlation, DamagedSettingsStayInsideTheRecordsAndBuffers) {
    auto st = makeState(512, 1000.0f);
    TParameterStruct& pa = st->palaS;
    accumulate(*st, 3, 1);
    pa.ucsteuer[steuer::kShowTop] = 1;
    pa.iculispec = -50;
    pa.icurespec = 100000;
    pa.ifreq[0] = 40;
    // Odd entries are first bins far below the spectrum and even ones last bins far above it, so a
    // single pair already excludes everything.
    for (int i = 1; i < 20; ++i) pa.ifreq[i] = (i % 2) ? -1000 : 1000000;
    kkfberech(*st, pa, st->erlaS);  // everything excluded: a flat curve
    EXPECT_EQ(val(pa.fmaxkkf), 1e-5f);

    // This copy is compared byte by byte: an evaluation with a kind or filter out of range must
    // leave the whole result record unchanged.
    const TErgebnisStruct before = st->erlaS;
    pa.ucsteuer[steuer::kKind] = 9;
    kkfberech(*st, pa, st->erlaS);
    // The kind is valid again, so the second evaluation tests the filter value alone.
    pa.ucsteuer[steuer::kKind] = 0;
    pa.ucsteuer[steuer::kAutoFilter] = 7;
    kkfberech(*st, pa, st->erlaS);
    EXPECT_EQ(std::memcmp(&before, &st->erlaS, sizeof before), 0);
}

}  // namespace
}  // namespace lc
