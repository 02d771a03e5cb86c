// SPDX-License-Identifier: GPL-3.0-or-later
// Where a batch writes each row's measurement, and what it must never write
// over. The names follow from the manifest alone, so every shard of a batch
// and every resumed run of it gives a row the same file.
#pragma once

#include <filesystem>
#include <string>

#include "tools/cli/batch_manifest.h"
#include "tools/cli/cli_options.h"

namespace lc::cli {

// Names each row's measurement file below `outDir`: the row's relative path
// mirrored there with the ending .cor (a path that is absolute or climbs
// out of the manifest's folder keeps its file name alone), and
// "NAME.lineN.cor" after its manifest line N for a row whose name a row
// before it took already. No two rows get one name.
void assignOutFiles(Manifest& manifest, const std::filesystem::path& outDir);

// Empty when no row's measurement file and not `csv` is a file the batch
// reads (a row's file, the manifest), else the reason naming both.
std::string outputOverInput(const Manifest& manifest, const std::string& csv);

// The CSV file a shard writes: with --shard K/N each shard has its own,
// "rows.csv" becoming "rows.K.csv", so shards that share a folder never
// replace each other's rows. Standard output and a batch without shards
// keep `csv`.
std::string shardCsvFile(const std::string& csv, const Shard& shard);

enum class ExistingOutput {
    kNone,
    kComplete,    // a whole measurement: what an earlier run of the batch wrote
    kIncomplete,  // something else
};
ExistingOutput existingOutput(const std::filesystem::path& out);

// A row's measurement is saved under this name beside its own ("NAME.cor"
// + ".pending") and renamed to its own name only once the row's line is
// written, so that a row whose line was lost (a full disk, a kill) never
// looks done to --skip-existing.
std::filesystem::path pendingOutFile(const std::filesystem::path& out);
// Renames the pending measurement of `out` into place; true when done or
// when there is none, else false with the reason.
bool publishOutFile(const std::filesystem::path& out, std::string& error);
// Removes the pending measurement of `out`: its row is not done.
void discardOutFile(const std::filesystem::path& out);

// Removes what saves of the rows' measurement files that were killed left
// beside them (temporaries and pending measurements); temporaries of any
// other file are left alone.
void sweepOutputTemporaries(const Manifest& manifest);

}  // namespace lc::cli
