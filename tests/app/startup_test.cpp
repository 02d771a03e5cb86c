// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/measurement_io.h"
#include "app/program_state.h"
#include "tests/support/temp_dir.h"
#include "acq/measurement_setup.h"
#include "files/measurement_file.h"

namespace lc {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fixture and folder, but start() may be called several times within one
// test; the later calls then find the files the earlier ones left.
class StartupTest : public ::testing::Test {
protected:
    std::unique_ptr<ProgramState> start() {
        // The order matters: the state is prepared first, init then works on the folder, and
        // finishStartup completes what init set up. report_ keeps only the outcome of the latest
        // call.
        auto st = std::make_unique<ProgramState>();
        prepareHeadlessState(*st);
        report_ = init(*st, dir_);
        finishStartup(*st);
        return st;
    }

    const test::TempDir tmp_{"leakcorr-startup"};
    // Taken from tmp_, which therefore has to be declared first; tmp_ also has to live as long as
    // the folder is used.
    const fs::path dir_ = tmp_.path();
    StartupReport report_;
};

TEST_F(StartupTest, FirstStartWritesEveryStartFileAndShowsTheDefaultStretch) {
    auto st = start();
    EXPECT_FALSE(report_.startMeasurementRead);
    EXPECT_TRUE(report_.startMeasurementWritten);
    for (const char* name : {"cwstart.cor", "cwparast.dat", "cwparain.dat", "cwsvelst.dat", "cwsvelin.dat"})
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;

    const TParameterStruct& pa = st->parameterStruct;
    EXPECT_EQ(+pa.ucsteuer[steuer::kSectionCount], 0);
    EXPECT_EQ(+pa.ucsteuer[steuer::kKind], 0);
    EXPECT_FLOAT_EQ(pa.flaenge[0][0][0], 150.0f);
    EXPECT_FLOAT_EQ(pa.fvschall[0][0][0], 1260.0f);
    EXPECT_FLOAT_EQ(pa.frohrdn[0][0][0], 125.0f);
    // The travel time over the whole stretch is length by velocity: 150 / 1260, about 0.119.
    EXPECT_FLOAT_EQ(pa.fgeslaufzeit, 150.0f / 1260.0f);
    EXPECT_EQ(+pa.ucsteuer[steuer::kRunState], 4);         // Continue is not possible
    EXPECT_EQ(+pa.ucsteuer[steuer::kShowCorrelation], 1);  // correlation shown
    EXPECT_EQ(+pa.ucsteuer[steuer::kShowCoherence], 1);    // coherence shown
    EXPECT_FLOAT_EQ(st->ergebnisStruct.fvschallberech[0][0], 999.0f);
    // Both further copies must match the parameters in every byte, so a parameter changed late in
    // the start without updating palaS and paprnS fails here.
    EXPECT_EQ(std::memcmp(&st->palaS, &st->parameterStruct, sizeof(TParameterStruct)), 0);
    EXPECT_EQ(std::memcmp(&st->paprnS, &st->parameterStruct, sizeof(TParameterStruct)), 0);
    // The ramp test signal leaves a correlation curve with a peak.
    EXPECT_GT(+pa.fmaxkkf, 1e-5f);
    EXPECT_EQ(st->FileName, (dir_ / "cwstart.cor").string());
}

// The first state stays alive beside the second, so the result read back can be compared with the
// one that was written.
TEST_F(StartupTest, SecondStartReadsTheWrittenStartMeasurement) {
    auto first = start();
    auto second = start();
    EXPECT_TRUE(report_.startMeasurementRead);
    EXPECT_FLOAT_EQ(second->parameterStruct.flaenge[0][0][0], 150.0f);
    EXPECT_EQ(+second->parameterStruct.ucsteuer[steuer::kSaveState], 1);
    EXPECT_EQ(+second->parameterStruct.uiberechpkte, +first->parameterStruct.uiberechpkte);
    EXPECT_EQ(+second->ergebnisStruct.ikkfdelth[0][0], +first->ergebnisStruct.ikkfdelth[0][0]);
}

// The middle index is the section count less one and the first index the section. The default 150
// is divided evenly: 150 / 2 = 75 for both of two sections and 150 / 3 = 50 for the third of
// three.
TEST_F(StartupTest, EachSectionCountKeepsItsOwnPipeData) {
    auto st = start();
    const TParameterStruct& pa = st->parameterStruct;
    EXPECT_FLOAT_EQ(pa.flaenge[0][1][0], 75.0f);
    EXPECT_FLOAT_EQ(pa.flaenge[1][1][0], 75.0f);
    EXPECT_FLOAT_EQ(pa.flaenge[2][2][0], 50.0f);
    EXPECT_FLOAT_EQ(pa.flaenge[0][0][0], 150.0f);
}

TEST_F(StartupTest, ABrokenStartMeasurementIsReplacedByTheDefaults) {
    {
        std::FILE* f = std::fopen((dir_ / "cwstart.cor").c_str(), "wb");
        std::fputs("not a measurement", f);
        // Closing flushes the text to disk, so start() below meets the complete broken file.
        std::fclose(f);
    }
    auto st = start();
    EXPECT_FALSE(report_.startMeasurementRead);
    EXPECT_FLOAT_EQ(st->parameterStruct.flaenge[0][0][0], 150.0f);
    ProgramState check;
    prepareHeadlessState(check);
    // Opening the file in a separate state shows that the start also replaced the broken file on
    // disk, beyond falling back to defaults in memory.
    EXPECT_EQ(openMeasurement(check, dir_ / "cwstart.cor"), kMessOk);
}

TEST_F(StartupTest, SavedMeasurementReopensWithTheSameResult) {
    auto st = start();
    const fs::path file = dir_ / "site.cor";
    ASSERT_EQ(saveMeasurement(*st, file), kMessOk);
    EXPECT_EQ(+st->parameterStruct.ucsteuer[steuer::kSaveState], 1);
    // A newly prepared state knows nothing of st, so the matching results below can come only from
    // the file.
    ProgramState other;
    prepareHeadlessState(other);
    ASSERT_EQ(openMeasurement(other, file), kMessOk);
    // The two routes leave different save states: 1 after saving, 2 after opening.
    EXPECT_EQ(+other.parameterStruct.ucsteuer[steuer::kSaveState], 2);
    EXPECT_EQ(+other.parameterStruct.ucsteuer[steuer::kRunState], 4);
    EXPECT_EQ(+other.ergebnisStruct.ikkfdelth[0][0], +st->ergebnisStruct.ikkfdelth[0][0]);
    EXPECT_FLOAT_EQ(other.ergebnisStruct.fd1h[0][0], st->ergebnisStruct.fd1h[0][0]);
}

TEST_F(StartupTest, FailedSaveLeavesTheMeasurementUnsaved) {
    auto st = start();
    // Set to 0 first because a successful save sets 1; a failed save that marked the measurement
    // as saved would show.
    st->parameterStruct.ucsteuer[steuer::kSaveState] = 0;
    EXPECT_NE(saveMeasurement(*st, dir_ / "no-such-folder" / "x.cor"), kMessOk);
    EXPECT_EQ(+st->parameterStruct.ucsteuer[steuer::kSaveState], 0);
    // The file name may change only once the save has succeeded.
    EXPECT_NE(st->FileName, (dir_ / "no-such-folder" / "x.cor").string());

    // The writer refuses spectra that do not fit the run: no empty file stays.
    arrayloe(*st);
    // This folder can be written to, unlike the one above, so the refusal comes from the cleared
    // arrays and not from the path.
    EXPECT_NE(saveMeasurement(*st, dir_ / "x.cor"), kMessOk);
    EXPECT_FALSE(fs::exists(dir_ / "x.cor"));
}

}  // namespace
}  // namespace lc
