// SPDX-License-Identifier: GPL-3.0-or-later
// measure on the board path, with the simulated A/D board library bound in
// place of the vendor's through the computer's DAQ settings.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/expected_result.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

// The DAQ folder of the sandbox's configuration, with cb.cfg naming `board`
// and the scenario the simulated board plays.
void installBoard(const CliSandbox& box, const std::string& cbCfg, const std::string& scenario,
                  const std::string& library = LEAKCORR_CBSIM_LIBRARY) {
    const fs::path config = box.path("config/leakcorr"), daq = config / "mcc";
    writeText(config / "leakcorr.ini", "[DAQ]\nFolder=" + daq.string() + "\nLibrary=" + library + "\n");
    writeText(daq / "cb.cfg", cbCfg);
    writeText(daq / "cbsim.ini", scenario);
}

// The PCM-DAS16D/12 (25 kHz, 2.5 MHz clock) asked for 8 kHz samples three
// times faster with a clock divider of 105: 23810 Hz, every third pair kept,
// 7936.67 Hz processed. 240 board samples are 80 kept ones.
constexpr double kBoardHz = 23810, kRate = kBoardHz / 3;
constexpr int kBoardLag = 240, kLag = kBoardLag / 3;

TEST(BoardMeasure, FindsTheDelayTheBoardPlays) {
    CliSandbox box;
    installBoard(box, "Board #0 = PCM-DAS16D/12\n",
                 "[Scenario]\nDelay=" + std::to_string(kBoardLag / kBoardHz) + "\nSeed=3\n");
    nlohmann::json j = box.runJson(
        {"measure", "--source", "board", "--sections", "150:1260", "--dir", box.programDir().string()});
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j["board_hz"].get<double>(), kBoardHz);
    EXPECT_NEAR(j["sampling_hz"].get<double>(), kRate, 1e-3);
    EXPECT_EQ(j["fft_points"].get<int>(), 4096);
    EXPECT_EQ(j["passes"].get<int>(), 16);
    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(4096, kLag));
    const double delay = -kLag / kRate;
    EXPECT_NEAR(j["delay_s"].get<double>(), delay, 1e-6);
    EXPECT_NEAR(j["distance_ch1_m"].get<double>(), distanceFromChannel1({{150, 1260}}, delay), 1e-2);

    // The default source takes the board when cb.cfg names one.
    nlohmann::json byDefault = box.runJson({"measure", "--sections", "150:1260", "--dir", box.programDir().string()});
    EXPECT_EQ(byDefault["board_hz"].get<double>(), kBoardHz);
    EXPECT_EQ(byDefault["peak_index"].get<int>(), peakIndex(4096, kLag));
}

// The board's own scenario plays 0.01 s: 238 board samples, 79.33 kept ones.
// The leak noise is band-limited as in a pipe, so the peak lies at the
// nearest kept sample, on both sides of zero.
TEST(BoardMeasure, ADelayBetweenKeptSamplesIsFoundAtTheNearestOne) {
    const std::pair<const char*, int> cases[] = {{"", -79}, {"[Scenario]\nDelay=-0.01\n", 79}};
    for (const auto& [scenario, lag] : cases) {
        SCOPED_TRACE(scenario);
        CliSandbox box;
        installBoard(box, "Board #0 = PCM-DAS16D/12\n", scenario);
        nlohmann::json j = box.runJson(
            {"measure", "--source", "board", "--sections", "150:1260", "--dir", box.programDir().string()});
        ASSERT_FALSE(j.empty());
        EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(4096, -lag));
        EXPECT_NEAR(j["delay_s"].get<double>(), lag / kRate, 1e-6);
        EXPECT_NEAR(j["delay_s"].get<double>(), lag < 0 ? -0.01 : 0.01, 1.0 / kRate);
    }
}

TEST(BoardMeasure, BoardFaultsAreDeviceErrors) {
    struct Case {
        const char* name;
        std::string cbCfg, scenario, library;
        const char* reason;
    };
    const std::string board = "Board #0 = PCM-DAS16D/12\n";
    const Case cases[] = {
        {"scan fails", board, "[Faults]\nFailScan=1\n", LEAKCORR_CBSIM_LIBRARY, "test scan"},
        {"status fails", board, "[Faults]\nStatusError=1\n", LEAKCORR_CBSIM_LIBRARY, "test scan"},
        {"unknown board", "Board #0 = DAS-9999\n", "", LEAKCORR_CBSIM_LIBRARY, "none of the known boards"},
        {"no board entry", "# nothing here\n", "", LEAKCORR_CBSIM_LIBRARY, "no entry"},
        {"no library", board, "", "/nonexistent/libcbw.so", "could not be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliSandbox box;
        installBoard(box, c.cbCfg, c.scenario, c.library);
        CliResult r = box.run({"measure", "--source", "board", "--sections", "150:1260", "--dir",
                               box.programDir().string(), "--out", box.path("m.cor").string()});
        EXPECT_EQ(r.exitCode, 4) << r.err;
        EXPECT_NE(r.err.find("leakcorr-cli: no board: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(box.path("m.cor")));
    }
}

}  // namespace
}  // namespace lc::clirun
