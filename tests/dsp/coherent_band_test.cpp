// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/coherent_band.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>

#include "tests/dsp/dsp_fixture.h"

namespace lc {
namespace {

using test::makeState;

constexpr uint32_t kPoints = 2048;
constexpr int kPasses = 16;

struct Source {
    uint32_t first = 0, last = 0;  // bins where both channels hear it
    double amplitude = 0;          // against sensor noise of 1
};

// Accumulated spectra of kPasses passes, bin by bin: each channel hears its
// own unit noise and, within a source's bins, the same signal (channel 2
// later by a fixed phase).
void accumulate(DspState& st, std::initializer_list<Source> sources, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    auto draw = [&] { return std::complex<double>(gauss(random), gauss(random)); };
    for (uint32_t b = 0; b <= kPoints / 2; ++b) {
        double amplitude = 0.0;
        for (const Source& s : sources)
            if (b >= s.first && b <= s.last) amplitude = s.amplitude;
        const std::complex<double> turn = std::polar(1.0, 0.3 * b);
        double p1 = 0, p2 = 0;
        std::complex<double> cross = 0;
        for (int pass = 0; pass < kPasses; ++pass) {
            const std::complex<double> common = amplitude * draw();
            const std::complex<double> x1 = common + draw(), x2 = common * turn + draw();
            p1 += std::norm(x1), p2 += std::norm(x2);
            cross += x1 * std::conj(x2);
        }
        st.fspec1[b] = float(p1), st.fspec2[b] = float(p2);
        st.fspec12real[b] = float(cross.real()), st.fspec12imag[b] = float(cross.imag());
    }
}

TEST(CoherentBandTest, FindsTheStretchBothChannelsHear) {
    auto st = makeState(kPoints, 8000.0f);
    accumulate(*st, {{200, 400, 1.0}}, 1);
    const auto band = coherentBand(*st, st->palaS, kPasses);
    ASSERT_TRUE(band.has_value());
    EXPECT_NEAR(band->first, 200, 6);
    EXPECT_NEAR(band->last, 400, 6);
    EXPECT_GE(band->excess, 6.0);

    // Only within the band the user set.
    st->palaS.icurespec = 300;
    const auto limited = coherentBand(*st, st->palaS, kPasses);
    ASSERT_TRUE(limited.has_value());
    EXPECT_LE(limited->last, 300u);
}

// Independent noise, and a tone both channels hear (coherent, but only a
// few bins: it is left out like the lines the result leaves out), give no
// band: the caller keeps its own.
TEST(CoherentBandTest, NoiseAndALoneToneGiveNone) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        auto st = makeState(kPoints, 8000.0f);
        accumulate(*st, {}, seed);
        EXPECT_FALSE(coherentBand(*st, st->palaS, kPasses).has_value()) << "noise, seed " << seed;
    }
    auto st = makeState(kPoints, 8000.0f);
    accumulate(*st, {{698, 702, 3.0}, {700, 700, 30.0}}, 2);
    EXPECT_FALSE(coherentBand(*st, st->palaS, kPasses).has_value());
}

}  // namespace
}  // namespace lc
