// SPDX-License-Identifier: GPL-3.0-or-later
// The board path against the simulated board library: detection from cb.cfg
// fixtures, start-up, squelch, automatic gain and decimated blocks of a leak.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "acq/acquisition.h"
#include "acq/amplifier.h"
#include "acq/board_detection.h"
#include "acq/gain_control.h"
#include "app/program_state.h"
#include "acq/measurement_setup.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class CbsimTest : public ::testing::Test {
protected:
    void SetUp() override {
        config = root / "config";
        daq = config / "mcc";
        program = root / "program";
        previousFolder = fs::current_path();
        setenv("LEAKCORR_CONFIG_DIR", config.c_str(), 1);
        resetFolders();
    }
    void TearDown() override {
        fs::current_path(previousFolder);
        unsetenv("LEAKCORR_CONFIG_DIR");
    }
    // Fresh empty folders; the program folder is the working directory, as at
    // the program's start.
    void resetFolders() {
        fs::current_path(previousFolder);
        fs::remove_all(root);
        fs::create_directories(daq);
        fs::create_directories(program);
        fs::current_path(program);
        st = std::make_unique<ProgramState>();
        st->verzeichnis = program.string();
        useLibrary(CBSIM_LIBRARY);
    }
    void useLibrary(const std::string& library) {
        writeFile(config / "leakcorr.ini", "[DAQ]\nLibrary=" + library + "\n");
    }

    uint8_t detect() {
        pruefeinlesekarte(*st, *st, st->parameterStruct);
        return st->parameterStruct.ucsteuer[steuer::kBoardStatus];
    }
    uint8_t model() const { return st->parameterStruct.ucsteuer[steuer::kBoardModel]; }

    const test::TempDir tmp_{"leakcorr-acq"};
    const fs::path root = tmp_.path();
    fs::path config, daq, program, previousFolder;
    std::unique_ptr<ProgramState> st;
};

TEST_F(CbsimTest, DetectionStatusFollowsTheConfigurationFound) {
    const std::string pad41(41, '.'), pad42(42, '.');
    struct Case {
        const char* what;
        std::string daqConfig;      // empty: no cb.cfg in the DAQ folder
        std::string programConfig;  // empty: none in the program folder
        std::string library;        // empty: the simulated board
        uint8_t status, model;
    };
    const Case cases[] = {
        {"no configuration", "", "", "", 4, 0},
        {"library missing", "Board #0 = PCM-DAS16D/12\n", "", "/nonexistent/libcbw.so", 1, 0},
        {"no board 0", "[Board #1]\nPCM-DAS16D/12\n", "", "", 5, 0},
        {"unknown board", "Board #0 = PCI-DAS6025\n", "", "", 2, 0},
        {"name just inside", "Board #0" + pad41 + "PCI-DAS1000", "", "", 3, 2},
        {"name past 60 characters", "Board #0" + pad42 + "PCI-DAS1000", "", "", 2, 0},
        {"model 1", "# MCC\nBoard #0 = PCM-DAS16D/12\n", "", "", 3, 1},
        {"model 3", "Board #0 = PC-CARD-DAS16/12\n", "", "", 3, 3},
        {"model 4", "Board #0 = PMD-1208FS\n", "", "", 3, 4},
        {"names searched in order", "Board #0 PMD-1208FS PC-CARD-DAS16/12", "", "", 3, 3},
        {"name cut at 4000 bytes", std::string(3991, ' ') + "Board #0 = PCM-DAS16D/12", "", "", 2, 0},
        {"entry cut at 4000 bytes", std::string(3992, ' ') + "Board #0 = PCM-DAS16D/12", "", "", 5, 0},
        {"program folder", "", "Board #0 = PCM-DAS16D/12\n", "", 3, 1},
        {"DAQ folder first", "Board #0 = PCI-DAS1000\n", "Board #0 = PCM-DAS16D/12\n", "", 3, 2},
    };
    for (const Case& c : cases) {
        resetFolders();
        if (!c.library.empty()) useLibrary(c.library);
        if (!c.daqConfig.empty()) writeFile(daq / "cb.cfg", c.daqConfig);
        if (!c.programConfig.empty()) writeFile(program / "cb.cfg", c.programConfig);
        EXPECT_EQ(detect(), c.status) << c.what;
        EXPECT_EQ(model(), c.model) << c.what;
        EXPECT_EQ(st->cb.complete(), c.status == 3 || c.status == 0) << c.what;
    }
}

TEST_F(CbsimTest, SettingsNameTheDaqFolder) {
    const fs::path elsewhere = root / "elsewhere";
    struct Case {
        std::string folderSetting;
        fs::path folder;
    };
    const Case cases[] = {{elsewhere.string(), elsewhere}, {"boards", config / "boards"}};
    for (const Case& c : cases) {
        resetFolders();
        fs::create_directories(c.folder);
        writeFile(config / "leakcorr.ini", "[DAQ]\nFolder=" + c.folderSetting + "\nLibrary=" CBSIM_LIBRARY "\n");
        writeFile(daq / "cb.cfg", "Board #0 = PCM-DAS16D/12\n");  // the default folder is not used
        writeFile(c.folder / "cb.cfg", "Board #0 = PMD-1208FS\n");
        EXPECT_EQ(detect(), 3) << c.folderSetting;
        EXPECT_EQ(model(), 4) << c.folderSetting;
    }
}

TEST_F(CbsimTest, FailingTestScanLeavesStatusZeroWithTheModel) {
    writeFile(daq / "cb.cfg", "Board #0 = PCM-DAS16D/12\n");
    writeFile(daq / "cbsim.ini", "[Faults]\nFailScan=1\n");
    EXPECT_EQ(detect(), 0);
    EXPECT_EQ(model(), 1);
    // A status error during the test scan also counts as failure.
    writeFile(daq / "cbsim.ini", "[Faults]\nStatusError=1\n");
    EXPECT_EQ(detect(), 0);
}

TEST_F(CbsimTest, NoLibraryIsLoadedFromTheProgramFolder) {
    // A library planted beside the program's data would be run by name.
    fs::copy_file(CBSIM_LIBRARY, program / "libplanted.so");
    useLibrary("libplanted.so");
    writeFile(program / "cb.cfg", "Board #0 = PCM-DAS16D/12\n");
    EXPECT_EQ(detect(), 1);
    // From the DAQ folder of the settings the same name is taken.
    fs::copy_file(CBSIM_LIBRARY, daq / "libplanted.so");
    writeFile(daq / "cb.cfg", "Board #0 = PCM-DAS16D/12\n");
    EXPECT_EQ(detect(), 3);
}

TEST_F(CbsimTest, PmdRateIsLoweredToWhatTheBoardManages) {
    writeFile(daq / "cb.cfg", "Board #0 = PMD-1208FS\n");
    writeFile(daq / "cbsim.ini", "[Faults]\nMaxRate=15500\n");
    EXPECT_EQ(detect(), 3);
    EXPECT_EQ(st->fMaxSamp, 15000.0f);
    EXPECT_EQ(st->fMaxClk, 2500000.0f);
}

// Lag (in samples of ik2 behind ik1) of the largest cross-correlation.
int peakLag(const std::vector<int32_t>& ik1, const std::vector<int32_t>& ik2, uint32_t e, int maxLag) {
    int best = 0;
    double bestSum = -1e300;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double sum = 0;
        for (int i = maxLag; i < int(e) - maxLag; ++i) sum += double(ik1[i]) * ik2[i + lag];
        if (sum > bestSum) bestSum = sum, best = lag;
    }
    return best;
}

TEST_F(CbsimTest, ReadyBoardRunsGainsSquelchAndDecimatedLeakBlocks) {
    writeFile(daq / "cb.cfg", "Board #0 = PCM-DAS16D/12\n");
    writeFile(daq / "cbsim.ini",
              "[Scenario]\nDelay=0.01\nLeak1=0.05\nLeak2=0.02\nNoise1=0.005\nNoise2=0.002\n"
              "Squelch1=2600\nSquelch2=100\nSeed=5\n");
    ASSERT_EQ(detect(), 3);
    TParameterStruct& pa = st->parameterStruct;
    pa.ucverge1 = pa.ucverge2 = pa.ucvergr1 = pa.ucvergr2 = 4;
    boardStartUp(*st, st->parameterStruct);
    EXPECT_EQ(pa.ucsteuer[steuer::kRadioLink1], 1);  // yellow link above its upper limit
    EXPECT_EQ(pa.ucsteuer[steuer::kRadioLink2], 0);
    EXPECT_FLOAT_EQ(+pa.fverstgelb, 650.1184f);

    // The set-up of 10000 Hz and 4096 points on this board: 19841 Hz with q = 2.
    pa.fabtastfrequenz = 19841.0f;
    pa.frechfreq = 9920.5f;
    pa.ucfreqzahl = 2;
    pa.uieinlese = 2048;
    st->ikanal1.assign(2048, 0);
    st->ikanal2.assign(2048, 0);

    st->palaS = pa;
    TParameterStruct& run = st->palaS;
    st->ilaufleck = 1;
    verstaerker(*st, run);
    EXPECT_EQ(run.ucsteuer[steuer::kLevelState1], 4);
    EXPECT_EQ(run.ucsteuer[steuer::kLevelState2], 4);
    // The simulated amplifier follows the gain bits: yellow needs about 6300,
    // green about 15400, each quantised up.
    EXPECT_EQ(run.ucverge1 * run.ucverge2, 256);
    EXPECT_EQ(run.ucvergr1 * run.ucvergr2, 512);
    EXPECT_GT(+run.fleistgelbnach, 100000.0f);
    EXPECT_LT(+run.fleistgelbnach, 2000000.0f);
    EXPECT_GT(+run.fleistgruennach, 100000.0f);
    EXPECT_LT(+run.fleistgruennach, 2000000.0f);

    ASSERT_EQ(einlesen(*st, run, st->ikanal1, st->ikanal2), 0.0f);
    EXPECT_EQ(st->lcurcount, 8192);
    // 0.01 s at the scan rate of 19838 Hz is 198 samples, 99 after decimation.
    EXPECT_EQ(peakLag(st->ikanal1, st->ikanal2, run.uieinlese, 150), 99);
    const double gain = run.fverstgelb;
    const double expected = (0.05 * 0.05 + 0.005 * 0.005) * gain * gain;
    EXPECT_NEAR(st->fleistung1, expected, 0.15 * expected);
    EXPECT_NEAR(st->fmittelwert1, 0.0, 20.0);

    boardShutDown(*st, st->parameterStruct);
    EXPECT_FALSE(st->hLibPCMDAS.loaded());
    EXPECT_FALSE(st->cb.complete());
    ein(*st, st->parameterStruct);  // nothing left to call
}

// The leak noise is band-limited like a pipe's, so a delay between two kept
// samples still correlates at the nearest lag; white noise would correlate
// nowhere, since the kept samples of the two channels are different draws.
TEST_F(CbsimTest, LeakDelayBetweenKeptSamplesCorrelatesAtTheNearestLag) {
    writeFile(daq / "cb.cfg", "Board #0 = PCM-DAS16D/12\n");
    ASSERT_EQ(detect(), 3);
    TParameterStruct& pa = st->parameterStruct;
    // 23810 Hz on the board, every third pair kept: 7936.67 Hz.
    pa.fabtastfrequenz = 23813.0f;
    pa.ucfreqzahl = 3;
    pa.uieinlese = 4096;
    st->ikanal1.assign(4096, 0);
    st->ikanal2.assign(4096, 0);
    struct Case {
        double delay;  // s
        int lag;       // kept samples
    };
    // 0.01 s is 238 board samples, 79.33 kept ones; -0.0101 s is -240.5
    // board samples rounded to -240, exactly -80 kept ones.
    const Case cases[] = {{0.01, 79}, {-0.01, -79}, {0.0105, 83}, {-0.0101, -80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        writeFile(daq / "cbsim.ini", "[Scenario]\nDelay=" + std::to_string(c.delay) + "\nSeed=4\n");
        ASSERT_EQ(einlesen(*st, pa, st->ikanal1, st->ikanal2), 0.0f);
        EXPECT_EQ(peakLag(st->ikanal1, st->ikanal2, pa.uieinlese, 150), c.lag);
    }
    // White noise (no band) finds no lag of its own.
    writeFile(daq / "cbsim.ini", "[Scenario]\nDelay=0.01\nBand=0\nSeed=4\n");
    ASSERT_EQ(einlesen(*st, pa, st->ikanal1, st->ikanal2), 0.0f);
    EXPECT_NE(peakLag(st->ikanal1, st->ikanal2, pa.uieinlese, 150), 79);
}

TEST_F(CbsimTest, ScanFaultsDuringAMeasurementAreReportedNotHung) {
    writeFile(daq / "cb.cfg", "Board #0 = PCI-DAS1000\n");
    ASSERT_EQ(detect(), 3);
    TParameterStruct& pa = st->parameterStruct;
    pa.fabtastfrequenz = 10000.0f;
    pa.ucfreqzahl = 1;
    pa.uieinlese = 1024;
    st->ikanal1.assign(1024, 0);
    st->ikanal2.assign(1024, 0);
    for (const char* fault : {"FailScan=1", "StatusError=1"}) {
        writeFile(daq / "cbsim.ini", std::string("[Faults]\n") + fault + "\n");
        EXPECT_EQ(einlesen(*st, pa, st->ikanal1, st->ikanal2), -1.0f) << fault;
    }
    writeFile(daq / "cbsim.ini", "");
    EXPECT_EQ(einlesen(*st, pa, st->ikanal1, st->ikanal2), 0.0f);
}

}  // namespace
}  // namespace lc
