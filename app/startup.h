// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up the measurement state when the program starts: the built-in
// defaults, the start measurement cwstart.cor, the parameter sets and the
// sound-velocity tables in the program folder. Missing files are written
// from the defaults; the program never stops for them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_state.h"

namespace lc {

inline constexpr const char* kStartMeasurementFile = "cwstart.cor";

// The screen layout and curve records a 1024 x 768 screen gives, for a
// program without a window (the command line, tests).
void prepareHeadlessState(ProgramState& st);

// The defaults that hold whether or not cwstart.cor can be read: gains,
// level bars, folders.
void setStartDefaults(ProgramState& st, const std::filesystem::path& programFolder);

// The built-in measurement of a first start: one 150 m section at 1260 m/s,
// the set-up, the curve windows over the whole range and the ramp test
// signal processed so that the screen is not empty.
void setBuiltinMeasurement(ProgramState& st);

// Runs the ramp test signal through conversion, transform, correlation and
// result computation, once without and once with the TOP function.
void processTestSignal(ProgramState& st);

struct StartupReport {
    bool startMeasurementRead = false;  // false: the built-in measurement was written
    bool startMeasurementWritten = false;
    int parameterSetResult = 0;   // result of reading cwparain.dat
    int velocityTableResult = 0;  // result of reading cwsvelst.dat
};

// The whole data set-up of the start: defaults, start measurement, parameter
// sets, sound-velocity tables, and the copies palaS, paS and paprnS. The
// screen layout (scrachsStruct and the curve records) must be set before.
StartupReport init(ProgramState& st, const std::filesystem::path& programFolder);

// The end of the start: the sampling set-up on parameterStruct and
// cwstart.cor written again from the current state.
bool finishStartup(ProgramState& st);

// The start files (cwstart.cor, the parameter sets, the velocity tables)
// that are not in `programFolder`: those the start-up could not write.
std::vector<std::string> missingStartFiles(const std::filesystem::path& programFolder);

// finishStartup without writing cwstart.cor: for runs that share one program
// folder whose start file is already written (the batch workers).
void applyStartSetUp(ProgramState& st);

}  // namespace lc
