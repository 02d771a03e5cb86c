// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/cli/wav_fixture.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace lc::clirun {
namespace {

// Builds 16-bit WAV recordings whose delay between two channels is known in advance. A pair takes
// both channels from one noise sequence read at two offsets, with independent noise added when the
// signal-to-noise ratio is finite; a scene sums noise, common sources, tones and bursts before
// rounding. The frames are interleaved, channel 1 first, and written by writePcm16. The random
// generators are seeded by the caller or with a constant, so the same input gives the same samples
// with the same standard library.
std::vector<short> noise(int count, unsigned seed) {
    std::mt19937 random(seed);
    // A third of full scale: well inside the A/D range after conversion.
    std::uniform_int_distribution<int> sample(-10000, 10000);
    std::vector<short> values(static_cast<std::size_t>(count));
    for (auto& v : values) v = static_cast<short>(sample(random));
    return values;
}


// Gaussian common noise plus independent noise on each channel, scaled to
// a fifth of full scale in total.
std::vector<short> noisyPairFrames(const NoisePair& pair) {
    // The spare samples at both ends keep frame + margin - lag inside the sequence for either
    // sign. With 100 frames there are 106 samples for a lag of 3 or -3; channel 2 reads 0 to 99 or
    // 6 to 105.
    const int margin = std::abs(pair.lag);
    std::mt19937 random(pair.seed);
    std::normal_distribution<double> gauss;
    const double noise = std::pow(10.0, -pair.snrDb / 20.0);
    // At 0 dB the noise factor is 1 and the scale 6000 / sqrt(2), about 4243; at 20 dB the factor
    // is 0.1. Either way the sum has an RMS of about 6000.
    const double scale = 6000.0 / std::sqrt(1.0 + noise * noise);
    std::vector<double> common(static_cast<std::size_t>(pair.frames + 2 * margin));
    for (auto& v : common) v = gauss(random);
    // Gaussian values have no upper limit, so rare peaks are clamped, as they would not fit into a
    // short.
    auto sample = [&](double x) { return static_cast<short>(std::clamp(std::lround(x * scale), -32768L, 32767L)); };
    std::vector<short> interleaved;
    interleaved.reserve(2 * static_cast<std::size_t>(pair.frames));
    for (int frame = 0; frame < pair.frames; ++frame) {
        interleaved.push_back(sample(common[frame + margin] + noise * gauss(random)));
        interleaved.push_back(sample(common[frame + margin - pair.lag] + noise * gauss(random)));
    }
    return interleaved;
}

}  // namespace

bool writePcm16(const std::filesystem::path& path, int rateHz, int channels, const std::vector<short>& interleaved) {
    SF_INFO info{};
    info.samplerate = rateHz;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // Counts whole frames; samples left over after the last full frame are not written.
    const sf_count_t frames = sf_count_t(interleaved.size()) / channels;
    const bool written = sf_writef_short(file, interleaved.data(), frames) == frames;
    // sf_close stands first so that it runs even after a short write. The result is true only if
    // both the write and the close succeeded.
    return sf_close(file) == 0 && written;
}

bool writeNoisePair(const std::filesystem::path& path, const NoisePair& pair) {
    return writePcm16(path, pair.rateHz, 2, noisePairFrames(pair));
}

std::vector<short> noisePairFrames(const NoisePair& pair) {
    // An infinite ratio means no added noise, and the channels are then exact shifted copies of
    // each other.
    if (std::isfinite(pair.snrDb)) return noisyPairFrames(pair);
    const int margin = std::abs(pair.lag);
    const std::vector<short> source = noise(pair.frames + 2 * margin, pair.seed);
    std::vector<short> interleaved;
    interleaved.reserve(2 * static_cast<std::size_t>(pair.frames));
    // Channel 1 hears noise sample i at frame i - margin, channel 2 at frame
    // i - margin + lag.
    for (int frame = 0; frame < pair.frames; ++frame) {
        interleaved.push_back(source[frame + margin]);
        interleaved.push_back(source[frame + margin - pair.lag]);
    }
    return interleaved;
}

bool writeScene(const std::filesystem::path& path, const Scene& scene) {
    // One generator serves the whole scene, so the order of the draws matters: a source added to
    // the list leaves the background noise as it was but changes the sources and bursts after it.
    std::mt19937 random(scene.seed);
    std::normal_distribution<double> gauss;
    // A negative count becomes 0 before the conversion to an unsigned size, which would otherwise
    // wrap to a huge number.
    const auto frames = std::size_t(std::max(scene.frames, 0));
    std::vector<double> ch1(frames), ch2(frames);
    for (std::size_t i = 0; i < frames; ++i)
        ch1[i] = scene.noiseRms * gauss(random), ch2[i] = scene.noiseRms * gauss(random);
    for (const CommonSource& source : scene.sources) {
        const std::size_t margin = std::size_t(std::abs(source.lag));
        std::vector<double> common(frames + 2 * margin);
        for (auto& v : common) v = source.amplitude * scene.noiseRms * gauss(random);
        if (source.smoothing > 1) {
            // The average keeps the RMS: white noise over L samples loses sqrt(L).
            const auto length = std::size_t(source.smoothing);
            std::vector<double> smoothed(common.size(), 0.0);
            double sum = 0.0;
            for (std::size_t i = 0; i < common.size(); ++i) {
                // A running sum: the new sample comes in and the one length places back drops out.
                // The first length - 1 values add up fewer samples and are therefore quieter.
                sum += common[i] - (i >= length ? common[i - length] : 0.0);
                smoothed[i] = sum / std::sqrt(double(length));
            }
            common = std::move(smoothed);
        }
        for (std::size_t i = 0; i < frames; ++i) {
            ch1[i] += common[i + margin];
            // The subtraction is done in signed numbers and cannot go below 0, since margin is the
            // absolute value of the lag.
            const auto at = std::size_t(std::ptrdiff_t(i + margin) - source.lag);
            // A differentiated source reaches channel 2 as the step from the previous sample, with
            // 0 taken as the one before the first.
            const double heard = source.differentiated ? common[at] - (at > 0 ? common[at - 1] : 0.0) : common[at];
            ch2[i] += source.polarity * heard;
        }
    }
    for (const CommonTone& tone : scene.tones)
        for (std::size_t i = 0; i < frames; ++i) {
            // The factor sqrt(2) turns the wanted RMS into the peak of a sine. Both channels get
            // the same value in the same frame, so a tone has no lag.
            const double v = tone.amplitude * scene.noiseRms * std::sqrt(2.0) *
                             std::sin(2.0 * 3.141592653589793 * tone.hz * double(i) / scene.rateHz + 0.7);
            ch1[i] += v, ch2[i] += v;
        }
    for (const Burst& burst : scene.bursts)
        for (int i = std::max(burst.firstFrame, 0); i < std::min(burst.firstFrame + burst.frames, scene.frames); ++i)
            ch2[std::size_t(i)] += burst.amplitude * scene.noiseRms * gauss(random);
    // Rounding and clamping come after the summing, so parts that cancel each other are not
    // clipped one by one.
    auto sample = [](double x) { return static_cast<short>(std::clamp(std::lround(x), -32768L, 32767L)); };
    std::vector<short> interleaved;
    interleaved.reserve(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
        interleaved.push_back(sample(ch1[i])), interleaved.push_back(sample(ch2[i]));
    return writePcm16(path, scene.rateHz, 2, interleaved);
}

bool writeMonoNoise(const std::filesystem::path& path, int rateHz, int frames) {
    return writePcm16(path, rateHz, 1, noise(frames, 5));
}

}  // namespace lc::clirun
