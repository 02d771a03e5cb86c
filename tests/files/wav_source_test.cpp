// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/wav_source.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace lc {
namespace {

// The tests' recordings go into one folder of their own, removed at the end
// with whatever a failed test left in it.
const std::filesystem::path& recordingsFolder() {
    static const test::TempDir folder("wav-source");
    return folder.path();
}

std::filesystem::path writeWav(const std::string& name, int rate, int channels, const std::vector<float>& frames) {
    auto path = recordingsFolder() / (name + ".wav");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr);
    sf_writef_float(f, frames.data(), sf_count_t(frames.size() / channels));
    sf_close(f);
    return path;
}

TEST(WavSource, AdUnitsRoundAndLimit) {
    EXPECT_EQ(toAdUnits(0.0f), 0);
    EXPECT_EQ(toAdUnits(0.5f), 1024);
    EXPECT_EQ(toAdUnits(-1.0f), -2048);
    EXPECT_EQ(toAdUnits(1.0f), 2047);
    EXPECT_EQ(toAdUnits(3.0f), 2047);
    EXPECT_EQ(toAdUnits(1.0f / 4096), 1);  // 0.5 rounds away from zero
    EXPECT_EQ(toAdUnits(NAN), 0);
}

// 16-bit files are converted in integers: every 16-bit value must give what
// the conversion of its normalised value gives.
TEST(WavSource, SixteenBitSamplesConvertAsTheirNormalisedValue) {
    for (int s = -32768; s <= 32767; ++s) ASSERT_EQ(toAdUnits(int16_t(s)), toAdUnits(float(s) / 32768.0f)) << s;
}

TEST(WavSource, SixteenBitFilesGiveTheSamplesOfTheirFloatCopy) {
    // The same samples as a 16-bit and as a float file, at the rate asked
    // for (read as integers), at half of it (halved) and at another
    // (resampled by libsoxr): the same blocks.
    std::vector<short> samples;
    for (int i = 0; i < 2 * 20000; ++i) samples.push_back(short(((i * 7919) % 65536) - 32768));
    samples[0] = 32767, samples[1] = -32768, samples[2] = 8, samples[3] = -8, samples[4] = 24, samples[5] = -24;
    std::vector<float> normalised;
    for (short v : samples) normalised.push_back(float(v) / 32768.0f);
    const auto floatPath = writeWav("pcmfloat", 8000, 2, normalised);
    const auto pcmPath = recordingsFolder() / "pcm16.wav";
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(pcmPath.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    sf_writef_short(f, samples.data(), sf_count_t(samples.size() / 2));
    sf_close(f);
    for (double rate : {8000.0, 4000.0, 5000.0}) {
        SCOPED_TRACE(rate);
        WavSource fromFloat, fromPcm;
        std::string error;
        ASSERT_TRUE(fromFloat.open(floatPath, rate, error)) << error;
        ASSERT_TRUE(fromPcm.open(pcmPath, rate, error)) << error;
        std::vector<int32_t> a1(3000), a2(3000), b1(3000), b2(3000);
        int blocks = 0;
        while (fromFloat.nextBlock(a1.data(), a2.data(), a1.size())) {
            ASSERT_TRUE(fromPcm.nextBlock(b1.data(), b2.data(), b1.size()));
            ASSERT_EQ(a1, b1);
            ASSERT_EQ(a2, b2);
            ++blocks;
        }
        EXPECT_FALSE(fromPcm.nextBlock(b1.data(), b2.data(), b1.size()));
        EXPECT_EQ(blocks, int(20000 * rate / 8000.0) / 3000);
        if (rate == 8000.0) {
            WavSource again;
            ASSERT_TRUE(again.open(pcmPath, rate, error));
            ASSERT_TRUE(again.nextBlock(b1.data(), b2.data(), 3));
            EXPECT_EQ(b1[0], 2047);  // 32767 / 16 rounds to 2048, limited
            EXPECT_EQ(b2[0], -2048);
            EXPECT_EQ(b1[1], 1);  // 8 / 16 = 0.5 rounds away from zero
            EXPECT_EQ(b2[1], -1);
            EXPECT_EQ(b1[2], 2);  // 1.5
            EXPECT_EQ(b2[2], -2);
        }
    }
    std::filesystem::remove(floatPath);
    std::filesystem::remove(pcmPath);
}

TEST(WavSource, SameRatePassesSamplesThroughInBlocks) {
    std::vector<float> frames;
    for (int i = 0; i < 10; ++i) {
        frames.push_back(i / 2048.0f);
        frames.push_back(-i / 2048.0f);
    }
    auto path = writeWav("same", 8000, 2, frames);
    WavSource source;
    std::string error;
    ASSERT_TRUE(source.open(path, 8000.0, error)) << error;
    int32_t a[4], b[4];
    ASSERT_TRUE(source.nextBlock(a, b, 4));
    EXPECT_EQ(a[3], 3);
    EXPECT_EQ(b[3], -3);
    ASSERT_TRUE(source.nextBlock(a, b, 4));
    EXPECT_EQ(a[0], 4);
    EXPECT_FALSE(source.nextBlock(a, b, 4));  // only two frames left
    std::filesystem::remove(path);
}

TEST(WavSource, OtherRateIsResampled) {
    std::vector<float> frames;
    for (int i = 0; i < 44100; ++i) {
        float x = 0.5f * std::sin(2 * M_PI * 100.0 * i / 44100.0);
        frames.push_back(x);
        frames.push_back(x);
    }
    auto path = writeWav("resample", 44100, 2, frames);
    WavSource source;
    std::string error;
    ASSERT_TRUE(source.open(path, 10000.0, error)) << error;
    EXPECT_NEAR(double(source.frames()), 10000.0, 20.0);
    std::vector<int32_t> a(5000), b(5000);
    ASSERT_TRUE(source.nextBlock(a.data(), b.data(), a.size()));
    // The 100 Hz tone keeps its amplitude: 0.5 * 2048.
    int peak = 0;
    for (int i = 1000; i < 5000; ++i) peak = std::max(peak, int(a[i]));
    EXPECT_NEAR(peak, 1024, 10);
    std::filesystem::remove(path);
}

// 2:1 and 4:1 go through the half-band decimator instead of libsoxr. On a
// signal inside both passbands (tones and noise below 3.2 kHz at 8 kHz) and
// a tone far above the new Nyquist frequency the two give the same A/D
// units to within one (the rounding; one unit is 1/2048 of full scale):
// same gain, same phase, same alignment in time. (The passbands end at
// 0.87 and 0.91 of the new Nyquist frequency.)
TEST(WavSource, HalvedRatesAgreeWithLibsoxr) {
    for (const int factor : {2, 4}) {
        const int rate = 8000 * factor;
        std::mt19937 random{unsigned(factor)};
        std::normal_distribution<double> noise(0.0, 1.0);
        std::vector<double> white(std::size_t(rate) * 3);
        for (auto& x : white) x = noise(random);
        std::vector<float> frames;
        for (std::size_t i = 0; i < white.size(); ++i) {
            // Noise below 3.2 kHz: white noise through a windowed-sinc low pass.
            double band = 0;
            const double cut = 3000.0 / rate;
            for (int k = -40; k <= 40; ++k) {
                if (i < 40 || i + 40 >= white.size()) break;
                const double w = 0.5 + 0.5 * std::cos(M_PI * k / 41.0);
                band += white[i + std::size_t(k)] * (k == 0 ? 2 * cut : std::sin(2 * M_PI * cut * k) / (M_PI * k)) * w;
            }
            const double t = double(i) / rate;
            const double yellow = 0.3 * std::sin(2 * M_PI * 440.0 * t) + 0.2 * band +
                                  0.2 * std::sin(2 * M_PI * 6500.0 * t);
            const double green = 0.25 * std::sin(2 * M_PI * 2900.0 * t + 1.0) + 0.25 * band;
            frames.push_back(float(yellow));
            frames.push_back(float(green));
        }
        const auto path = writeWav("halved" + std::to_string(factor), rate, 2, frames);
        WavSource halved, soxr;
        std::string error;
        ASSERT_TRUE(halved.open(path, 8000.0, error)) << error;
        ASSERT_TRUE(soxr.open(path, 8000.0, error, Resampling::Libsoxr)) << error;
        EXPECT_EQ(halved.halvings(), factor == 2 ? 1 : 2);
        EXPECT_EQ(soxr.halvings(), 0);
        EXPECT_EQ(halved.frames(), std::size_t(3 * 8000));
        constexpr std::size_t block = 2000;
        std::vector<int32_t> a1, a2, b1, b2;
        int blocks = 0;
        for (std::size_t at = 0;; at += block, ++blocks) {
            for (auto* v : {&a1, &a2, &b1, &b2}) v->resize(at + block);
            if (!halved.nextBlock(a1.data() + at, a2.data() + at, block)) break;
            ASSERT_TRUE(soxr.nextBlock(b1.data() + at, b2.data() + at, block));
        }
        // Both begin from silence before the first sample and end in it
        // after the last in their own way.
        int worst = 0;
        for (std::size_t i = 100; i + 100 < std::size_t(blocks) * block; ++i)
            worst = std::max({worst, std::abs(a1[i] - b1[i]), std::abs(a2[i] - b2[i])});
        EXPECT_EQ(blocks, 12);
        EXPECT_LE(worst, 1) << factor << ":1";
        std::filesystem::remove(path);
    }
}

TEST(WavSource, RefusesMonoAndMissingFiles) {
    auto path = writeWav("mono", 8000, 1, std::vector<float>(100, 0.1f));
    WavSource source;
    std::string error;
    EXPECT_FALSE(source.open(path, 8000.0, error));
    EXPECT_NE(error.find("two are needed"), std::string::npos);
    EXPECT_FALSE(source.open("/nonexistent/x.wav", 8000.0, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    std::filesystem::remove(path);
}

TEST(WavSource, BlocksOfAnySizeGiveTheSameStream) {
    // Read and resampled a few thousand frames at a time: where the blocks
    // and the reading steps fall must not change a sample, and the stream
    // goes on to the end of the file.
    std::vector<float> frames;
    for (int i = 0; i < 3 * 44100; ++i) {
        frames.push_back(0.4f * std::sin(0.013f * float(i)));
        frames.push_back(0.3f * std::cos(0.007f * float(i)));
    }
    for (int rate : {10000, 44100}) {
        SCOPED_TRACE(rate);
        auto path = writeWav("stream", 44100, 2, frames);
        auto readAll = [&](std::size_t block) {
            WavSource source;
            std::string error;
            EXPECT_TRUE(source.open(path, rate, error)) << error;
            std::vector<int32_t> all1, all2, a(block), b(block);
            while (source.nextBlock(a.data(), b.data(), block)) {
                all1.insert(all1.end(), a.begin(), a.end());
                all2.insert(all2.end(), b.begin(), b.end());
            }
            return std::make_pair(all1, all2);
        };
        const auto small = readAll(1000), large = readAll(7919);
        ASSERT_GT(large.first.size(), 0u);
        EXPECT_GE(small.first.size(), std::size_t(rate * 3 - 1000 - 20));
        EXPECT_TRUE(std::equal(large.first.begin(), large.first.end(), small.first.begin()));
        EXPECT_TRUE(std::equal(large.second.begin(), large.second.end(), small.second.begin()));
        std::filesystem::remove(path);
    }
}

TEST(WavSource, RatesOutsideTheRangeAreRefused) {
    for (int rate : {1, 999, 768001}) {
        SCOPED_TRACE(rate);
        auto path = writeWav("rate", rate, 2, std::vector<float>(200, 0.1f));
        WavSource source;
        std::string error;
        EXPECT_FALSE(source.open(path, 8000.0, error));
        EXPECT_NE(error.find("sample rate"), std::string::npos) << error;
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace lc
