// SPDX-License-Identifier: GPL-3.0-or-later
// Two-channel recordings made in the test: noise on channel 1 and the same
// noise on channel 2 some samples later.
#pragma once

#include <filesystem>
#include <limits>
#include <vector>

namespace lc::clirun {

struct NoisePair {
    int rateHz = 8000;
    int frames = 0;
    int lag = 0;  // channel 2 behind channel 1 by this many samples; negative: ahead
    unsigned seed = 1;
    // Signal-to-noise ratio of each channel: independent noise of this many
    // dB below the common signal is added to both; infinite: none.
    double snrDb = std::numeric_limits<double>::infinity();
};

// The interleaved 16-bit frames of the pair.
std::vector<short> noisePairFrames(const NoisePair& pair);

// 16-bit PCM WAV; false when libsndfile could not write it.
bool writeNoisePair(const std::filesystem::path& path, const NoisePair& pair);

// A 16-bit PCM WAV of the interleaved samples; false when libsndfile could
// not write it.
bool writePcm16(const std::filesystem::path& path, int rateHz, int channels, const std::vector<short>& interleaved);

// A recording with more going on than one leak: common noise sources at
// their own lags and strengths (none: two independent channels), tones
// common to both channels, sensor noise and loud bursts on channel 2.
struct CommonSource {
    int lag = 0;                  // channel 2 behind channel 1, samples
    double amplitude = 1;         // RMS, relative to the sensor noise's
    int smoothing = 1;            // moving average over this many samples: low-pass, first null at rate / smoothing
    double polarity = 1;          // -1: channel 2 hears it inverted (sensors of opposite polarity)
    bool differentiated = false;  // channel 2 hears its first difference (a velocity sensor: 90 degrees)
};
struct CommonTone {
    double hz = 50;
    double amplitude = 1;  // RMS, relative to the sensor noise's
};
struct Burst {
    int firstFrame = 0, frames = 0;
    double amplitude = 30;  // RMS of independent noise on channel 2, relative to the sensor noise's
};
struct Scene {
    int rateHz = 8000;
    int frames = 0;
    unsigned seed = 1;
    double noiseRms = 400;  // sensor noise of each channel in 16-bit units
    std::vector<CommonSource> sources;
    std::vector<CommonTone> tones;
    std::vector<Burst> bursts;
};
bool writeScene(const std::filesystem::path& path, const Scene& scene);

// A one-channel WAV of `frames` noise samples.
bool writeMonoNoise(const std::filesystem::path& path, int rateHz, int frames);

}  // namespace lc::clirun
