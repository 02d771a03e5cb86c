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

// Takes a row's outcome; false stops the batch (its output cannot be written).
using RowSink = std::function<bool(std::size_t row, const CommandOutcome& outcome)>;

// Runs every row on `jobs` workers (0: one per core). `sink` gets each row's
// outcome on the calling thread, in manifest order, as soon as the rows
// before it are done; `progress` (may be empty) the number of rows done,
// about five times a second. Returns the number of rows `sink` took before
// it stopped the batch (all of them when it never did); the rows after it
// may have run, but no sink saw them.
std::size_t runBatchRows(const Manifest& manifest, std::size_t jobs, const RowSink& sink,
                         const std::function<void(std::size_t done)>& progress = {});

// Writes the start files the measured rows would write into the program
// folder `dir`, once, before the workers share it; true when there are none.
bool prepareSharedFolder(const Manifest& manifest, const std::string& dir);

}  // namespace lc::cli
