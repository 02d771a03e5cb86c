// SPDX-License-Identifier: GPL-3.0-or-later
// The night's results on the map: every pair with a trusted result places
// its leak along the pair's path at the distance from the first logger.
// Results of different pairs that lie within their ± (or 1 % of the
// spacing) of each other are one leak; the leaks are ranked by the strength
// of the evidence of every pair that heard them.
#pragma once

#include <string>
#include <vector>

#include "fleet/network.h"
#include "fleet/pairing.h"
#include "fleet/pipe_graph.h"

namespace lc::fleet {

struct HeardLeak {  // one pair's result
    const LoggerPair* pair = nullptr;
    double distance1 = 0;  // from logger1 along the path
    double distance2 = 0;
    double uncertainty = 0;
    double coherenceAtPeak = 0;
    double evidence = 0;   // the coherence at the peak in noise deviations
    std::vector<std::string> flags;
    LonLat place;
    int edge = -1;
};

struct Leak {
    std::vector<HeardLeak> heard;  // the most certain first
    double evidence = 0;           // summed over the pairs
    const HeardLeak& best() const { return heard.front(); }
};

// The leaks of the batch's JSON lines (`lines`, the text of pairs.jsonl or
// the concatenation of its shards), strongest first. `problems` gets each
// line that names no pair of this network or is no JSON.
std::vector<Leak> mapLeaks(const Network& network, const PipeGraph& graph, const std::vector<LoggerPair>& pairs,
                           const std::string& lines, std::vector<std::string>& problems);

// leaks.geojson (RFC 7946) or, for "GPKG", a GeoPackage layer "leaks";
// written whole or not at all. False with `error`.
bool writeLeaks(const Network& network, const std::vector<Leak>& leaks, const std::string& path,
                const std::string& driver, std::string& error);

// alarms.csv: the leaks by rank, with the nearest pipe and the coordinates.
std::string alarmsCsv(const Network& network, const PipeGraph& graph, const std::vector<Leak>& leaks);

}  // namespace lc::fleet
