// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's one entry: sample arrays of every type and layout give the
// result of the same recording read from its file, bad arrays are refused
// with their reason, and a stored measurement is evaluated again.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/result_json.h"
#include "tests/support/temp_dir.h"

namespace lc::engine {
namespace {

// Leak noise that reaches channel 1 `lead` samples before channel 2, with
// each channel's own noise: 16-bit samples, interleaved as a file keeps them.
std::vector<int16_t> leakFrames(std::size_t frames, std::size_t lead) {
    // The fixed seed gives the same samples on each call with the same arguments, so a result can
    // be compared from run to run.
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 3000.0f);
    // Channel 1 reads up to index frames - 1 + lead, so the common noise needs `lead` values more
    // than there are frames.
    std::vector<float> leak(frames + lead);
    for (float& v : leak) v = noise(random);
    std::vector<int16_t> interleaved(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // One noise value k lands in frame k - lead of channel 1 and in frame k of channel 2. With
        // a lead of 80, leak[100] is frame 20 of channel 1 and frame 100 of channel 2. The sum has
        // a deviation of about 3354 (3000 and 1500 added as squares), so the cast to 16 bits,
        // which does not clamp, has nearly ten deviations of room.
        interleaved[2 * i] = int16_t(std::lround(leak[i + lead] + 0.5f * noise(random)));
        interleaved[2 * i + 1] = int16_t(std::lround(leak[i] + 0.5f * noise(random)));
    }
    return interleaved;
}

void writeWav(const std::string& path, const std::vector<int16_t>& interleaved, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed ASSERT returns from this helper only, which is why the helper must be void; the
    // calling test goes on.
    ASSERT_NE(f, nullptr);
    // sf_writef_short counts frames, not single values, hence half the length of the interleaved
    // array.
    sf_writef_short(f, interleaved.data(), sf_count_t(interleaved.size() / 2));
    sf_close(f);
}

// The view only points into the vector, which must stay alive and unresized while the view is
// used. The step between samples is sizeof(T) bytes; `type` is passed separately and has to match
// T, since nothing here ties the two together.
template <typename T>
ChannelView viewOf(const std::vector<T>& v, SampleType type) {
    return ChannelView{v.data(), v.size(), sizeof(T), type};
}

// The program folder lies inside the caller's temporary folder, so the settings are usable only as
// long as that TempDir lives.
Settings pipeSettings(const test::TempDir& dir) {
    Settings s;
    s.evaluation.sections = {{150.0f, 1260.0f}};
    s.run.allPasses = true;
    s.programFolder = (dir / "program").string();
    return s;
}

// The function returns a value, so it cannot use ASSERT: a failed outcome is recorded with its
// error text and gives an empty string instead of reading a missing result.
std::string jsonOf(const Outcome& o) {
    EXPECT_TRUE(o.result) << o.error;
    return o.result ? resultJson(*o.result).dump() : std::string();
}

TEST(EngineSamples, EveryTypeAndLayoutGivesTheResultOfTheSameRecording) {
    // At the set-up's rate, and at twice it (the half-band path).
    for (const int rate : {8000, 16000}) {
        SCOPED_TRACE(rate);
        test::TempDir dir;
        const std::size_t frames = std::size_t(rate) * 6;
        // A lead of rate / 100 samples is 10 ms at both rates: 80 samples at 8000 Hz and 160 at
        // 16000 Hz.
        const std::vector<int16_t> interleaved = leakFrames(frames, std::size_t(rate / 100));
        writeWav((dir / "pair.wav").string(), interleaved, rate);
        const Settings settings = pipeSettings(dir);
        const std::string fromFile = jsonOf(evaluateWav((dir / "pair.wav").string(), settings));
        // Stops here if the reference is empty or has no passes; otherwise two failed evaluations
        // would compare as equal empty strings below.
        ASSERT_NE(fromFile.find("\"passes\":"), std::string::npos);

        std::vector<int16_t> y16(frames), g16(frames);
        std::vector<int32_t> y32(frames), g32(frames);
        std::vector<float> yf(frames), gf(frames);
        std::vector<double> yd(frames), gd(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            y16[i] = interleaved[2 * i];
            g16[i] = interleaved[2 * i + 1];
            // Full scale maps to full scale: -32768 * 65536 is exactly the smallest int32_t, so
            // nothing overflows. A sample of 16384 becomes 2^30 here and 0.5 in the floating-point
            // arrays.
            y32[i] = int32_t(y16[i]) * 65536;
            g32[i] = int32_t(g16[i]) * 65536;
            // Dividing a 16-bit value by a power of two is exact in float, so no type loses a bit
            // and the results can be compared as text without a tolerance.
            yf[i] = float(y16[i]) / 32768.0f;
            gf[i] = float(g16[i]) / 32768.0f;
            yd[i] = double(yf[i]);
            gd[i] = double(gf[i]);
        }
        const double r = rate;
        // The interleaved case gives both channels the same array, starting one value apart, with
        // a step of 4 bytes (two int16_t) and the frame count of a single channel. The mixed case
        // shows that the two channels need not share a type.
        const struct {
            const char* name;
            SamplePair pair;
        } cases[] = {
            {"int16", {viewOf(y16, SampleType::Int16), viewOf(g16, SampleType::Int16), r}},
            {"int16 interleaved",
             {{interleaved.data(), frames, 4, SampleType::Int16},
              {interleaved.data() + 1, frames, 4, SampleType::Int16},
              r}},
            {"int32", {viewOf(y32, SampleType::Int32), viewOf(g32, SampleType::Int32), r}},
            {"float32", {viewOf(yf, SampleType::Float32), viewOf(gf, SampleType::Float32), r}},
            {"float64", {viewOf(yd, SampleType::Float64), viewOf(gd, SampleType::Float64), r}},
            {"mixed", {viewOf(y16, SampleType::Int16), viewOf(gd, SampleType::Float64), r}},
        };
        for (const auto& c : cases) EXPECT_EQ(jsonOf(evaluateSamples(c.pair, settings)), fromFile) << c.name;
    }
}

TEST(EngineSamples, BadArraysAreRefusedWithTheirReason) {
    test::TempDir dir;
    const Settings settings = pipeSettings(dir);
    std::vector<float> good(40000, 0.01f), shorter(39999, 0.01f), withNan(40000, 0.01f);
    // Only channel 2 gets the NaN, and at a known index, because the expected message names both
    // the channel and the sample.
    withNan[1234] = std::numeric_limits<float>::quiet_NaN();
    // Each case breaks one condition and keeps the rest valid. The empty case passes a real
    // pointer with a count of 0, so it is the count that is refused and not a null pointer.
    const struct {
        const char* name;
        SamplePair pair;
        const char* reason;
    } cases[] = {
        {"lengths",
         {viewOf(good, SampleType::Float32), viewOf(shorter, SampleType::Float32), 8000},
         "differ in length"},
        {"empty",
         {{good.data(), 0, 4, SampleType::Float32}, {good.data(), 0, 4, SampleType::Float32}, 8000},
         "no samples"},
        {"rate 0", {viewOf(good, SampleType::Float32), viewOf(good, SampleType::Float32), 0}, "sample rate of 0 Hz"},
        {"NaN",
         {viewOf(good, SampleType::Float32), viewOf(withNan, SampleType::Float32), 8000},
         "channel 2 holds a sample that is not a finite number (sample 1234)"},
    };
    for (const auto& c : cases) {
        const Outcome o = evaluateSamples(c.pair, settings);
        EXPECT_FALSE(o.result) << c.name;
        EXPECT_EQ(o.failure, Failure::Usage) << c.name;
        // Only a part of the message is compared, so the wording around the reason may change.
        EXPECT_NE(o.error.find(c.reason), std::string::npos) << c.name << ": " << o.error;
    }
}

TEST(EngineStored, AMeasurementWrittenByARunIsEvaluatedAgainFromItsFile) {
    test::TempDir dir;
    writeWav((dir / "pair.wav").string(), leakFrames(48000, 80), 8000);
    Settings settings = pipeSettings(dir);
    settings.outFile = (dir / "site.cor").string();
    const Outcome run = evaluateWav((dir / "pair.wav").string(), settings);
    ASSERT_TRUE(run.result) << run.error;
    EXPECT_EQ(run.result->writtenFile, settings.outFile);

    // Without this the settings would still name site.cor as the output while the same file is
    // being read.
    settings.outFile.clear();
    const Outcome again = evaluateStored((dir / "site.cor").string(), settings);
    ASSERT_TRUE(again.result) << again.error;
    // Index, delay and passes must match exactly, without a tolerance: the file has to hold all
    // that the evaluation needs.
    EXPECT_EQ(again.result->shown.peakIndex, run.result->shown.peakIndex);
    EXPECT_EQ(again.result->shown.delay_s, run.result->shown.delay_s);
    EXPECT_EQ(again.result->passes, run.result->passes);

    // Another pipe moves the leak; a band beyond half the rate is refused.
    settings.evaluation.sections = {{200.0f, 1000.0f}};
    const Outcome longer = evaluateStored((dir / "site.cor").string(), settings);
    ASSERT_TRUE(longer.result);
    EXPECT_NE(longer.result->shown.distanceCh1_m, run.result->shown.distanceCh1_m);
    // At 8000 Hz half the rate is 4000 Hz, so the upper limit of 9000 is out of range.
    settings.evaluation.band = Band{100.0f, 9000.0f};
    EXPECT_EQ(evaluateStored((dir / "site.cor").string(), settings).failure, Failure::Usage);

    // The refused band is still in the settings, yet File is expected: the missing file has to be
    // reported ahead of the bad band.
    const Outcome missing = evaluateStored((dir / "missing.cor").string(), settings);
    EXPECT_EQ(missing.failure, Failure::File);
    EXPECT_NE(missing.error.find("missing.cor"), std::string::npos);
}

}  // namespace
}  // namespace lc::engine
