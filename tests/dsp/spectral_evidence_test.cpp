// SPDX-License-Identifier: GPL-3.0-or-later
// What the spectra say about a result, against the truth of generated
// scenes: over a table of leak bands, signal-to-noise ratios and delays, ±2
// sigma holds the true delay in at least nine results of ten and sigma stays
// sharp (its median no wider than three times the median actual error);
// every such scene has a coherent signal, two independent channels none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "dsp/peak_precision.h"
#include "dsp/spectral_evidence.h"
#include "tests/dsp/scene_fixture.h"

namespace lc {
namespace {

constexpr uint32_t kPoints = 4096;
constexpr float kRate = 8000.0f;
constexpr int kPasses = 16;

struct Outcome {
    double error = 0;  // samples
    double sigma = 0;  // samples
    bool coherent = false;
};

Outcome runScene(const test::Scene& scene, int passes = kPasses) {
    auto st = test::makeState(kPoints, kRate);
    TParameterStruct& pa = st->palaS;
    const auto pair = test::sceneSamples(scene, kRate, std::size_t(passes) * pa.uiberechd2);
    test::accumulateScene(*st, pair, passes);
    kkfberech(*st, pa, st->erlaS);
    const std::span<const float> curve(st->fkor.data(), kPoints / 2);
    const PeakPrecision p = peakPrecision(curve, st->erlaS.ikkfdelth[0][0]);
    const double truth = double(kPoints / 4) - scene.delaySamples;
    Outcome o;
    o.error = p.position - truth;
    o.sigma = peakPositionSigma(*st, pa, false, p, effectivePasses(pa, st->fmitkor));
    o.coherent = bandCoherence(*st, pa, effectivePasses(pa, st->fmitkor), p.position - double(kPoints / 4)).coherent;
    return o;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

TEST(PeakUncertainty, TwoSigmaCoversTheTruthOverATableOfScenes) {
    struct Band {
        const char* name;
        double low, high;
    };
    // White noise, a metal main's band and a plastic main's narrow low band.
    const Band bands[] = {{"white", 0, 0}, {"metal", 200, 1500}, {"plastic", 80, 400}};
    const double snrs[] = {10, 0, -6};
    const double delays[] = {-300.37, -120.8, -35.25, 12.6, 150.5, 410.13};
    int right = 0, covered = 0, rows = 0;
    std::vector<double> errors, sigmas;
    uint32_t seed = 11;
    for (const Band& band : bands) {
        for (double snr : snrs) {
            int bandRight = 0, bandCovered = 0;
            std::vector<double> bandErrors, bandSigmas;
            for (double delay : delays) {
                test::Scene scene;
                scene.lowHz = band.low, scene.highHz = band.high;
                scene.snrDb = snr;
                scene.delaySamples = delay;
                scene.gain2 = 0.6;
                scene.seed = seed++;
                const Outcome o = runScene(scene);
                ++rows;
                EXPECT_GE(o.sigma, kInterpolationFloorSamples);
                EXPECT_TRUE(o.coherent) << band.name << " " << snr << " dB, delay " << delay;
                if (std::fabs(o.error) > 2.0) continue;  // another peak: the flags' business
                ++right, ++bandRight;
                const bool inside = std::fabs(o.error) <= 2.0 * o.sigma;
                covered += inside, bandCovered += inside;
                errors.push_back(std::fabs(o.error)), bandErrors.push_back(std::fabs(o.error));
                sigmas.push_back(o.sigma), bandSigmas.push_back(o.sigma);
            }
            std::printf("%-8s %+5.0f dB: %d/%zu right, %d covered, median |error| %.4f, median sigma %.4f samples\n",
                        band.name, snr, bandRight, std::size(delays), bandCovered, median(bandErrors),
                        median(bandSigmas));
        }
    }
    ASSERT_GE(right, rows * 3 / 4);
    EXPECT_GE(double(covered), 0.9 * right) << covered << " of " << right;
    EXPECT_LE(median(sigmas), 3.0 * median(errors));
}

// The run's own scatter between groups of passes tells the same as the
// coherence bound where the bound holds, and the groups stay few however
// many passes come.
TEST(PeakUncertainty, TwoSigmaCoversTheTruthWhereLittleOfTheBandIsCoherent) {
    // The full band of 0 - 4 kHz with a leak heard only below 100 Hz (a
    // large plastic main) or only from 800 to 1100 Hz: nearly every bin is
    // noise, and the peak's curvature must come from the coherent few.
    struct Band {
        const char* name;
        double low, high;
    };
    const Band bands[] = {{"below 100 Hz", 30, 100}, {"800 - 1100 Hz", 800, 1100}};
    const double snrs[] = {10, 3, 0};
    const double delays[] = {-210.4, -60.7, 33.2, 175.55};
    int right = 0, covered = 0;
    uint32_t seed = 301;
    for (const Band& band : bands)
        for (double snr : snrs)
            for (double delay : delays) {
                test::Scene scene;
                scene.lowHz = band.low, scene.highHz = band.high;
                scene.snrDb = snr;
                scene.delaySamples = delay;
                scene.seed = seed++;
                const Outcome o = runScene(scene);
                // A neighbouring carrier cycle: the flags' business.
                if (std::fabs(o.error) > 2.0) continue;
                ++right;
                if (std::fabs(o.error) <= 2.0 * o.sigma) ++covered;
            }
    ASSERT_GE(right, 12);
    EXPECT_GE(covered * 10, right * 9) << covered << " of " << right;
}

TEST(PeakUncertainty, TheJackknifeOverGroupsOfPassesAgreesWithTheCoherenceBound) {
    std::vector<double> ratios;
    for (int passes : {16, 40}) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            test::Scene scene;
            scene.lowHz = 200, scene.highHz = 1500;
            scene.snrDb = seed % 2 ? 0 : -6;
            scene.delaySamples = 37.3 * seed;
            scene.seed = 900 + seed;
            auto st = test::makeState(kPoints, kRate);
            TParameterStruct& pa = st->palaS;
            PassGroups groups;
            const auto pair = test::sceneSamples(scene, kRate, std::size_t(passes) * pa.uiberechd2);
            test::accumulateScene(*st, pair, passes, &groups);
            EXPECT_TRUE(groups.usable());
            EXPECT_LE(groups.size(), PassGroups::kMaxGroups);
            EXPECT_GE(groups.size(), PassGroups::kMaxGroups / 2);
            kkfberech(*st, pa, st->erlaS);
            const PeakPrecision p = peakPrecision(std::span<const float>(st->fkor.data(), kPoints / 2),
                                                  st->erlaS.ikkfdelth[0][0]);
            const double delay = p.position - double(kPoints / 4);
            const double bound = coherenceDelaySigma(*st, pa, false, delay, passes);
            const double scatter = jackknifeDelaySigma(*st, pa, false, delay, groups);
            ASSERT_TRUE(std::isfinite(bound) && std::isfinite(scatter));
            ratios.push_back(scatter / bound);
        }
    }
    // Twelve jackknives of 16 groups scatter by about a fifth each.
    EXPECT_GT(median(ratios), 0.5);
    EXPECT_LT(median(ratios), 1.5);
}

TEST(BandCoherence, TwoIndependentChannelsAreNeverCoherent) {
    // Zero signal: the scene's leak noise is drowned 60 dB below the sensors'.
    int coherent = 0, runs = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        for (int passes : {4, 16, 64}) {
            test::Scene scene;
            scene.snrDb = -60;
            scene.highHz = seed % 2 ? 0 : 1500, scene.lowHz = seed % 2 ? 0 : 200;
            scene.delaySamples = 100;
            scene.seed = 500 + seed;
            coherent += runScene(scene, passes).coherent;
            ++runs;
        }
    }
    EXPECT_EQ(coherent, 0) << " of " << runs;
}

}  // namespace
}  // namespace lc
