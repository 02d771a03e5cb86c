// SPDX-License-Identifier: GPL-3.0-or-later
// batch: a manifest of recordings and stored measurements gives what measure
// and evaluate give row by row, whatever the number of workers; the
// sub-sample delay and its uncertainty hold against scenes of known truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/expected_result.h"
#include "tests/e2e/cli/wav_fixture.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

// 150 m at 1260 m/s: 8 kHz, 4096 points, blocks of 2048 samples.
const std::vector<PipeSection> kStretch{{150, 1260}};
constexpr double kRate = 8000;
constexpr int kBlock = 2048;

// The row object without the batch's own fields, to compare with a command's.
nlohmann::json withoutFile(nlohmann::json j) {
    j.erase("file");
    j.erase("line");
    return j;
}

// Gives each test a fresh sandbox with the recordings, one stored measurement and a manifest of
// nine rows, of which the third, sixth and seventh must fail. The tests address rows by position
// and by manifest line, so a row put in between shifts the expectations below.
class BatchRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(writeNoisePair(box.path("near1.wav"), {8000, 16 * kBlock, 120, 5}));
        ASSERT_TRUE(writeNoisePair(box.path("near2.wav"), {8000, 20 * kBlock, -250, 6}));
        ASSERT_TRUE(writeNoisePair(box.path("fast.wav"), {16000, 2 * 16 * kBlock, 90, 7}));
        writeText(box.path("broken.wav"), "RIFF, but nothing that follows");
        // The stored.cor rows of the manifest need this file. A fatal failure in SetUp keeps the
        // test body from running, so no test goes on without it.
        CliResult r = box.run({"measure", "--source", "wav:" + box.path("near1.wav").string(), "--sections", "150:1260",
                               "--out", box.path("stored.cor").string(), "--dir", dir()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        writeText(box.path("manifest.csv"),
                  "file,sections,kind,band,curve,window,passes,suppression,auto_filter\n"
                  "near1.wav,150:1260,,,,,,,\n"
                  "near2.wav,100:1200;50:1400,,200-3000,top,hanning,all,,\n"
                  "broken.wav,150:1260,,,,,,,\n"
                  "stored.cor,200:1000,,100-2000,,,,,\n"
                  "fast.wav,150:1260,auto2,,,,20,,\n"
                  "missing.wav,150:1260,,,,,,,\n"
                  "near1.wav,150:1260,,,,,,,maybe\n"
                  "stored.cor,150:1260,,,,,,,yes\n"
                  "near2.wav,150:1260,,coherent,,,,auto,\n");
    }
    std::string dir() const { return box.programDir().string(); }

    CliSandbox box;
};

TEST_F(BatchRun, RowsGiveWhatTheirCommandsGiveAndFailuresStayInTheirRows) {
    CliResult r = box.run({"batch", box.path("manifest.csv").string(), "--dir", dir(), "--jobs", "3"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const auto rows = jsonLines(r.out);
    ASSERT_EQ(rows.size(), 9u);

    const std::string wav = "wav:";
    // One command for each manifest row, in the same order, because the loop pairs them by index.
    // An empty one marks a row that must fail and is checked further down.
    const std::vector<std::vector<std::string>> commands{
        {"measure", "--source", wav + box.path("near1.wav").string(), "--sections", "150:1260"},
        {"measure", "--source", wav + box.path("near2.wav").string(), "--sections", "100:1200,50:1400", "--band",
         "200-3000", "--curve", "top", "--window", "hanning", "--passes", "all"},
        {},
        {"evaluate", box.path("stored.cor").string(), "--sections", "200:1000", "--band", "100-2000"},
        {"measure", "--source", wav + box.path("fast.wav").string(), "--sections", "150:1260", "--kind", "auto2",
         "--passes", "20"},
        {},
        {},
        {"evaluate", box.path("stored.cor").string(), "--sections", "150:1260", "--auto-filter"},
        {"measure", "--source", wav + box.path("near2.wav").string(), "--sections", "150:1260", "--band", "coherent",
         "--suppression", "auto"},
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(rows[i].dump());
        if (commands[i].empty()) continue;
        auto args = commands[i];
        if (args[0] == "measure") args.insert(args.end(), {"--dir", dir()});
        EXPECT_EQ(withoutFile(rows[i]), box.runJson(args));
        EXPECT_FALSE(rows[i].contains("error"));
    }
    EXPECT_EQ(rows[1]["passes"].get<int>(), 20);  // every block of the recording
    EXPECT_EQ(rows[0]["file"], "near1.wav");
    struct Failure {
        std::size_t row;
        int exitCode;
        const char* says;
    };
    for (const Failure& f : {Failure{2, 3, "broken.wav"}, Failure{5, 3, "missing.wav"}, Failure{6, 2, "auto_filter"}}) {
        SCOPED_TRACE(f.says);
        EXPECT_EQ(rows[f.row]["exit_code"].get<int>(), f.exitCode);
        EXPECT_NE(rows[f.row]["error"].get<std::string>().find(f.says), std::string::npos) << rows[f.row];
        EXPECT_FALSE(rows[f.row].contains("peak_index"));
    }
}

TEST_F(BatchRun, OneWorkerAndEightGiveTheSameOutput) {
    CliResult one = box.run({"batch", box.path("manifest.csv").string(), "--dir", dir(), "--jobs", "1"});
    CliResult eight = box.run({"batch", box.path("manifest.csv").string(), "--dir", dir(), "--jobs", "8"});
    EXPECT_EQ(one.exitCode, 3);
    EXPECT_EQ(eight.exitCode, 3);
    // Comparing the text byte for byte also fixes the order: rows must come out alike even when
    // eight workers finish them in another sequence.
    EXPECT_EQ(one.out, eight.out);
    EXPECT_FALSE(one.out.empty());
}

TEST_F(BatchRun, CsvAndWrittenMeasurements) {
    const fs::path out = box.path("results");
    CliResult r = box.run({"batch", box.path("manifest.csv").string(), "--dir", dir(), "--csv",
                           box.path("rows.csv").string(), "--out-dir", out.string()});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out, "");
    std::istringstream csv(readFile(box.path("rows.csv")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].rfind("file,exit_code,error,", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("near1.wav,0,,16,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[3].rfind("broken.wav,3,", 0), 0u) << lines[3];
    // The budget's total stands beside the delay's share, never below it.
    const auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
        return out;
    };
    const std::vector<std::string> header = cells(lines[0]), near1 = cells(lines[1]);
    const auto at = [&](const char* name) {
        return std::size_t(std::find(header.begin(), header.end(), name) - header.begin());
    };
    ASSERT_EQ(at("uncertainty_total_m"), at("distance_uncertainty_m") + 1);
    // A missing column has the index header.size(). If distance_uncertainty_m were the last column
    // and the total missing, the line above would still hold; this bound catches it before near1
    // is indexed.
    ASSERT_LT(at("uncertainty_total_m"), near1.size());
    EXPECT_GE(std::stod(near1[at("uncertainty_total_m")]), std::stod(near1[at("distance_uncertainty_m")]));
    // Each good row's measurement is written and reads back with its result;
    // a name that comes twice is told apart by its manifest line.
    for (const char* name :
         {"near1.cor", "near2.cor", "stored.cor", "fast.cor", "stored.line9.cor", "near2.line10.cor"})
        EXPECT_TRUE(fs::exists(out / name)) << name;
    EXPECT_FALSE(fs::exists(out / "broken.cor"));
    nlohmann::json info = box.runJson({"info", (out / "near2.cor").string()});
    EXPECT_EQ(info["passes"].get<int>(), 20);
}

// The second case has a data row below its swapped header: the header alone decides, and no row
// may reach standard output.
TEST(BatchManifest, ABadManifestIsRefusedWhole) {
    CliSandbox box;
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {{"", "no header"},
                          {"sections,file\na.wav,150:1260\n", "begin with file,sections"},
                          {"file,sections,colour\n", "unknown column"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        writeText(box.path("m.csv"), c.text);
        CliResult r = box.run({"batch", box.path("m.csv").string(), "--dir", box.programDir().string()});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Scenes of known truth: white noise heard by both sensors, the second
// later by a fractional number of samples (written at 32 kHz with a whole
// lag, so the program's resampling to 8 kHz makes the fraction), and
// independent noise on each channel at a given signal-to-noise ratio.
struct Scene {
    double snrDb;
    int lag32;  // lag at 32 kHz
};

TEST(BatchPrecision, SubSampleDelayAndAnHonestUncertainty) {
    CliSandbox box;
    std::mt19937 random(11);
    // A lag of 2400 at 32 kHz is 75 ms, less than the 119 ms that sound takes over 150 m at 1260
    // m/s, so each source lies between the sensors.
    std::uniform_int_distribution<int> lag(-2400, 2400);
    const double snrs[] = {20.0, 0.0, -10.0, -15.0, -20.0};
    constexpr int kScenes = 10;
    std::vector<Scene> scenes;
    std::string manifest = "file,sections\n";
    for (double snr : snrs)
        for (int i = 0; i < kScenes; ++i) {
            // A random lag divisible by four would be a whole number of samples at 8 kHz; the
            // fixed 13 makes sure that the first scene has a fraction.
            Scene s{snr, i == 0 && snr == 20.0 ? 13 : lag(random)};  // 3.25 samples at 8 kHz first
            const std::string name = "s" + std::to_string(scenes.size()) + ".wav";
            ASSERT_TRUE(writeNoisePair(box.path(name),
                                       {32000, 4 * 16 * kBlock, s.lag32, unsigned(100 + scenes.size()), s.snrDb}));
            manifest += name + ",150:1260\n";
            scenes.push_back(s);
        }
    writeText(box.path("scenes.csv"), manifest);
    CliResult r = box.run({"batch", box.path("scenes.csv").string(), "--dir", box.programDir().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = jsonLines(r.out);
    // From here on row n belongs to scene n, and scene i of noise level g is at g * kScenes + i,
    // so the counts must agree before anything is indexed.
    ASSERT_EQ(rows.size(), scenes.size());

    // The clean scene with a fractional delay: within a tenth of a sample.
    EXPECT_NEAR(rows[0]["delay_fine_s"].get<double>(), -3.25 / kRate, 0.1 / kRate);

    std::vector<double> medians;
    for (std::size_t g = 0; g < std::size(snrs); ++g) {
        int right = 0, covered = 0, wrong = 0, wrongFlaggedOrCovered = 0;
        std::vector<double> uncertainties;
        std::ostringstream log;
        for (int i = 0; i < kScenes; ++i) {
            const Scene& s = scenes[g * kScenes + i];
            const nlohmann::json& j = rows[g * kScenes + i];
            // The second channel hears a positive lag later, which the program reports as a
            // negative delay: 13 gives -13 / 32000 s, that is -3.25 samples at 8 kHz.
            const double delay = -s.lag32 / 32000.0;
            const double truth = distanceFromChannel1(kStretch, delay);
            const double u = j["distance_uncertainty_m"].get<double>();
            const double error = std::fabs(j["distance_ch1_fine_m"].get<double>() - truth);
            uncertainties.push_back(u);
            // One sample of slack covers a true delay that falls between two samples. The result
            // sorts the scenes: with the right peak the uncertainty must cover the error, with a
            // wrong one the ambiguity flag counts as well.
            const bool peakRight = std::fabs(j["delay_s"].get<double>() - delay) <= 1.0 / kRate;
            if (peakRight) {
                ++right;
                covered += error <= 2.0 * u;
            } else {
                ++wrong;
                wrongFlaggedOrCovered += j["peak_ambiguous"].get<bool>() || error <= 2.0 * u;
            }
            log << "lag " << s.lag32 / 4.0 << ": error " << error << " m, u " << u << " m, ambiguous "
                << j["peak_ambiguous"] << ", second peak " << j["second_peak_ratio"] << "\n";
        }
        SCOPED_TRACE(testing::Message() << snrs[g] << " dB\n" << log.str());
        if (right > 0) {
            // Nine in ten, in whole numbers: with 10 right peaks 9 must be covered, with 9 or
            // fewer every one, since 10 * 8 is below 9 * 9.
            EXPECT_GE(10 * covered, 9 * right) << covered << " of " << right;
        }
        // The strict comparison below would read 0 > 0 without a wrong peak, hence the guard. Of 4
        // wrong ones 3 must be flagged or covered.
        if (wrong > 0) {
            EXPECT_GT(2 * wrongFlaggedOrCovered, wrong) << wrongFlaggedOrCovered << " of " << wrong;
        }
        // Puts the sixth smallest of the ten at index 5, the upper median, which one wild scene
        // cannot move far. The rest of the vector is left partly ordered, which does not matter as
        // it is not read again.
        std::nth_element(uncertainties.begin(), uncertainties.begin() + kScenes / 2, uncertainties.end());
        medians.push_back(uncertainties[kScenes / 2]);
    }
    EXPECT_GT(scenes.size(), 0u);
    for (std::size_t g = 1; g < medians.size(); ++g) EXPECT_GT(medians[g], medians[g - 1]) << "at " << snrs[g] << " dB";
}

}  // namespace
}  // namespace lc::clirun
