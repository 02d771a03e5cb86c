// SPDX-License-Identifier: GPL-3.0-or-later
// The pairs of a night as a batch manifest, pairs.csv: per pair the two
// loggers' files, how much later the second starts, the path's sections and
// the loggers' ids. Only pairs whose recordings overlap long enough for a
// run are listed; the others are reported.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fleet/network.h"
#include "fleet/pairing.h"
#include "fleet/recordings_index.h"

namespace lc::fleet {

struct PairRow {
    const LoggerPair* pair = nullptr;
    const LoggerRecording* first = nullptr;
    const LoggerRecording* second = nullptr;
    double offsetSeconds = 0;   // how much later the second recording starts
    double overlapSeconds = 0;
};

// The seconds of recording a pair with these sections needs for its first run.
using OverlapNeed = std::function<double(const std::vector<PipeSection>&)>;

// The rows of the pairs whose loggers both have a recording that overlaps
// the other's by what `need` says. `problems` gets every logger of the
// index not on the map and of the map without a recording, and every pair
// left out for too short an overlap (no_overlap).
std::vector<PairRow> pairRows(const Network& network, const std::vector<LoggerPair>& pairs,
                              const std::vector<LoggerRecording>& recordings, const OverlapNeed& need,
                              std::vector<std::string>& problems);

// "L1:V1;L2:V2" as a manifest cell.
std::string sectionsCell(const std::vector<PipeSection>& sections);

// pairs.csv: file names relative to the manifest's folder `dir`.
std::string pairsCsv(const Network& network, const std::vector<PairRow>& rows, const std::filesystem::path& dir);

}  // namespace lc::fleet
