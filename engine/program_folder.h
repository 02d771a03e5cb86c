// SPDX-License-Identifier: GPL-3.0-or-later
// The program folder of a headless evaluation: its start-up and the start
// files it writes there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program_state.h"

namespace lc::engine {

// `dir`, or the per-user data folder when it is empty.
std::filesystem::path programFolder(const std::string& dir);
// Creates `folder` (and its parents) when missing; true when it is a folder.
bool makeFolder(const std::filesystem::path& folder);
// What the start-up in `folder` could not write, with the file system's
// reason, or empty when everything is written: the start files that are
// missing, and cwstart.cor as kept from before when `startFileWritten` is
// false but the file is there.
std::string unwrittenStartFiles(const std::filesystem::path& folder, bool startFileWritten);

// A headless program state after the start-up in `folder`.
std::unique_ptr<ProgramState> startedState(const std::filesystem::path& folder);

// Writes the start files a run writes into `folder` (for a run over a
// recording or arrays, without a board), once, before runs that share the
// folder take copies of startedState(folder); false when they cannot be
// written.
bool writeStartFiles(const std::filesystem::path& folder, bool recording);

// The passes a run that is to reach `wanted` makes: a new run's 16, then
// continuations that double it, by 512 at a time from 512 passes on.
int32_t reachedPasses(int32_t wanted);

}  // namespace lc::engine
