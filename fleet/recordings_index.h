// SPDX-License-Identifier: GPL-3.0-or-later
// The night's recordings: recordings.csv with the columns logger,file,start
// (start in ISO 8601 UTC, e.g. 2027-01-04T02:00:00.125Z; files relative to
// the index), one recording per logger. A Broadcast WAV whose bext chunk
// carries its start needs no start in the index.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/recording_info.h"

namespace lc::fleet {

struct LoggerRecording {
    std::string logger;
    std::string file;             // as written in the index
    std::filesystem::path path;   // relative names from the index's folder
    UtcInstant start;
    double rateHz = 0;
    double seconds = 0;
};

// Reads the index and each recording's header; false when the index itself
// cannot be read. Each row that cannot be taken (a start that does not
// parse, a missing file, no recording, a logger twice) goes to `problems`
// with its line and is left out.
bool readRecordingsIndex(const std::filesystem::path& index, std::vector<LoggerRecording>& recordings,
                         std::vector<std::string>& problems);

}  // namespace lc::fleet
