// SPDX-License-Identifier: GPL-3.0-or-later
// measure on recordings: a noise pair with a known lag is found again, at the
// set-up's rate and after resampling from another rate.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <fstream>
#include <vector>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/expected_result.h"
#include "tests/e2e/cli/wav_fixture.h"

namespace lc::clirun {
namespace {

// 150 m at 1260 m/s: the set-up samples at 8 kHz with 4096 points, so a
// block is 2048 samples and zero delay is at index 1024.
const std::vector<PipeSection> kStretch{{150, 1260}};
constexpr double kRate = 8000;
constexpr int kPoints = 4096, kBlock = 2048;

struct WavCase {
    const char* name;
    int fileRate;
    int fileLag;  // in samples of the file
    int lag;      // in samples at 8 kHz
};

const WavCase kWavCases[] = {
    {"LeakNearChannel1", 8000, 100, 100},
    {"LeakNearChannel2", 8000, -300, -300},
    {"SameSignalsMeetInTheMiddle", 8000, 0, 0},
    // 441 samples at 44.1 kHz are exactly 80 samples at 8 kHz.
    {"ResampledFrom44100", 44100, 441, 80},
    {"ResampledFrom16000", 16000, -120, -60},
};

class WavMeasure : public testing::TestWithParam<WavCase> {
protected:
    CliSandbox box;
};

TEST_P(WavMeasure, FindsTheLagOfTheRecording) {
    const WavCase& c = GetParam();
    const auto wav = box.path("pair.wav");
    // 24 blocks' worth: the gain setting and 16 passes fit easily.
    const int frames = int(24.0 * kBlock * c.fileRate / kRate);
    ASSERT_TRUE(writeNoisePair(wav, {c.fileRate, frames, c.fileLag, 17}));
    nlohmann::json j = box.runJson({"measure", "--source", "wav:" + wav.string(), "--sections",
                                    sectionsArgument(kStretch), "--dir", box.programDir().string()});
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j["sampling_hz"].get<double>(), kRate);
    EXPECT_EQ(j["fft_points"].get<int>(), kPoints);
    EXPECT_EQ(j["passes"].get<int>(), 16);
    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(kPoints, c.lag));
    const double delay = -c.lag / kRate;
    EXPECT_NEAR(j["delay_s"].get<double>(), delay, 1e-7);
    EXPECT_NEAR(j["distance_ch1_m"].get<double>(), distanceFromChannel1(kStretch, delay), 1e-3);
    EXPECT_NEAR(j["distance_ch2_m"].get<double>(), 150 - distanceFromChannel1(kStretch, delay), 1e-3);
    // The recording is only read.
    EXPECT_TRUE(std::filesystem::exists(wav));
}

INSTANTIATE_TEST_SUITE_P(Recordings, WavMeasure, testing::ValuesIn(kWavCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A recording measured is dated by the recording (its file's time ends it),
// not by the evaluation, so measuring one file twice gives one measurement.
TEST(WavMeasureRun, TheMeasurementCarriesTheRecordingsTime) {
    CliSandbox box;
    const std::filesystem::path wav = box.path("site.wav");
    ASSERT_TRUE(writeNoisePair(wav, {8000, 24 * kBlock, 50, 3}));  // 6.1 s
    std::tm recorded{};
    recorded.tm_year = 2026 - 1900;
    recorded.tm_mon = 5;
    recorded.tm_mday = 1;
    recorded.tm_hour = 10;
    recorded.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&recorded), 0}, {std::mktime(&recorded), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, wav.c_str(), times, 0), 0);
    for (const char* name : {"a.cor", "b.cor"}) {
        const CliResult r = box.run({"measure", "--source", "wav:" + wav.string(), "--sections", "150:1260", "--dir",
                                     box.programDir().string(), "--out", box.path(name).string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const CliResult info = box.run({"info", box.path("a.cor").string()});
    EXPECT_EQ(info.out.rfind("Measured 2026-06-01 09:59:54 - 10:00:00\n", 0), 0u) << info.out;
    EXPECT_EQ(readFile(box.path("a.cor")), readFile(box.path("b.cor")));
}

TEST(WavMeasureRun, RunEndsWithThePassesTheRecordingHolds) {
    struct Case {
        int blocks;
        const char* asked;
        int done;
    };
    // A file has no amplifier: no block goes to the gains, every full block
    // is a pass, also when the run is continued for more passes; "all"
    // continues to the last full block.
    const Case cases[] = {{2, "16", 2},    {7, "16", 7},    {16, "16", 16}, {24, "40", 24},
                          {16, "all", 16}, {40, "all", 40}, {40, "20", 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.blocks) + " blocks, --passes " + c.asked);
        CliSandbox box;
        const auto wav = box.path("short.wav");
        ASSERT_TRUE(writeNoisePair(wav, {8000, c.blocks * kBlock + 100, 50, 3}));
        nlohmann::json j = box.runJson({"measure", "--source", "wav:" + wav.string(), "--sections", "150:1260",
                                        "--passes", c.asked, "--dir", box.programDir().string()});
        ASSERT_FALSE(j.empty());
        EXPECT_EQ(j["passes"].get<int>(), c.done);
        EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(kPoints, 50));
    }
}

TEST(WavMeasureRun, RecordingsWithoutAPassAreRefused) {
    struct Case {
        const char* name;
        int channels;
        int frames;
        const char* reason;
    };
    const Case cases[] = {
        {"shorter than a block", 2, kBlock - 1, "no full block"},
        {"no frames", 2, 0, "holds no samples"},
        {"mono", 1, 30 * kBlock, "two are needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliSandbox box;
        const auto wav = box.path("rec.wav");
        ASSERT_TRUE(c.channels == 2 ? writeNoisePair(wav, {8000, c.frames, 10, 1})
                                    : writeMonoNoise(wav, 8000, c.frames));
        const auto before = box.files();
        CliResult r = box.run({"measure", "--source", "wav:" + wav.string(), "--sections", "150:1260", "--out",
                               box.path("m.cor").string(), "--dir", box.programDir().string()});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("rec.wav"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(std::filesystem::exists(box.path("m.cor")));
    }
}

}  // namespace
}  // namespace lc::clirun

namespace lc::clirun {
namespace {

// Sets the sample rate (and byte rate) a 16-bit stereo WAV header claims.
void claimRate(const std::filesystem::path& wav, uint32_t rate) {
    std::fstream f(wav, std::ios::in | std::ios::out | std::ios::binary);
    const uint32_t fields[2] = {rate, uint32_t(uint64_t(rate) * 4u)};
    f.seekp(24);
    f.write(reinterpret_cast<const char*>(fields), sizeof fields);
}

TEST(WavMeasureRun, RatesOutsideTheReadRangeAreRefused) {
    // 1 Hz would make a block of a few seconds at the set-up's rate out of
    // every sample; 4 GHz is no recording at all.
    for (uint32_t rate : {1u, 999u, 769000u, 4000000000u}) {
        SCOPED_TRACE(rate);
        CliSandbox box;
        const auto wav = box.path("rec.wav");
        ASSERT_TRUE(writeNoisePair(wav, {8000, 20000, 10, 1}));
        claimRate(wav, rate);
        CliResult r = box.run({"measure", "--source", "wav:" + wav.string(), "--sections", "150:1260", "--dir",
                               box.programDir().string()});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("rec.wav"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(WavMeasureRun, AFifoInPlaceOfTheRecordingIsRefusedAtOnce) {
    CliSandbox box;
    const auto fifo = box.path("rec.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CliResult r = box.run(
        {"measure", "--source", "wav:" + fifo.string(), "--sections", "150:1260", "--dir", box.programDir().string()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

TEST(WavMeasureRun, ALongRecordingIsReadInBoundedMemory) {
    // 100 MB of 16-bit stereo, written in pieces, claimed at 16 kHz so that
    // it is resampled on the way; every block of it becomes a pass.
    CliSandbox box;
    const auto wav = box.path("long.wav");
    constexpr int kFrames = 25'000'000, kPiece = 1 << 20;
    SF_INFO info{};
    info.samplerate = 16000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(wav.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<short> piece(2 * kPiece);
    unsigned x = 12345;
    short previous[100] = {};
    for (int written = 0; written < kFrames; written += kPiece) {
        for (int i = 0; i < kPiece; ++i) {
            x = x * 1664525u + 1013904223u;
            const short s = short(int(x >> 16) / 4 - 8192);
            piece[2 * i] = s;
            piece[2 * i + 1] = previous[i % 100];  // 100 samples behind at 16 kHz, 50 at 8 kHz
            previous[i % 100] = s;
        }
        ASSERT_EQ(sf_writef_short(file, piece.data(), std::min(kPiece, kFrames - written)),
                  std::min(kPiece, kFrames - written));
    }
    sf_close(file);
    ASSERT_GE(std::filesystem::file_size(wav), 100'000'000u);

    // What the program holds before it reads a sample (its libraries, the
    // sanitizers' shadow) is the baseline; reading must not grow far beyond
    // it, however long the recording.
    CliSandbox shortBox;
    const auto shortWav = shortBox.path("short.wav");
    ASSERT_TRUE(writeNoisePair(shortWav, {16000, 20000, 10, 1}));
    ASSERT_EQ(shortBox
                  .run({"measure", "--source", "wav:" + shortWav.string(), "--sections", "150:1260", "--json", "--dir",
                        shortBox.programDir().string()})
                  .exitCode,
              0);
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    const long baselineKb = usage.ru_maxrss;

    CliResult r = box.run({"measure", "--source", "wav:" + wav.string(), "--sections", "150:1260", "--passes", "all",
                           "--json", "--dir", box.programDir().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_GT(j["passes"].get<int>(), 6000);
    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(kPoints, 50));
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // The recording is 100 MB: held in memory it would add at least that.
    EXPECT_LT(usage.ru_maxrss - baselineKb, 40L * 1024) << "kB resident beyond the baseline of " << baselineKb;
}

}  // namespace
}  // namespace lc::clirun

namespace lc::clirun {
namespace {

TEST(WavMeasureRun, ASilentRecordingHasAFlatCorrelationNotAPeak) {
    CliSandbox box;
    const auto wav = box.path("silent.wav");
    ASSERT_TRUE(writePcm16(wav, 8000, 2, std::vector<short>(2 * 17 * kBlock, 0)));
    const std::vector<std::string> args{"measure",  "--source", "wav:" + wav.string(),    "--sections",
                                        "150:1260", "--dir",    box.programDir().string()};
    nlohmann::json j = box.runJson(args);
    ASSERT_FALSE(j.empty());
    EXPECT_TRUE(j["correlation_flat"].get<bool>());
    EXPECT_TRUE(j["peak_ambiguous"].get<bool>());
    EXPECT_TRUE(j["delay_fine_s"].is_null());
    EXPECT_TRUE(j["distance_uncertainty_m"].is_null());
    CliResult text = box.run(args);
    EXPECT_NE(text.out.find("flat"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace lc::clirun
