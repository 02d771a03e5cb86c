// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/peak_precision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <numbers>
#include <random>
#include <vector>

namespace lc {
namespace {

double sinc(double x) { return std::fabs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// A band-limited peak at `at` (fractional), of relative bandwidth `band`
// (1: the whole band) around the relative centre frequency `centre`.
std::vector<float> peakCurve(int size, double at, double band, double centre) {
    std::vector<float> c(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) {
        const double x = k - at;
        c[k] = float(band * sinc(band * x) * std::cos(std::numbers::pi * centre * x));
    }
    return c;
}

TEST(PeakPrecision, InterpolationFindsTheTopOfBandLimitedPeaks) {
    struct Case {
        double band, centre;
    };
    // Broadband noise up to the anti-aliasing filter's edge (a three-sample
    // sinc top, where a parabola errs by a tenth of a sample), half band, and
    // a narrow band-pass like leak noise.
    const Case shapes[] = {{0.9, 0.0}, {0.5, 0.0}, {0.3, 0.35}};
    for (const Case& shape : shapes) {
        for (double frac : {0.0, 0.1, 0.25, 0.3, 0.5, -0.45}) {
            SCOPED_TRACE(testing::Message() << "band " << shape.band << " offset " << frac);
            const double at = 200.0 + frac;
            auto c = peakCurve(401, at, shape.band, shape.centre);
            const int32_t top = int32_t(std::lround(at));
            EXPECT_NEAR(interpolatePeak(c, top), at, 0.01);
            const PeakPrecision p = peakPrecision(c, top);
            EXPECT_FALSE(p.flat);
            EXPECT_NEAR(p.position, at, 0.01);
        }
    }
}

// A broad peak halfway between two nearly equal samples: a scan that
// reaches a tap only up to rounding (t = k - 1e-12) weighs that tap up to a
// tenth too much when the phase comes from sin(pi t) of the whole index, so
// the tap, barely below the top, wins and the edge of the scan is taken.
TEST(PeakPrecision, TopBetweenTwoNearlyEqualSamplesIsExactToTheArithmetic) {
    for (int p = 1900; p < 1940; ++p) {
        for (double frac : {0.5, 0.49, 0.51}) {
            SCOPED_TRACE(testing::Message() << "peak " << p << " + " << frac);
            const double at = p + frac;
            const auto c = peakCurve(4097, at, 0.2, 0.0);
            EXPECT_NEAR(interpolatePeak(c, p), at, 0.005);
            EXPECT_NEAR(interpolatePeak(c, p + 1), at, 0.005);
        }
    }
    // Next to a tap the interpolation is the tap, from either side.
    const auto c = peakCurve(4097, 2000.3, 0.9, 0.0);
    for (double t : {2000.0, std::nextafter(2000.0, 0.0), 2000.0 - 1e-12, 2000.0 + 1e-12, 1999.9999999999982}) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << t);
        EXPECT_NEAR(interpolatedValue(c, t), c[2000], 1e-6);
    }
}

TEST(PeakPrecision, PeaksAtTheEndsOfTheCurveStayInside) {
    auto c = peakCurve(64, 0.0, 1.0, 0.0);
    EXPECT_NEAR(interpolatePeak(c, 0), 0.0, 0.05);
    c = peakCurve(64, 63.0, 1.0, 0.0);
    EXPECT_LE(interpolatePeak(c, 63), 63.0);
}

TEST(PeakPrecision, UncertaintyGrowsWithTheNoiseAndHasAFloor) {
    std::mt19937 random(3);
    std::normal_distribution<double> gauss;
    const auto clean = peakCurve(1025, 512.3, 0.8, 0.0);
    double previous = 0.0;
    for (double noise : {0.0, 0.01, 0.03, 0.1, 0.2}) {
        SCOPED_TRACE(noise);
        auto c = clean;
        for (auto& v : c) v += float(noise * gauss(random));
        const PeakPrecision p = peakPrecision(c, 512);
        EXPECT_GT(p.sigmaSamples, previous);
        EXPECT_GE(p.sigmaSamples, kInterpolationFloorSamples);
        if (noise > 0.0) {
            EXPECT_NEAR(p.noiseToPeak, noise / 0.8, 0.5 * noise / 0.8);
        }
        previous = p.sigmaSamples;
    }
}

TEST(PeakPrecision, ASecondPeakNearTheFirstIsAmbiguous) {
    struct Case {
        double second;
        bool ambiguous;
    };
    const Case cases[] = {{0.95, true}, {kAmbiguousPeakFraction, true}, {0.7, false}, {0.3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        auto curve = peakCurve(1025, 300.0, 1.0, 0.0);
        const auto other = peakCurve(1025, 700.0, 1.0, 0.0);
        for (std::size_t i = 0; i < curve.size(); ++i) curve[i] += float(c.second * other[i]);
        const PeakPrecision p = peakPrecision(curve, 300);
        EXPECT_NEAR(p.secondPeakRatio, c.second, 0.02);
        EXPECT_EQ(p.ambiguous, c.ambiguous);
    }
}

TEST(PeakPrecision, ANeighbouringCarrierCycleNearlyAsHighMakesTheCycleAmbiguous) {
    struct Case {
        const char* name;
        double band, centre;
        bool ambiguous;
    };
    // 800 - 1100 Hz at 8 kHz: an envelope of 300 / 8000 under a carrier at
    // 950 / 4000 of Nyquist, whose next cycle, 8.4 samples on, stands at 0.85.
    const Case cases[] = {{"broadband", 0.6, 0.4, false},
                          {"a metal main's band", 0.3, 0.2, false},
                          {"800 - 1100 Hz", 0.0375, 0.2375, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto curve = peakCurve(512, 250.3, c.band, c.centre);
        const PeakPrecision p = peakPrecision(curve, 250);
        EXPECT_EQ(p.cycleAmbiguous, c.ambiguous) << p.neighbourCycleRatio;
        if (c.ambiguous) {
            EXPECT_NEAR(p.neighbourCycleRatio, 0.85, 0.03);
        }
    }
}

TEST(PeakPrecision, FlatCurvesHaveNoPeak) {
    const std::vector<std::vector<float>> curves{std::vector<float>(513, 0.0f),
                                                 std::vector<float>(513, 2.5f),
                                                 {1.0f, NAN, 0.5f, 0.2f},
                                                 {1.0f, 0.5f}};
    for (const auto& c : curves) {
        const PeakPrecision p = peakPrecision(c, 0);
        EXPECT_TRUE(p.flat);
        EXPECT_TRUE(p.ambiguous);
        EXPECT_FALSE(std::isfinite(p.sigmaSamples));
    }
    EXPECT_TRUE(peakPrecision(peakCurve(64, 10.0, 1.0, 0.0), 64).flat);  // index outside the curve
}

}  // namespace
}  // namespace lc
