// SPDX-License-Identifier: GPL-3.0-or-later
// The limits of a settings record, checked before anything runs, so that a
// caller other than the command line (which checks as it parses) gets the
// same refusals.
#pragma once

#include <string>
#include <string_view>

#include "dsp/pipe_velocity.h"
#include "engine/settings.h"

namespace lc::engine {

// Limits of the pipe fields of the main window.
inline constexpr float kMinLength = 1.0f, kMaxLength = 3000.0f;
inline constexpr float kMinVelocity = 150.0f, kMaxVelocity = 2000.0f;

// What is wrong with `settings`, or empty when nothing is.
std::string settingsProblem(const Settings& settings);

// What is wrong with the velocity calculator's inputs, or empty when
// nothing is; the caller names the option or argument in front.
std::string materialProblem(std::string_view key);
std::string pipeWallProblem(const PipeWall& wall);
std::string waterTemperatureProblem(double temperatureC);

}  // namespace lc::engine
