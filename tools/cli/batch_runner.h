// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a batch on a pool of worker threads, each row in a program
// state of its own; the results come back in manifest order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "tools/cli/batch_manifest.h"
#include "tools/cli/commands.h"

namespace lc::cli {

using RowSink = std::function<void(std::size_t row, const CommandOutcome& outcome)>;

// Runs every row on `jobs` workers (0: one per core). `sink` gets each row's
// outcome on the calling thread, in manifest order, as soon as the rows
// before it are done; `progress` (may be empty) the number of rows done,
// about five times a second.
void runBatchRows(const Manifest& manifest, std::size_t jobs, const RowSink& sink,
                  const std::function<void(std::size_t done)>& progress = {});

// Writes the start files the measured rows would write into the program
// folder `dir`, once, before the workers share it; true when there are none.
bool prepareSharedFolder(const Manifest& manifest, const std::string& dir);

}  // namespace lc::cli
