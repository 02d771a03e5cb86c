// SPDX-License-Identifier: GPL-3.0-or-later
// The manifest of a batch: a CSV file with the header
// file,sections[,kind,band,curve,window,passes,auto_filter] and one
// recording (WAV or another libsndfile format) or stored .cor per row, or
// two loggers' recordings: file and file2 (the first channel of each) with
// offset_s, how much later file2 starts, and the loggers' ids in logger1 and
// logger2, which the row's result repeats. Each
// row becomes the command line of the measure or evaluate command it stands
// for, so a row is checked and run exactly as that command would be. "-"
// reads the manifest from standard input; its relative paths are then taken
// from the current folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/csv_cells.h"
#include "tools/cli/cli_options.h"

namespace lc::cli {

struct ManifestRow {
    int line = 0;                // line number in the manifest
    std::string file;            // the file cell as written
    std::filesystem::path path;  // the file, relative paths taken from the manifest's folder
    bool stored = false;         // a .cor: evaluated, not measured
    std::string file2;           // a second logger's recording for channel 2, as written
    std::filesystem::path path2;
    std::string logger1, logger2;   // the loggers' ids, given back with the result
    Options options;                // valid when usageError is empty
    std::string usageError;         // a cell the command would not take
    std::filesystem::path outFile;  // with --out-dir: where its measurement is written
    bool skip = false;              // its measurement is written already (--skip-existing)
};

struct Manifest {
    std::vector<ManifestRow> rows;
    std::filesystem::path path;  // the manifest file; empty when read from standard input
};

// Reads the manifest; false with `error` set when the file cannot be read or
// its header is not one of the above. A bad cell fails only its own row.
bool readManifest(const std::filesystem::path& path, Manifest& manifest, std::string& error);

// The same for a manifest's text, its relative paths taken from `folder`
// (none: the current folder); `name` names the manifest in errors.
bool parseManifest(const std::string& text, const std::filesystem::path& folder, const std::string& name,
                   Manifest& manifest, std::string& error);

using lc::csvCell;
using lc::splitCsvLine;

}  // namespace lc::cli
