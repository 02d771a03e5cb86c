// SPDX-License-Identifier: GPL-3.0-or-later
// A measurement written by measure --out, read back by info, evaluate and
// export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/expected_result.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

// The stored measurement: 150 m at 1260 m/s, 8 kHz, 4096 points, the
// simulated lag of a third of a 2048-sample block.
const std::vector<PipeSection> kStretch{{150, 1260}};
// A bin is 8000 / 4096 = 1.953125 Hz wide; the expected band edges and frequencies below are
// worked out with it.
constexpr double kRate = 8000, kBinHz = kRate / 4096;
// Integer division makes the lag 682 samples.
constexpr int kPoints = 4096, kLag = 2048 / 3;
// -682 / 8000 = -0.08525 s. kRate is a double, so nothing is cut off in this division.
constexpr double kDelay = -kLag / kRate;

// Works with two sandboxes. The static box_ keeps the one measurement made for the suite, and
// measured_ the JSON that measure printed for it, the reference for what info and evaluate read
// back. box is an ordinary member, and googletest builds a new fixture object for each test, so a
// test works in a folder of its own on the copy it gets from copyOfStored.
class StoredMeasurement : public testing::Test {
protected:
    static void SetUpTestSuite() {
        box_ = new CliSandbox;
        // The run asks for 40 passes but makes 64, and 64 is what the tests expect to find in the
        // file.
        measured_ = box_->runJson({"measure", "--source", "sim:5", "--sections", "150:1260", "--passes", "40", "--out",
                                   box_->path("stored.cor").string(), "--dir", box_->programDir().string()});
    }
    static void TearDownTestSuite() {
        delete box_;
        box_ = nullptr;
    }
    // A private copy, so a faulty command cannot spoil the other tests.
    fs::path copyOfStored(const std::string& name) const {
        // Called without options, copy_file throws when the target exists, so a test can use a
        // name only once.
        fs::copy_file(box_->path("stored.cor"), box.path(name));
        return box.path(name);
    }

    static CliSandbox* box_;
    static nlohmann::json measured_;
    CliSandbox box;
};
CliSandbox* StoredMeasurement::box_ = nullptr;
nlohmann::json StoredMeasurement::measured_;

TEST_F(StoredMeasurement, MeasureWritesTheFileItNames) {
    // A failed set-up run would otherwise show up as a row of confusing mismatches, so the
    // reference itself is checked first.
    ASSERT_FALSE(measured_.empty());
    EXPECT_EQ(measured_["file"], box_->path("stored.cor").string());
    EXPECT_EQ(measured_["passes"].get<int>(), 64);
    EXPECT_EQ(measured_["peak_index"].get<int>(), peakIndex(kPoints, kLag));
    EXPECT_TRUE(fs::is_regular_file(box_->path("stored.cor")));
}

TEST_F(StoredMeasurement, InfoAndEvaluateReadBackTheSameResult) {
    const fs::path file = copyOfStored("m.cor");
    const std::string bytes = readFile(file);
    nlohmann::json info = box.runJson({"info", file.string()});
    nlohmann::json evaluated = box.runJson({"evaluate", file.string()});
    for (const char* key :
         {"sampling_hz", "board_hz", "fft_points", "passes", "kind", "sections", "transit_s", "curve", "window",
          "band_hz", "band_bins", "peak_index", "delay_s", "distance_ch1_m", "distance_ch2_m"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(info[key], measured_[key]);
        EXPECT_EQ(evaluated[key], measured_[key]);
    }
    EXPECT_EQ(info["variants"][0], measured_["variants"][0]);
    EXPECT_EQ(evaluated["variants"][0], measured_["variants"][0]);
    // The "file" entry names a file the command wrote, so evaluate without --out must not have
    // one.
    EXPECT_FALSE(evaluated.contains("file"));
    // info adds the stored records: when, the gains, the option bytes and the protocol.
    EXPECT_EQ(info["date"].get<std::string>().size(), 10u);
    EXPECT_EQ(info["start"].get<std::string>().size(), 8u);
    EXPECT_EQ(info["options"].size(), 50u);
    EXPECT_GT(info["gains"]["channel1"].get<double>(), 0);
    for (const char* key : {"contractor", "client", "point_channel1", "point_channel2", "place", "operator", "comment"})
        EXPECT_TRUE(info["protocol"].contains(key)) << key;
    EXPECT_EQ(readFile(file), bytes) << "evaluate without --out changed the file";

    // The readable form names the same numbers.
    CliResult text = box.run({"info", file.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("peak at sample 342, zero delay at 1024"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("64 passes at 8000.0 Hz, 4096 points"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Measured "), std::string::npos) << text.out;
}

// One evaluate run: the arguments added to it and, beside them, the values they must lead to. The
// test does not parse the options, so a changed option needs the matching change in the other
// fields. highHz is not looked at when lowHz is negative.
struct EvaluateCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<PipeSection> sections;  // the pipe the result must be computed on
    double lowHz, highHz;               // band asked for; a negative low: the stored whole band
    const char* curve;
    const char* window;
};

const EvaluateCase kEvaluateCases[] = {
    {"OtherPipe", {"--sections", "200:1000"}, {{200, 1000}}, -1, 0, "corr", "rect"},
    {"OtherBand", {"--band", "200-1500"}, kStretch, 200, 1500, "corr", "rect"},
    {"ThreeSectionsAndBand",
     {"--sections", "50:1000,60:1200,40:800", "--band", "300-2500"},
     {{50, 1000}, {60, 1200}, {40, 800}},
     300,
     2500,
     "corr",
     "rect"},
    // The delay exceeds this pipe's transit time: the leak lies beyond channel 1.
    {"LeakBeyondChannel1", {"--sections", "50:1500"}, {{50, 1500}}, -1, 0, "corr", "rect"},
    {"TopCurveHanning",
     {"--curve", "top", "--window", "hanning", "--band", "100-3000"},
     kStretch,
     100,
     3000,
     "top",
     "hanning"},
};

// The static set-up is inherited too, and googletest calls it separately for this suite and for
// StoredMeasurement. Both fill the same box_ and measured_, which works because suites run one
// after the other with the tear-down in between.
class EvaluateStored : public StoredMeasurement, public testing::WithParamInterface<EvaluateCase> {};

// The expected values are worked out from the case's own pipe and band, not taken from measured_,
// so an evaluate that kept to the settings stored in the file would fail.
TEST_P(EvaluateStored, RecomputesWithTheNewSettingsAndLeavesTheFile) {
    const EvaluateCase& c = GetParam();
    const fs::path file = copyOfStored("m.cor");
    const std::string bytes = readFile(file);
    std::vector<std::string> args{"evaluate", file.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    nlohmann::json j = box.runJson(args);
    ASSERT_FALSE(j.empty());

    EXPECT_EQ(j["curve"], c.curve);
    EXPECT_EQ(j["window"], c.window);
    // A fatal check, because the loop below indexes both lists by the expected count.
    ASSERT_EQ(j["sections"].size(), c.sections.size());
    for (std::size_t s = 0; s < c.sections.size(); ++s)
        EXPECT_EQ(j["sections"][s]["length_m"].get<double>(), c.sections[s].length_m);
    // For 50:1000,60:1200,40:800 the sections take 0.05 s each, 0.15 s together.
    EXPECT_NEAR(j["transit_s"].get<double>(), transitTime(c.sections), 1e-6);
    // A band is taken to the nearest bins.
    const int lo = c.lowHz < 0 ? 0 : int(std::lround(c.lowHz / kBinHz));
    // For 200-1500 Hz, 200 / 1.953125 = 102.4 gives bin 102, and 1500 / 1.953125 = 768 gives bin
    // 768. The whole band runs from bin 0 to bin 2048.
    const int hi = c.lowHz < 0 ? kPoints / 2 : int(std::lround(c.highHz / kBinHz));
    EXPECT_EQ(j["band_bins"], nlohmann::json::array({lo, hi}));
    // The reported band is that of the bins, not the one asked for: bin 102 is 199.21875 Hz, where
    // the option said 200.
    EXPECT_NEAR(j["band_hz"][0].get<double>(), lo * kBinHz, 1e-3);
    EXPECT_NEAR(j["band_hz"][1].get<double>(), hi * kBinHz, 1e-3);

    // The simulated noise is white: every band and curve finds the lag.
    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(kPoints, kLag));
    // The delay belongs to the recorded noise, so it is the same for all cases; a new pipe changes
    // only the transit time and the distances worked out from it.
    EXPECT_NEAR(j["delay_s"].get<double>(), kDelay, 1e-7);
    const double d1 = distanceFromChannel1(c.sections, kDelay);
    EXPECT_NEAR(j["distance_ch1_m"].get<double>(), d1, 1e-3);
    // The two distances add up to the pipe length, also in the case where the leak lies beyond
    // channel 1.
    EXPECT_NEAR(j["distance_ch2_m"].get<double>(), totalLength(c.sections) - d1, 1e-3);
    // The variants come in pairs, correlation in slots 0 and 1 and TOP in 2 and 3, the manual band
    // first. Without the analysis the result shown is therefore slot 0 or 2.
    const int shown = std::string(c.curve) == "top" ? 2 : 0;
    EXPECT_EQ(j["variants"][shown]["distance_ch1_m"], j["distance_ch1_m"]);
    EXPECT_EQ(j["variants"][shown]["band_hz"], j["band_hz"]);

    EXPECT_EQ(readFile(file), bytes) << "evaluate without --out changed the file";
}

// The case name becomes part of the test name, so googletest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Settings, EvaluateStored, testing::ValuesIn(kEvaluateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredMeasurement, EvaluateOutWritesTheRecomputedMeasurement) {
    const fs::path file = copyOfStored("m.cor");
    const std::string bytes = readFile(file);
    const fs::path out = box.path("recomputed.cor");
    nlohmann::json j = box.runJson(
        {"evaluate", file.string(), "--sections", "200:1000", "--band", "200-1500", "--out", out.string()});
    EXPECT_EQ(j["file"], out.string());
    EXPECT_EQ(readFile(file), bytes);
    // Reading the new file with info shows that the new pipe and band were stored in it and not
    // merely printed by evaluate.
    nlohmann::json info = box.runJson({"info", out.string()});
    for (const char* key : {"sections", "band_hz", "band_bins", "peak_index", "distance_ch1_m", "distance_ch2_m"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(info[key], j[key]);
    }
    EXPECT_NEAR(info["distance_ch1_m"].get<double>(), distanceFromChannel1({{200, 1000}}, kDelay), 1e-3);
}

// The analysis picks its band by its own rating; what the command must get
// right is that the shown result is the best trial's, and says so.
void expectAnalysisIsTheShownResult(const nlohmann::json& j) {
    // operator[] on a const json must not be given a missing key, so the check comes before the
    // object is bound. A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(j.contains("analysis")) << j.dump(1);
    const nlohmann::json& a = j["analysis"];
    EXPECT_TRUE(a["curve"] == "corr" || a["curve"] == "top");
    EXPECT_TRUE(a["window"] == "rect" || a["window"] == "hanning");
    ASSERT_EQ(a["band_bins"].size(), 2u);
    const int lo = a["band_bins"][0], hi = a["band_bins"][1];
    EXPECT_LE(0, lo);
    // lo < hi rules out an empty or reversed band, and the upper limit of 2048 is the bin at 4000
    // Hz.
    EXPECT_LT(lo, hi);
    EXPECT_LE(hi, kPoints / 2);
    // Three peaks are listed, the best first; its position must be the distance shown, as checked
    // further down.
    ASSERT_EQ(a["quality"].size(), 3u);
    ASSERT_EQ(a["positions_m"].size(), 3u);
    // Scores of the second and third peak are the first one's scaled by
    // their heights, so they never exceed it.
    EXPECT_GE(a["quality"][0].get<double>(), a["quality"][1].get<double>());
    EXPECT_GE(a["quality"][1].get<double>(), a["quality"][2].get<double>());

    EXPECT_EQ(j["curve"], a["curve"]);
    EXPECT_EQ(j["window"], a["window"]);
    EXPECT_EQ(j["band_bins"], a["band_bins"]);
    EXPECT_NEAR(j["band_hz"][0].get<double>(), lo * kBinHz, 1e-3);
    EXPECT_NEAR(j["band_hz"][1].get<double>(), hi * kBinHz, 1e-3);
    EXPECT_NEAR(j["distance_ch1_m"].get<double>(), a["positions_m"][0].get<double>(), 1e-3);
    // The automatic variant of the chosen curve is the one shown.
    const int shown = (a["curve"] == "top" ? 2 : 0) + 1;
    // With the analysis the slot is 1 for the correlation and 3 for TOP, next to the manual slot
    // of the same curve.
    EXPECT_EQ(j["variants"][shown]["peak_index"], j["peak_index"]);
    EXPECT_EQ(j["variants"][shown]["band_hz"], j["band_hz"]);
    // Narrow bands broaden the peak, but it stays near the simulated lag.
    EXPECT_NEAR(j["peak_index"].get<int>(), peakIndex(kPoints, kLag), 8);
}

TEST_F(StoredMeasurement, AutoFilterReportsItsAnalysis) {
    const fs::path file = copyOfStored("m.cor");
    const std::string bytes = readFile(file);
    {
        SCOPED_TRACE("evaluate");
        expectAnalysisIsTheShownResult(box.runJson({"evaluate", file.string(), "--auto-filter"}));
    }
    EXPECT_EQ(readFile(file), bytes);
    {
        SCOPED_TRACE("measure");
        // measure makes a new simulated recording here, so the analysis is checked right after a
        // measurement as well as on a stored file.
        expectAnalysisIsTheShownResult(box.runJson({"measure", "--source", "sim:5", "--sections", "150:1260",
                                                    "--auto-filter", "--dir", box.programDir().string()}));
    }
    CliResult text = box.run({"evaluate", file.string(), "--auto-filter"});
    EXPECT_NE(text.out.find("\nQuality "), std::string::npos) << text.out;
    // Without the analysis there is no analysis object.
    EXPECT_FALSE(box.runJson({"evaluate", file.string()}).contains("analysis"));
}

// Goes past 4000 Hz in three ways: with a whole band, with an excluded range beside a valid band,
// and with just the upper edge of a band given to measure. Standard output must stay empty, so a
// refused run yields no partial result.
TEST_F(StoredMeasurement, ABandBeyondHalfTheSamplingRateIsRefused) {
    const fs::path file = copyOfStored("m.cor");
    const std::vector<std::vector<std::string>> refused = {
        {"evaluate", file.string(), "--band", "5000-6000"},
        {"evaluate", file.string(), "--band", "100-1000", "--exclude", "4500-4800"},
        {"measure", "--source", "sim:5", "--sections", "150:1260", "--band", "3000-4100", "--dir",
         box.programDir().string()},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[args.size() - 1]);
        const CliResult r = box.run(args);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("lies outside 0 - 4000 Hz, half the sampling rate of 8000 Hz"), std::string::npos)
            << r.err;
    }
    // The top of the range is still a band.
    EXPECT_EQ(box.run({"evaluate", file.string(), "--band", "3000-4000"}).exitCode, 0);
}

TEST_F(StoredMeasurement, UnderAutoFilterEachSlotHoldsItsOwnBandAndResult) {
    const fs::path file = copyOfStored("m.cor");
    // The run without the analysis is the reference: adding --auto-filter must not disturb what
    // the manual band gives.
    const nlohmann::json manual = box.runJson({"evaluate", file.string(), "--band", "200-1500"});
    const nlohmann::json both = box.runJson({"evaluate", file.string(), "--band", "200-1500", "--auto-filter"});
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(both.empty());
    // Slots 0 and 2 (manual band, correlation and TOP) as without the analysis.
    for (int slot : {0, 2}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(both["variants"][slot]["band_hz"], manual["variants"][slot]["band_hz"]);
        EXPECT_EQ(both["variants"][slot]["peak_index"], manual["variants"][slot]["peak_index"]);
        // One bin of tolerance, because the edge asked for is moved to a bin: 200 Hz becomes about
        // 199.22 Hz.
        EXPECT_NEAR(both["variants"][slot]["band_hz"][0].get<double>(), 200.0, kBinHz);
        EXPECT_NEAR(both["variants"][slot]["band_hz"][1].get<double>(), 1500.0, kBinHz);
        // The simulated lag is -0.08525 s, so a delay of exactly zero could not be a result
        // computed from it.
        EXPECT_NE(both["variants"][slot]["delay_s"].get<double>(), 0.0);
    }
    // The shown result is the analysis' own slot.
    EXPECT_EQ(both["variants"][1]["peak_index"], both["peak_index"]);
}

TEST_F(StoredMeasurement, ATextReportWithoutAPositionSaysSo) {
    const fs::path file = copyOfStored("m.cor");
    // Everything the band holds excluded: the curve is flat.
    const CliResult r = box.run({"evaluate", file.string(), "--band", "100-1000", "--exclude", "100-1000"});
    // Finding no peak is a valid outcome and not an error, so the exit code stays 0.
    EXPECT_EQ(r.exitCode, 0);
    // rfind from position 0 can match only at the very start, so this sentence must open the
    // report.
    EXPECT_EQ(r.out.rfind("No leak position: the correlation has no peak; stretch 150.00 m in 1 section\n", 0), 0u)
        << r.out;
    EXPECT_EQ(r.out.find("Leak at"), std::string::npos) << r.out;
}

TEST_F(StoredMeasurement, PassesThatAreNoDoublingAreRoundedUpAndSaidSo) {
    // 40 passes: 16, then 32, then 64.
    const CliResult r = box.run({"measure", "--source", "sim:5", "--sections", "150:1260", "--passes", "40", "--json",
                                 "--dir", box.programDir().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("--passes 40: a run goes on by doubling, 512 at a time from 512 on, so it makes 64 passes"),
              std::string::npos)
        << r.err;
    // The note about the passes goes to the error stream, which leaves standard output as pure
    // JSON that parses here.
    EXPECT_EQ(nlohmann::json::parse(r.out)["passes"], 64);
    // A count the doublings reach says nothing.
    const CliResult exact = box.run({"measure", "--source", "sim:5", "--sections", "150:1260", "--passes", "32",
                                     "--json", "--dir", box.programDir().string()});
    // 32 is reached by doubling 16 once, so there is nothing to explain.
    EXPECT_EQ(exact.err.find("doubling"), std::string::npos) << exact.err;
}

// Returns the lines after the first as rows of numbers and hands the first back through header.
// Text that is no number becomes 0, since strtod reports no error here, and a blank line becomes
// an empty row. A file that cannot be opened gives an empty header and no rows, so callers check
// both.
std::vector<std::vector<double>> readCsv(const fs::path& path, std::string& header) {
    std::ifstream in(path);
    std::getline(in, header);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) row.push_back(std::strtod(field.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

TEST_F(StoredMeasurement, ExportWritesOneRowPerBin) {
    const fs::path file = copyOfStored("m.cor");
    const fs::path csv = box.path("curves.csv");
    CliResult r = box.run({"export", file.string(), "--csv", csv.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string header;
    auto rows = readCsv(csv, header);
    EXPECT_EQ(header, "lag_s,correlation,top,frequency_hz,coherence,cross_spectrum,spectrum1,spectrum2");
    // 4096 / 2 + 1 = 2049 rows. The check is fatal because the rows are indexed below, the last
    // one by rows.size() - 1.
    ASSERT_EQ(rows.size(), std::size_t(kPoints / 2 + 1));
    // First, middle and last row: lags of -1024 / 8000 = -0.128 s, 0 and +0.128 s, beside
    // frequencies of 0, 2000 and 4000 Hz.
    for (const std::size_t i : {std::size_t(0), std::size_t(kPoints / 4), rows.size() - 1}) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rows[i].size(), 8u);
        // Lags are counted in steps of the single-precision sample time.
        EXPECT_NEAR(rows[i][0], (double(i) - kPoints / 4) / kRate, 1e-7);
        EXPECT_NEAR(rows[i][3], i * kBinHz, 1e-6);
    }
    // The highest value of both curves lies at the stored peak.
    for (int column : {1, 2}) {
        std::size_t best = 0;
        // The search covers the first 2048 rows and leaves out the last. The strict comparison
        // keeps the earlier of two equal values.
        for (std::size_t i = 0; i < rows.size() - 1; ++i)
            if (rows[i][column] > rows[best][column]) best = i;
        EXPECT_EQ(int(best), peakIndex(kPoints, kLag)) << "column " << column;
    }
    // The coherence is a fraction; the power spectra are positive.
    for (const auto& row : rows) {
        EXPECT_GE(row[4], 0.0);
        // The small excess over 1 leaves room for rounding in the computed fraction.
        EXPECT_LE(row[4], 1.0 + 1e-5);
        EXPECT_GT(row[6], 0.0);
        EXPECT_GT(row[7], 0.0);
    }
    // With a named CSV file, nothing may appear on standard output.
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace lc::clirun
