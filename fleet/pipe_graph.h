// SPDX-License-Identifier: GPL-3.0-or-later
// The network as a graph: a node where pipes' vertices coincide (within the
// join distance) and where a logger sits, an edge for every straight piece of
// a pipe between two nodes, with its geodesic length.
#pragma once

#include <string>
#include <vector>

#include "fleet/network.h"

namespace lc::fleet {

struct GraphEdge {
    int from = 0;
    int to = 0;
    int pipe = 0;       // index into Network::pipes
    double metres = 0;  // geodesic length
};

struct PipeGraph {
    std::vector<LonLat> nodes;
    std::vector<GraphEdge> edges;
    std::vector<std::vector<int>> incident;  // the edges at each node
    std::vector<int> loggerNode;             // per logger of the network; -1: not on the network
    std::vector<int> nodeLogger;             // per node: the logger there, or -1
};

struct GraphRules {
    double joinMetres = 0.5;  // vertices closer than this are one node
    double snapMetres = 5.0;  // a logger farther from every pipe is not on the network
};

// Builds the graph and places every logger on its pipe (or on the nearest
// pipe within the snap distance); `problems` gets each logger that could not
// be placed, by id.
PipeGraph buildGraph(const Network& network, const GraphRules& rules, std::vector<std::string>& problems);

}  // namespace lc::fleet
