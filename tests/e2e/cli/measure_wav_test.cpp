// measure on recordings: a noise pair with a known lag is found again, at the
// set-up's rate and after resampling from another rate.
#include <gtest/gtest.h>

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

TEST(WavMeasureRun, RunEndsWithThePassesTheRecordingHolds) {
    struct Case {
        int blocks, asked, done;
    };
    // One block sets the gains; every further full block is a pass, also
    // when the run is continued for more passes.
    const Case cases[] = {{2, 16, 1}, {7, 16, 6}, {24, 40, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        CliSandbox box;
        const auto wav = box.path("short.wav");
        ASSERT_TRUE(writeNoisePair(wav, {8000, c.blocks * kBlock + 100, 50, 3}));
        nlohmann::json j = box.runJson({"measure", "--source", "wav:" + wav.string(), "--sections", "150:1260",
                                        "--passes", std::to_string(c.asked), "--dir", box.programDir().string()});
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
        {"only the gain block", 2, kBlock + 10, "no full block"},
        {"mono", 1, 30 * kBlock, "two are needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliSandbox box;
        const auto wav = box.path("rec.wav");
        ASSERT_TRUE(c.channels == 2 ? writeNoisePair(wav, {8000, c.frames, 10, 1}) : writeMonoNoise(wav, 8000, c.frames));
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
