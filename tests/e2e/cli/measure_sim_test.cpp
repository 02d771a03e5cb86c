// SPDX-License-Identifier: GPL-3.0-or-later
// measure on the simulated acquisition: every block carries on channel 2 ten
// times the common noise of channel 1, a third of a block later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/expected_result.h"

namespace lc::clirun {
namespace {

struct SimCase {
    const char* name;
    unsigned seed;
    std::vector<PipeSection> sections;
    double samplingHz;  // what the set-up must choose for the stretch
    int fftPoints;
};

// 150 m at 1260 m/s needs 0.119 s, beyond the 0.102 s of 4096 points at
// 10 kHz; the multi-section stretches need longer transforms at 8 kHz, and
// 9 km at 150 m/s the longest one at 500 Hz.
const SimCase kSimCases[] = {
    {"OneSection", 7, {{150, 1260}}, 8000, 4096},
    {"OneSectionOtherSeed", 123456, {{150, 1260}}, 8000, 4096},
    {"TwoSections", 3, {{100, 1000}, {50, 500}}, 8000, 8192},
    {"ThreeSectionsLeakInSecond", 11, {{10, 1000}, {300, 1000}, {100, 500}}, 8000, 16384},
    // 60 s of transit: the longest transform at the first rate it covers.
    {"LongestStretch", 13, {{3000, 150}, {3000, 150}, {3000, 150}}, 500, 131072},
};

class SimulatedMeasure : public testing::TestWithParam<SimCase> {
protected:
    CliSandbox box;
    std::vector<std::string> args() const {
        const SimCase& c = GetParam();
        return {"measure",
                "--source",
                "sim:" + std::to_string(c.seed),
                "--sections",
                sectionsArgument(c.sections),
                "--dir",
                box.programDir().string()};
    }
    // The delay of the simulated block: a third of the block of N/2 samples.
    int lag() const { return GetParam().fftPoints / 2 / 3; }
    double delay() const { return -lag() / GetParam().samplingHz; }
};

TEST_P(SimulatedMeasure, JsonGivesTheKnownDelayAndDistance) {
    const SimCase& c = GetParam();
    nlohmann::json j = box.runJson(args());
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j["sampling_hz"].get<double>(), c.samplingHz);
    EXPECT_EQ(j["fft_points"].get<int>(), c.fftPoints);
    EXPECT_EQ(j["passes"].get<int>(), 16);
    EXPECT_EQ(j["kind"], "cross");
    EXPECT_EQ(j["curve"], "corr");
    EXPECT_EQ(j["window"], "rect");
    ASSERT_EQ(j["sections"].size(), c.sections.size());
    for (std::size_t s = 0; s < c.sections.size(); ++s) {
        EXPECT_EQ(j["sections"][s]["length_m"].get<double>(), c.sections[s].length_m);
        EXPECT_EQ(j["sections"][s]["velocity_mps"].get<double>(), c.sections[s].velocity_mps);
    }
    EXPECT_NEAR(j["transit_s"].get<double>(), transitTime(c.sections), 1e-6);
    EXPECT_EQ(j["band_bins"], nlohmann::json::array({0, c.fftPoints / 2}));
    EXPECT_EQ(j["band_hz"], nlohmann::json::array({0.0, c.samplingHz / 2}));

    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(c.fftPoints, lag()));
    // Single precision: a tenth of a microsecond, or 1e-7 of a long delay.
    EXPECT_NEAR(j["delay_s"].get<double>(), delay(), 1e-7 * std::max(1.0, std::fabs(delay())));
    const double d1 = distanceFromChannel1(c.sections, delay());
    EXPECT_NEAR(j["distance_ch1_m"].get<double>(), d1, 1e-3);
    EXPECT_NEAR(j["distance_ch2_m"].get<double>(), totalLength(c.sections) - d1, 1e-3);

    // Both curves are computed with the manual band: variant 0 (correlation)
    // is the shown one and the TOP function finds the same peak.
    ASSERT_EQ(j["variants"].size(), 4u);
    for (int v : {0, 2}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(j["variants"][v]["peak_index"], j["peak_index"]);
        EXPECT_EQ(j["variants"][v]["delay_s"], j["delay_s"]);
        EXPECT_EQ(j["variants"][v]["distance_ch1_m"], j["distance_ch1_m"]);
        EXPECT_EQ(j["variants"][v]["band_hz"], j["band_hz"]);
    }
    EXPECT_FALSE(j.contains("analysis"));
    EXPECT_FALSE(j.contains("file"));
}

TEST_P(SimulatedMeasure, TextReportsTheSameResult) {
    const SimCase& c = GetParam();
    CliResult r = box.run(args());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The numbers are read back, not compared as text: the report rounds the
    // program's single-precision values.
    double d1 = 0, d2 = 0, stretch = 0, delayMs = 0;
    int count = 0, peak = 0, zero = 0, passes = 0, points = 0;
    double rate = 0;
    const auto leakLine = r.out.find("Leak at ");
    const auto delayLine = r.out.find("Delay ");
    const auto passLine = r.out.find(" passes at ");
    ASSERT_NE(leakLine, std::string::npos) << r.out;
    ASSERT_NE(delayLine, std::string::npos) << r.out;
    ASSERT_NE(passLine, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + leakLine,
                          "Leak at %lf m from channel 1 (yellow), %lf m from channel 2 (green); stretch %lf m in %d",
                          &d1, &d2, &stretch, &count),
              4)
        << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + delayLine, "Delay %lf ms (peak at sample %d, zero delay at %d)", &delayMs,
                          &peak, &zero),
              3)
        << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + r.out.rfind("; ", passLine), "; %d passes at %lf Hz, %d points", &passes,
                          &rate, &points),
              3)
        << r.out;
    const double expected = distanceFromChannel1(c.sections, delay());
    EXPECT_NEAR(d1, expected, 0.006);
    EXPECT_NEAR(d2, totalLength(c.sections) - expected, 0.006);
    EXPECT_EQ(stretch, totalLength(c.sections));
    EXPECT_EQ(count, int(c.sections.size()));
    EXPECT_NEAR(delayMs, delay() * 1000, 0.0006 + 1e-7 * std::fabs(delay() * 1000));
    EXPECT_EQ(peak, peakIndex(c.fftPoints, lag()));
    EXPECT_EQ(zero, c.fftPoints / 4);
    EXPECT_EQ(passes, 16);
    EXPECT_EQ(rate, c.samplingHz);
    EXPECT_EQ(points, c.fftPoints);
    EXPECT_NE(r.out.find(count == 1 ? " 1 section\n" : " sections\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('{'), std::string::npos) << "no JSON without --json";
}

INSTANTIATE_TEST_SUITE_P(Stretches, SimulatedMeasure, testing::ValuesIn(kSimCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OptionCase {
    const char* name;
    std::vector<std::string> options;
    double samplingHz;
    int fftPoints;
    int lag;  // samples of channel 2 behind channel 1 at the peak
    const char* kind;
    const char* curve;
    const char* window;
    int lowBin, highBin;  // -1: the whole band
};

// On 150 m at 1260 m/s. An auto-correlation runs over twice the transit time
// (so twice the transform length) and peaks at zero delay.
const OptionCase kOptionCases[] = {
    {"ManualSampling", {"--sampling", "5000"}, 5000, 4096, 2048 / 3, "cross", "corr", "rect", -1, -1},
    {"AutoCorrelationYellow", {"--kind", "auto1"}, 8000, 8192, 0, "auto1", "corr", "rect", -1, -1},
    {"AutoCorrelationGreen", {"--kind", "auto2"}, 8000, 8192, 0, "auto2", "corr", "rect", -1, -1},
    // 100 Hz and 2000 Hz in bins of 8000/4096 Hz: 51.2 and 1024.
    {"TopHanningBand",
     {"--curve", "top", "--window", "hanning", "--band", "100-2000"},
     8000,
     4096,
     2048 / 3,
     "cross",
     "top",
     "hanning",
     51,
     1024},
    {"ExcludedBands",
     {"--band", "100-2000", "--exclude", "500-600", "--exclude", "700-800"},
     8000,
     4096,
     2048 / 3,
     "cross",
     "corr",
     "rect",
     51,
     1024},
};

class MeasureOptions : public testing::TestWithParam<OptionCase> {
protected:
    CliSandbox box;
};

TEST_P(MeasureOptions, RunFollowsTheOptions) {
    const OptionCase& c = GetParam();
    const std::vector<PipeSection> stretch{{150, 1260}};
    std::vector<std::string> args{
        "measure", "--source", "sim:21", "--sections", "150:1260", "--dir", box.programDir().string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    nlohmann::json j = box.runJson(args);
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j["sampling_hz"].get<double>(), c.samplingHz);
    EXPECT_EQ(j["fft_points"].get<int>(), c.fftPoints);
    EXPECT_EQ(j["kind"], c.kind);
    EXPECT_EQ(j["curve"], c.curve);
    EXPECT_EQ(j["window"], c.window);
    const int lo = c.lowBin < 0 ? 0 : c.lowBin, hi = c.highBin < 0 ? c.fftPoints / 2 : c.highBin;
    EXPECT_EQ(j["band_bins"], nlohmann::json::array({lo, hi}));
    const double binHz = c.samplingHz / c.fftPoints;
    EXPECT_NEAR(j["band_hz"][0].get<double>(), lo * binHz, 1e-3);
    EXPECT_NEAR(j["band_hz"][1].get<double>(), hi * binHz, 1e-3);

    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(c.fftPoints, c.lag));
    const double delay = -c.lag / c.samplingHz;
    EXPECT_NEAR(j["delay_s"].get<double>(), delay, 1e-7);
    const bool autoKind = std::string(c.kind) != "cross";
    EXPECT_NEAR(j["transit_s"].get<double>(), (autoKind ? 2 : 1) * transitTime(stretch), 1e-6);
    // Over twice the transit time, zero delay puts the "leak" at channel 2.
    const double d1 = autoKind ? 150 : distanceFromChannel1(stretch, delay);
    EXPECT_NEAR(j["distance_ch1_m"].get<double>(), d1, 1e-3);
    EXPECT_NEAR(j["distance_ch2_m"].get<double>(), 150 - d1, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Options, MeasureOptions, testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedMeasureRun, RunSettingsAreStoredWithTheMeasurement) {
    struct Case {
        std::vector<std::string> options;
        int combine, suppression;  // option bytes 10 and 9 of the stored record
    };
    const Case cases[] = {
        {{}, 0, 2},
        {{"--combine", "average", "--suppression", "auto"}, 1, 1},
        {{"--combine", "sum", "--suppression", "manual"}, 0, 0},
    };
    for (const Case& c : cases) {
        CliSandbox box;
        std::vector<std::string> args{"measure",
                                      "--source",
                                      "sim:4",
                                      "--sections",
                                      "150:1260",
                                      "--dir",
                                      box.programDir().string(),
                                      "--out",
                                      box.path("m.cor").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        CliResult r = box.run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        nlohmann::json info = box.runJson({"info", box.path("m.cor").string()});
        SCOPED_TRACE(info["options"].dump());
        EXPECT_EQ(info["options"][10].get<int>(), c.combine);
        EXPECT_EQ(info["options"][9].get<int>(), c.suppression);
        // Nothing disturbs the simulation, so every setting finds the lag.
        EXPECT_EQ(info["peak_index"].get<int>(), peakIndex(4096, 2048 / 3));
    }
}

TEST(SimulatedMeasureRun, SameSeedGivesTheSameBytes) {
    CliSandbox a, b;
    auto measure = [](const CliSandbox& box) {
        return box.run(
            {"measure", "--source", "sim:42", "--sections", "150:1260", "--dir", box.programDir().string(), "--json"});
    };
    CliResult first = measure(a), second = measure(b);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
}

TEST(SimulatedMeasureRun, PassesBeyondSixteenContinueByDoubling) {
    struct Case {
        int asked, done;
    };
    // A new run makes 16 passes; each Continue doubles the count until the
    // asked number is reached.
    for (const Case c : {Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{40, 64}}) {
        SCOPED_TRACE(c.asked);
        CliSandbox box;
        nlohmann::json j = box.runJson({"measure", "--source", "sim:9", "--sections", "150:1260", "--passes",
                                        std::to_string(c.asked), "--dir", box.programDir().string()});
        EXPECT_EQ(j["passes"].get<int>(), c.done);
        EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(4096, 2048 / 3));
    }
}

TEST(SimulatedMeasureRun, DefaultProgramFolderIsTheUsersDataFolder) {
    CliSandbox box;
    CliResult r = box.run({"measure", "--source", "sim:1", "--sections", "150:1260"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(box.path("data/leakcorr/cwstart.cor")));
    EXPECT_TRUE(std::filesystem::is_empty(box.path("home")));
}

}  // namespace
}  // namespace lc::clirun
