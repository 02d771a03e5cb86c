// SPDX-License-Identifier: GPL-3.0-or-later
// Pairs of neighbouring loggers: two loggers whose network path is at most
// the spacing and passes no other logger. The path's pipes become the
// pair's pipe sections in order.
#pragma once

#include <string>
#include <vector>

#include "fleet/network.h"
#include "fleet/pipe_graph.h"

namespace lc::fleet {

// One edge of a path, walked from `from` to the other end.
struct PathStep {
    int edge = 0;
    int from = 0;
};

struct PipeSection {
    double metres = 0;
    double velocityMps = 0;
    std::string material;
};

struct LoggerPair {
    int logger1 = 0;  // indices into Network::loggers; logger1 has the smaller id
    int logger2 = 0;
    std::vector<PathStep> path;  // from logger1 to logger2
    double metres = 0;
    std::vector<PipeSection> sections;
};

struct PairingRules {
    double maxSpacingMetres = 500;
    int maxSections = 3;            // what the evaluation takes
    double minSectionMetres = 1.0;  // a shorter piece joins its neighbour
};

// Every pair of the graph's loggers, in the order of the first logger's id;
// `problems` gets each pair whose path needs more sections than the
// evaluation takes (the pair is left out).
std::vector<LoggerPair> pairLoggers(const Network& network, const PipeGraph& graph, const PairingRules& rules,
                                    std::vector<std::string>& problems);

// The sections of a path: consecutive pipes of the same material and
// velocity as one, a piece shorter than the rules' minimum joined to the
// one before it (or after it, at the start).
std::vector<PipeSection> pathSections(const Network& network, const PipeGraph& graph,
                                      const std::vector<PathStep>& path, const PairingRules& rules);

// The place `metres` along the path from its first node.
LonLat placeOnPath(const PipeGraph& graph, const std::vector<PathStep>& path, double metres);

// The edge of the path that holds the place `metres` along it.
int edgeOnPath(const PipeGraph& graph, const std::vector<PathStep>& path, double metres);

}  // namespace lc::fleet
