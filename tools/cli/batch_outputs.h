// SPDX-License-Identifier: GPL-3.0-or-later
// Where a batch writes each row's measurement, and what it must never write
// over. The names follow from the manifest alone, so every shard of a batch
// and every resumed run of it gives a row the same file.
#pragma once

#include <filesystem>
#include <string>

#include "tools/cli/batch_manifest.h"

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

enum class ExistingOutput {
    kNone,
    kComplete,    // a whole measurement: what an earlier run of the batch wrote
    kIncomplete,  // something else
};
ExistingOutput existingOutput(const std::filesystem::path& out);

// Removes what saves of the rows' measurement files that were killed left
// beside them; temporaries of any other file are left alone.
void sweepOutputTemporaries(const Manifest& manifest);

}  // namespace lc::cli
