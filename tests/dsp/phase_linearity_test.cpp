// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/phase_linearity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>

#include "tests/dsp/dsp_fixture.h"

namespace lc {
namespace {

constexpr uint32_t kPoints = 4096;
constexpr double kDelay = 37.0;  // samples
constexpr double kPasses = 16.0;

// Accumulated spectra of a leak in bins 200 .. 800 whose cross spectrum has
// the phase of a delay plus `bend(omega)`, each bin of coherence `coherence`;
// outside the leak's bins only what independent noise leaves, in phases
// at random.
std::unique_ptr<ProgramState> spectra(const std::function<double(double)>& bend, double coherence) {
    auto st = test::makeState(kPoints, 8000.0f);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> anyPhase(-std::numbers::pi, std::numbers::pi);
    for (uint32_t b = 0; b <= kPoints / 2; ++b) {
        const bool leak = b >= 200 && b <= 800;
        const double magnitude = leak ? 1.0 : 1e-3;
        const double gamma2 = leak ? coherence : 1.0 / kPasses;
        const double omega = 2.0 * std::numbers::pi * b / kPoints;
        const double phase = leak && coherence > 1.0 / kPasses ? -omega * kDelay + bend(omega) : anyPhase(random);
        st->fspec12real[b] = float(magnitude * std::cos(phase));
        st->fspec12imag[b] = float(magnitude * std::sin(phase));
        st->fspec1[b] = st->fspec2[b] = float(magnitude / std::sqrt(gamma2));
    }
    return st;
}

TEST(PhaseLinearity, TellsAPureDelayFromABentPhaseAndFindsTheEnvelopesDelay) {
    const double centre = 2.0 * std::numbers::pi * 500 / kPoints;
    struct Case {
        const char* name;
        std::function<double(double)> bend;
        bool nonlinear;
        bool groupIsTheDelay;  // a constant or no bend leaves the slope alone
        bool turnedOver;       // the other polarity's peak
    };
    const Case cases[] = {
        {"a pure delay", [](double) { return 0.0; }, false, true, false},
        {"a geophone against a hydrophone", [](double) { return std::numbers::pi / 2; }, true, true, false},
        {"an inverted pair, seen upright", [](double) { return std::numbers::pi; }, true, true, true},
        {"a dispersive pipe", [centre](double w) { return 40.0 * (w - centre) * (w - centre); }, true, false, false},
    };
    // Turned to a carrier that slipped by 1.3 samples and exactly to the delay.
    for (double turnedAt : {kDelay, kDelay + 1.3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " turned at " + std::to_string(turnedAt));
            const auto st = spectra(c.bend, 0.5);
            const PhaseLinearity p = phaseLinearity(*st, false, bandTurns(*st, st->palaS, turnedAt), kPasses);
            ASSERT_TRUE(p.measured);
            EXPECT_EQ(p.subBands, kPhaseSubBands);
            if (c.groupIsTheDelay) {
                EXPECT_NEAR(p.groupDelaySamples, kDelay, 0.05);
            }
            // Turned off the delay, a straight phase still runs through zero.
            EXPECT_EQ(p.nonlinear, c.nonlinear);
            EXPECT_EQ(turnedOver(p), c.turnedOver);
            if (p.nonlinear && c.groupIsTheDelay) {
                EXPECT_NEAR(p.spreadSamples, std::fabs(turnedAt - kDelay), 0.05);
            }
        }
    }
}

TEST(PhaseLinearity, IsNotMeasuredWithoutACoherentBand) {
    const auto noise = spectra([](double) { return 0.0; }, 1.0 / kPasses);
    EXPECT_FALSE(phaseLinearity(*noise, false, bandTurns(*noise, noise->palaS, kDelay), kPasses).measured);
    const auto leak = spectra([](double) { return 0.0; }, 0.5);
    EXPECT_FALSE(phaseLinearity(*leak, false, BandTurns{}, kPasses).measured);
    EXPECT_FALSE(phaseLinearity(*leak, false, bandTurns(*leak, leak->palaS, kDelay), 0.0).measured);
}

}  // namespace
}  // namespace lc
