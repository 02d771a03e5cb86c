// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's one call on two channels in memory: leak noise that reaches
// the yellow sensor 15 ms before the green one, on a 150 m steel main, with
// each sensor's own noise on top.
//
//     evaluate_pair [PROGRAM_FOLDER]
#include <cstdio>
#include <random>
#include <vector>

#include "engine/engine.h"

int main(int argc, char** argv) {
    constexpr double kRateHz = 8000.0;
    constexpr std::size_t kSamples = 20 * 8000;  // 20 s
    constexpr std::size_t kLeadSamples = 120;    // 15 ms at 8 kHz

    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    std::vector<float> leak(kSamples + kLeadSamples), yellow(kSamples), green(kSamples);
    for (float& v : leak) v = noise(random);
    for (std::size_t i = 0; i < kSamples; ++i) {
        yellow[i] = leak[i + kLeadSamples] + 0.5f * noise(random);
        green[i] = leak[i] + 0.5f * noise(random);
    }

    lc::engine::SamplePair pair;
    pair.channel1 = {yellow.data(), yellow.size(), sizeof(float), lc::engine::SampleType::Float32};
    pair.channel2 = {green.data(), green.size(), sizeof(float), lc::engine::SampleType::Float32};
    pair.rateHz = kRateHz;

    lc::engine::Settings settings;
    settings.evaluation.sections = {{150.0f, 1260.0f}};  // length in m, sound velocity in m/s
    settings.run.allPasses = true;                       // every full block of the 20 s
    if (argc > 1) settings.programFolder = argv[1];

    const lc::engine::Outcome outcome = lc::engine::evaluateSamples(pair, settings);
    for (const std::string& warning : outcome.warnings) std::fprintf(stderr, "evaluate_pair: %s\n", warning.c_str());
    if (!outcome.result) {
        std::fprintf(stderr, "evaluate_pair: %s\n", outcome.error.c_str());
        return 1;
    }
    const lc::engine::Result& r = *outcome.result;
    std::printf("%d passes at %.0f Hz: delay %.2f ms, leak at %.2f m +- %.3f m from channel 1\n", r.passes,
                double(r.sampling_hz), double(r.precision->delayFine_s) * 1000.0,
                double(r.precision->distanceCh1Fine_m), double(r.precision->distanceUncertainty_m));
    return 0;
}
