// SPDX-License-Identifier: GPL-3.0-or-later
// Results a crew can judge: a peak the stretch cannot hold is marked and the
// stretch's own peaks are listed, two independent channels give no coherent
// signal, tones both channels hear are left out of the band, and loud
// blocks of a recording are dropped by its own levels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/expected_result.h"
#include "tests/e2e/cli/wav_fixture.h"

namespace lc::clirun {
namespace {

// 150 m at 1260 m/s: 8 kHz, 4096 points, blocks of 2048 samples, zero delay
// at index 1024; the stretch allows 952 samples either way.
const std::vector<PipeSection> kStretch{{150, 1260}};
constexpr int kPoints = 4096, kBlock = 2048;
constexpr double kRate = 8000;

nlohmann::json measure(const CliSandbox& box, const Scene& scene, std::vector<std::string> extra = {}) {
    const auto wav = box.path("scene.wav");
    if (!writeScene(wav, scene)) return {};
    std::vector<std::string> args{"measure",
                                  "--source",
                                  "wav:" + wav.string(),
                                  "--sections",
                                  sectionsArgument(kStretch),
                                  "--dir",
                                  box.programDir().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return box.runJson(args);
}

TEST(Plausibility, APeakOutsideTheStretchIsMarkedAndTheStretchsOwnPeaksListed) {
    CliSandbox box;
    Scene scene;
    scene.frames = 17 * kBlock;
    // The leak 200 samples towards channel 1, and a louder source whose lag
    // of 1000 samples no point of the pipe can give.
    scene.sources = {{200, 1.0}, {1000, 2.5}};
    const nlohmann::json j = measure(box, scene);
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(kPoints, 1000));  // the system's own peak stays
    EXPECT_TRUE(j["outside_stretch"].get<bool>());
    EXPECT_FALSE(j["no_coherent_signal"].get<bool>());
    const auto& peaks = j["peaks"];
    ASSERT_TRUE(peaks.is_array());
    ASSERT_GE(peaks.size(), 1u);
    ASSERT_LE(peaks.size(), 3u);
    EXPECT_EQ(peaks[0]["peak_index"].get<int>(), peakIndex(kPoints, 200));
    EXPECT_DOUBLE_EQ(peaks[0]["relative_height"].get<double>(), 1.0);
    const double transit = transitTime(kStretch);
    double previous = 1.0;
    for (const auto& peak : peaks) {
        const double delay = peak["delay_s"].get<double>();
        EXPECT_LE(std::fabs(delay), transit + 1 / kRate);
        EXPECT_NEAR(peak["distance_ch1_m"].get<double>(), distanceFromChannel1(kStretch, delay), 0.01);
        EXPECT_NEAR(peak["distance_ch1_m"].get<double>() + peak["distance_ch2_m"].get<double>(), 150.0, 0.01);
        EXPECT_LE(peak["relative_height"].get<double>(), previous);
        previous = peak["relative_height"].get<double>();
    }
    EXPECT_NEAR(peaks[0]["delay_s"].get<double>(), -200 / kRate, 0.5 / kRate);

    // The leak alone: inside the stretch, and it heads its own list.
    scene.sources = {{200, 1.0}};
    const nlohmann::json leak = measure(box, scene);
    EXPECT_FALSE(leak["outside_stretch"].get<bool>());
    EXPECT_EQ(leak["peaks"][0]["peak_index"].get<int>(), leak["peak_index"].get<int>());
    EXPECT_FALSE(leak["polarity_inverted"].get<bool>());
    EXPECT_EQ(leak["source_beyond_sensor"].get<int>(), 0);
}

TEST(Plausibility, AnInvertedPairIsLocatedOnItsMinimumAndSaysSo) {
    CliSandbox box;
    Scene scene;
    scene.frames = 17 * kBlock;
    // Channel 2 hears the leak inverted (an accelerometer against a
    // hydrophone), and a weaker upright source lies beyond the stretch.
    scene.sources = {{-250, 1.0, 1, -1.0}, {1200, 0.6}};
    for (const char* curve : {"corr", "top"}) {
        SCOPED_TRACE(curve);
        const nlohmann::json j = measure(box, scene, {"--curve", curve});
        ASSERT_FALSE(j.empty());
        EXPECT_TRUE(j["polarity_inverted"].get<bool>());
        EXPECT_NEAR(j["delay_fine_s"].get<double>(), 250 / kRate, 0.1 / kRate);
        EXPECT_NEAR(j["distance_ch1_fine_m"].get<double>(), distanceFromChannel1(kStretch, 250 / kRate), 0.1);
        EXPECT_FALSE(j["no_coherent_signal"].get<bool>());
        EXPECT_FALSE(j["peak_ambiguous"].get<bool>());
        EXPECT_EQ(j["source_beyond_sensor"].get<int>(), 0);
        EXPECT_EQ(j["peaks"][0]["peak_index"].get<int>(), peakIndex(kPoints, -250));
        // The ± comes from the band, not from the fallback of a curve
        // without curvature.
        EXPECT_GT(j["distance_uncertainty_m"].get<double>(), 0.0);
        EXPECT_LT(j["distance_uncertainty_m"].get<double>(), 0.05);
    }
    const auto wav = box.path("scene.wav");
    CliResult text = box.run({"measure", "--source", "wav:" + wav.string(), "--sections", sectionsArgument(kStretch),
                              "--dir", box.programDir().string()});
    EXPECT_NE(text.out.find("Inverted polarity"), std::string::npos) << text.out;
}

TEST(Plausibility, SensorsOfDifferentKindsBendThePhaseAndTheUncertaintySaysSo) {
    CliSandbox box;
    Scene scene;
    scene.frames = 33 * kBlock;
    // Channel 2 a velocity sensor: it hears the first difference of the
    // leak's noise, 90 degrees ahead and half a sample late.
    CommonSource leak{300, 1.0, 4};
    leak.differentiated = true;
    scene.sources = {leak};
    const nlohmann::json j = measure(box, scene, {"--passes", "32"});
    ASSERT_FALSE(j.empty());
    EXPECT_TRUE(j["phase_nonlinear"].get<bool>());
    const double truth = distanceFromChannel1(kStretch, -300.5 / kRate);
    const double error = std::fabs(j["distance_ch1_fine_m"].get<double>() - truth);
    EXPECT_LE(error, 2.0 * j["distance_uncertainty_m"].get<double>()) << error;
    const auto wav = box.path("scene.wav");
    CliResult text = box.run({"measure", "--source", "wav:" + wav.string(), "--sections", sectionsArgument(kStretch),
                              "--passes", "32", "--dir", box.programDir().string()});
    EXPECT_NE(text.out.find("Phase not linear"), std::string::npos) << text.out;

    // Two sensors of one kind: a pure delay.
    scene.sources = {{300, 1.0, 4}};
    const nlohmann::json same = measure(box, scene, {"--passes", "32"});
    EXPECT_FALSE(same["phase_nonlinear"].get<bool>());
    EXPECT_NEAR(same["delay_fine_s"].get<double>(), -300 / kRate, 0.1 / kRate);
}

TEST(Plausibility, ASourceBeyondASensorIsNamedAndTheLeakInsideOffered) {
    CliSandbox box;
    Scene scene;
    scene.frames = 17 * kBlock;
    // The stretch allows 952.4 samples: a pump anywhere beyond channel 1
    // arrives there 952 samples before it reaches channel 2.
    struct Case {
        const char* name;
        std::vector<CommonSource> sources;
        int sensor;
        double leakLag;  // NaN: no leak
    };
    const Case cases[] = {
        {"a pump beyond channel 1 and a weaker leak", {{952, 2.0}, {-300, 1.0}}, 1, -300},
        {"a pump beyond channel 2 and a weaker leak", {{-952, 2.0}, {400, 1.0}}, 2, 400},
        {"a pump beyond channel 2 alone", {{-952, 1.0}}, 2, std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.sources = c.sources;
        const nlohmann::json j = measure(box, scene);
        ASSERT_FALSE(j.empty());
        EXPECT_EQ(j["source_beyond_sensor"].get<int>(), c.sensor);
        EXPECT_FALSE(j["outside_stretch"].get<bool>());
        if (!std::isnan(c.leakLag)) {
            EXPECT_NEAR(j["delay_fine_s"].get<double>(), -c.leakLag / kRate, 0.1 / kRate);
        }
    }
    const auto wav = box.path("scene.wav");
    CliResult text = box.run({"measure", "--source", "wav:" + wav.string(), "--sections", sectionsArgument(kStretch),
                              "--dir", box.programDir().string()});
    EXPECT_NE(text.out.find("beyond channel 2"), std::string::npos) << text.out;
}

TEST(Plausibility, TwoIndependentChannelsHaveNoCoherentSignal) {
    CliSandbox box;
    Scene scene;
    scene.frames = 33 * kBlock;
    for (const char* passes : {"16", "32"}) {
        SCOPED_TRACE(passes);
        const nlohmann::json j = measure(box, scene, {"--passes", passes});
        ASSERT_FALSE(j.empty());
        EXPECT_TRUE(j["no_coherent_signal"].get<bool>());
        EXPECT_TRUE(j["peak_ambiguous"].get<bool>());  // no position is claimed as trusted
        EXPECT_FALSE(j["correlation_flat"].get<bool>());
        EXPECT_NEAR(j["band_coherence"]["mean"].get<double>(), j["band_coherence"]["noise"].get<double>(),
                    0.2 * j["band_coherence"]["noise"].get<double>());
    }
    const auto wav = box.path("scene.wav");
    CliResult text = box.run({"measure", "--source", "wav:" + wav.string(), "--sections", sectionsArgument(kStretch),
                              "--dir", box.programDir().string()});
    EXPECT_NE(text.out.find("No coherent signal"), std::string::npos) << text.out;

    // A leak well below the sensor noise is still a coherent signal.
    scene.sources = {{-300, 0.5}};
    const nlohmann::json leak = measure(box, scene);
    EXPECT_FALSE(leak["no_coherent_signal"].get<bool>());
    EXPECT_EQ(leak["peak_index"].get<int>(), peakIndex(kPoints, -300));
}

TEST(Plausibility, AHumBothChannelsHearNoLongerWins) {
    CliSandbox box;
    Scene scene;
    scene.frames = 17 * kBlock;
    scene.sources = {{300, 1.0}};
    // Mains hum with two harmonics and a pump's tone, in phase on both
    // channels: their peak lies at zero delay.
    scene.tones = {{50, 4.0}, {100, 3.0}, {150, 3.0}, {1500, 4.0}};
    const nlohmann::json j = measure(box, scene);
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(kPoints, 300));
    const auto& lines = j["excluded_lines_hz"];
    ASSERT_TRUE(lines.is_array());
    for (double hz : {50.0, 100.0, 150.0, 1500.0}) {
        bool found = false;
        for (const auto& line : lines) found |= line[0].get<double>() <= hz && line[1].get<double>() >= hz;
        EXPECT_TRUE(found) << hz << " Hz: " << lines.dump();
    }
    // The lines are narrow (the harmonics may join): the leak's band stays.
    double excluded = 0;
    for (const auto& line : lines) excluded += line[1].get<double>() - line[0].get<double>();
    EXPECT_LT(excluded, 400.0) << lines.dump();

    // Without tones nothing is left out.
    scene.tones.clear();
    EXPECT_TRUE(measure(box, scene)["excluded_lines_hz"].empty());
}

TEST(Plausibility, SuppressionOnARecordingDropsItsLoudBlocks) {
    CliSandbox box;
    Scene scene;
    scene.frames = 19 * kBlock;
    scene.sources = {{150, 1.5}};
    // A lorry passes channel 2 three times, each a whole block long.
    for (int block : {3, 7, 11}) scene.bursts.push_back({block * kBlock, kBlock, 40.0});
    for (const char* mode : {"auto", "manual"}) {
        SCOPED_TRACE(mode);
        const nlohmann::json j = measure(box, scene, {"--suppression", mode});
        ASSERT_FALSE(j.empty());
        EXPECT_EQ(j["passes"].get<int>(), 16);
        EXPECT_EQ(j["suppression"]["blocks_dropped"].get<int>(), 3);
        EXPECT_EQ(j["suppression"]["blocks_read"].get<int>(), 19);
        EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(kPoints, 150));
    }
    const nlohmann::json off = measure(box, scene);
    EXPECT_FALSE(off.contains("suppression"));

    // The report says so, and shows the ± with digits that are not all zero.
    const auto wav = box.path("scene.wav");
    CliResult text = box.run({"measure", "--source", "wav:" + wav.string(), "--sections", sectionsArgument(kStretch),
                              "--suppression", "auto", "--dir", box.programDir().string()});
    EXPECT_NE(text.out.find("3 of 19 blocks dropped"), std::string::npos) << text.out;
    const auto at = text.out.find("+- ");
    ASSERT_NE(at, std::string::npos) << text.out;
    const std::string shown = text.out.substr(at + 3, text.out.find(' ', at + 3) - at - 3);
    EXPECT_GT(std::stod(shown), 0.0) << text.out;
}

// A leak whose noise fills only the low part of the spectrum, as in a
// plastic main: --band coherent narrows the band to it and keeps the leak.
// Two independent channels leave the band as it was, with a warning; the
// system's automatic filter chooses the band itself, so the two exclude
// each other.
TEST(Plausibility, TheCoherentBandNarrowsToWhatBothChannelsHear) {
    CliSandbox box;
    Scene scene;
    scene.frames = 17 * kBlock;
    scene.sources = {{250, 1.0, 16}};  // below 500 Hz
    const nlohmann::json j = measure(box, scene, {"--band", "coherent"});
    ASSERT_FALSE(j.empty());
    ASSERT_TRUE(j["coherent_band"]["found"].get<bool>()) << j.dump();
    EXPECT_LT(j["band_hz"][1].get<double>(), 1000.0) << j["band_hz"].dump();
    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(kPoints, 250));
    EXPECT_FALSE(j["peak_ambiguous"].get<bool>());

    scene.sources.clear();
    ASSERT_TRUE(writeScene(box.path("noise.wav"), scene));
    const std::vector<std::string> noise{"measure",
                                         "--source",
                                         "wav:" + box.path("noise.wav").string(),
                                         "--sections",
                                         sectionsArgument(kStretch),
                                         "--dir",
                                         box.programDir().string(),
                                         "--band",
                                         "coherent"};
    std::vector<std::string> args = noise;
    args.push_back("--json");
    const CliResult kept = box.run(args);
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    const nlohmann::json k = nlohmann::json::parse(kept.out);
    EXPECT_FALSE(k["coherent_band"]["found"].get<bool>());
    EXPECT_EQ(k["band_hz"], nlohmann::json::array({0.0, kRate / 2}));
    EXPECT_NE(kept.err.find("no stretch of the band stands out"), std::string::npos) << kept.err;

    args = noise;
    args.push_back("--auto-filter");
    const CliResult both = box.run(args);
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.err.find("--band coherent and --auto-filter"), std::string::npos) << both.err;
}

}  // namespace
}  // namespace lc::clirun
