// SPDX-License-Identifier: GPL-3.0-or-later
// The files a first start writes must be the files the next start reads.
#include <gtest/gtest.h>

#include <memory>

#include "app/program_state.h"
#include "app/startup.h"
#include "dialogs/parameter_files.h"
#include "dialogs/velocity_tables.h"
#include "files/measurement_file.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

// Two start-ups run in turn on one temporary folder, each with its own ProgramState, so the folder
// is all they share. The first finds no start measurement and writes one; the second has to read
// it and arrive at the same point count and spectrum size.
TEST(StartFiles, AFirstStartWritesFilesTheNextStartReads) {
    test::TempDir dir;
    auto first = std::make_unique<ProgramState>();
    prepareHeadlessState(*first);
    const StartupReport written = init(*first, dir.path());
    EXPECT_FALSE(written.startMeasurementRead);
    EXPECT_TRUE(written.startMeasurementWritten);
    EXPECT_TRUE(finishStartup(*first));
    for (const char* name : {kStartMeasurementFile, kStandardParameterFile, kIndividualParameterFile,
                             kStandardVelocityFile, kIndividualVelocityFile})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;

    auto next = std::make_unique<ProgramState>();
    prepareHeadlessState(*next);
    const StartupReport read = init(*next, dir.path());
    EXPECT_TRUE(read.startMeasurementRead);
    EXPECT_EQ(read.parameterSetResult, kParaOk);
    EXPECT_EQ(read.velocityTableResult, kVschallOk);
    // The unary plus passes a promoted copy, so the macro, which takes its arguments by reference,
    // binds to a temporary and not to the field itself.
    EXPECT_EQ(+next->parameterStruct.uiberechpkte, +first->parameterStruct.uiberechpkte);
    EXPECT_EQ(next->fspec12real.size(), first->fspec12real.size());
}

}  // namespace
}  // namespace lc
