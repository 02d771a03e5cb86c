// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/pairing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <queue>

#include "fleet/geodesy.h"

namespace lc::fleet {
namespace {

// Shortest paths from one logger, out to the spacing, never through
// another logger. The arrays are kept between searches and only the nodes
// touched are reset, so a search costs what it reaches.
class LocalSearch {
public:
    // An infinite distance marks a node as untouched, and run relies on that between searches. The
    // graph is held by reference and must outlive the search.
    explicit LocalSearch(const PipeGraph& g)
        : g_(g), distance_(g.nodes.size(), std::numeric_limits<double>::infinity()), via_(g.nodes.size(), -1) {}

    // The loggers reached (their nodes) from `start`.
    std::vector<int> run(int start, double limit) {
        for (int n : touched_) {
            distance_[std::size_t(n)] = std::numeric_limits<double>::infinity();
            via_[std::size_t(n)] = -1;
        }
        touched_.clear();
        std::vector<int> reached;
        using Entry = std::pair<double, int>;
        // std::greater turns the queue into a min-heap, so the nearest open node comes out first
        // and its distance is final.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        set(start, 0, -1);
        open.push({0, start});
        while (!open.empty()) {
            const auto [d, n] = open.top();
            open.pop();
            // A node is pushed again when a shorter way to it turns up; the older, longer entry is
            // still in the queue and is skipped here.
            if (d > distance_[std::size_t(n)]) continue;
            // The start is itself a logger's node and has to be exempt, or the search would end
            // before its first edge.
            if (n != start && g_.nodeLogger[std::size_t(n)] >= 0) {
                reached.push_back(n);
                continue;  // a path goes no further than the next logger
            }
            for (int e : g_.incident[std::size_t(n)]) {
                const GraphEdge& edge = g_.edges[std::size_t(e)];
                const int next = edge.from == n ? edge.to : edge.from;
                const double nd = d + edge.metres;
                // The limit itself still counts as within reach. The strict comparison keeps the
                // first of two equally long ways and avoids a second entry at the same distance,
                // so a logger is reported once.
                if (nd <= limit && nd < distance_[std::size_t(next)]) {
                    set(next, nd, e);
                    open.push({nd, next});
                }
            }
        }
        return reached;
    }

    // Holds only until the next run, which resets the arrays; the same goes for pathTo.
    double distance(int n) const { return distance_[std::size_t(n)]; }

    std::vector<PathStep> pathTo(int n) const {
        std::vector<PathStep> steps;
        // Walks back from the node along the edges it was reached by until the start, whose entry
        // is -1, then turns the list round. Each step keeps the node it is entered from, which
        // gives the edge its direction of travel.
        for (int e; (e = via_[std::size_t(n)]) >= 0;) {
            const GraphEdge& edge = g_.edges[std::size_t(e)];
            const int previous = edge.from == n ? edge.to : edge.from;
            steps.push_back({e, previous});
            n = previous;
        }
        std::reverse(steps.begin(), steps.end());
        return steps;
    }

private:
    void set(int n, double d, int via) {
        // Must look at the distance before it is overwritten: only the first visit finds it
        // infinite, so a node enters the reset list once.
        if (std::isinf(distance_[std::size_t(n)])) touched_.push_back(n);
        distance_[std::size_t(n)] = d;
        via_[std::size_t(n)] = via;
    }

    const PipeGraph& g_;
    std::vector<double> distance_;
    std::vector<int> via_;
    std::vector<int> touched_;
};

std::string describeSections(const std::vector<PipeSection>& sections) {
    std::string text;
    for (const PipeSection& s : sections) {
        char item[96];
        std::snprintf(item, sizeof item, "%s%.1f m %s", text.empty() ? "" : ", ", s.metres, s.material.c_str());
        text += item;
    }
    return text;
}

}  // namespace

// First joins neighbouring edges of the same material and velocity, whatever their diameter, then
// folds short pieces into a neighbour. Metres are only moved between sections, so their sum stays
// the length of the path.
std::vector<PipeSection> pathSections(const Network& network, const PipeGraph& graph,
                                      const std::vector<PathStep>& path, const PairingRules& rules) {
    std::vector<PipeSection> sections;
    for (const PathStep& step : path) {
        const GraphEdge& edge = graph.edges[std::size_t(step.edge)];
        const Pipe& pipe = network.pipes[std::size_t(edge.pipe)];
        if (!sections.empty() && sections.back().material == pipe.material &&
            sections.back().velocityMps == pipe.velocityMps)
            sections.back().metres += edge.metres;
        else
            sections.push_back({edge.metres, pipe.velocityMps, pipe.material});
    }
    // A piece shorter than the minimum (a logger just past a joint) changes
    // the transit time by microseconds; the evaluation does not take it as
    // a section of its own.
    for (std::size_t i = 0; i < sections.size() && sections.size() > 1;) {
        if (sections[i].metres >= rules.minSectionMetres) {
            ++i;
            continue;
        }
        // A short piece goes to the section before it, the very first one to the section after it,
        // and takes on that section's velocity. A lone section stays, however short.
        const std::size_t into = i > 0 ? i - 1 : 1;
        sections[into].metres += sections[i].metres;
        sections.erase(sections.begin() + std::ptrdiff_t(i));
        // Its neighbours may now be of one material and velocity.
        if (i > 0 && i < sections.size() && sections[i - 1].material == sections[i].material &&
            sections[i - 1].velocityMps == sections[i].velocityMps) {
            // With a minimum of 1 m, 80 m of A, 0.4 m of B and 60 m of A first become 80.4 m and
            // 60 m of A, and here one section of 140.4 m.
            sections[i - 1].metres += sections[i].metres;
            sections.erase(sections.begin() + std::ptrdiff_t(i));
        }
        // Starts over because the list has changed; each restart follows a removal, so the loop
        // ends.
        i = 0;
    }
    return sections;
}

// Runs one search per logger that has a node in the graph. The pairs come out ordered by the first
// id and then the second, compared as text, so "L10" stands before "L9".
std::vector<LoggerPair> pairLoggers(const Network& network, const PipeGraph& graph, const PairingRules& rules,
                                    std::vector<std::string>& problems) {
    std::vector<int> order(network.loggers.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return network.loggers[std::size_t(a)].id < network.loggers[std::size_t(b)].id; });
    std::vector<LoggerPair> pairs;
    LocalSearch search(graph);
    for (int l : order) {
        const int start = graph.loggerNode[std::size_t(l)];
        if (start < 0) continue;
        std::vector<int> reached = search.run(start, rules.maxSpacingMetres);
        std::vector<LoggerPair> found;
        for (int node : reached) {
            const int other = graph.nodeLogger[std::size_t(node)];
            // Two loggers find each other from both ends; the pair is kept only in the search from
            // the smaller id, which therefore becomes logger1 and the origin of the path.
            if (!(network.loggers[std::size_t(l)].id < network.loggers[std::size_t(other)].id)) continue;
            LoggerPair pair;
            pair.logger1 = l;
            pair.logger2 = other;
            pair.path = search.pathTo(node);
            pair.metres = search.distance(node);
            pair.sections = pathSections(network, graph, pair.path, rules);
            // Counted after short pieces were folded in, so a sliver of pipe at a joint does not
            // cost a pair its place.
            if (int(pair.sections.size()) > rules.maxSections) {
                problems.push_back("pair " + network.loggers[std::size_t(l)].id + "-" +
                                   network.loggers[std::size_t(other)].id + ": its path needs " +
                                   std::to_string(pair.sections.size()) + " sections (" +
                                   describeSections(pair.sections) + "), more than " +
                                   std::to_string(rules.maxSections) + "; left out");
                continue;
            }
            found.push_back(std::move(pair));
        }
        // The search returns loggers by growing distance, so they are put in order of id here.
        std::sort(found.begin(), found.end(), [&](const LoggerPair& a, const LoggerPair& b) {
            return network.loggers[std::size_t(a.logger2)].id < network.loggers[std::size_t(b.logger2)].id;
        });
        for (auto& p : found) pairs.push_back(std::move(p));
    }
    return pairs;
}

// `metres` counts from the first node of the path. An empty path gives the default place, 0/0.
LonLat placeOnPath(const PipeGraph& graph, const std::vector<PathStep>& path, double metres) {
    if (path.empty()) return {};
    const int e = edgeOnPath(graph, path, metres);
    double before = 0;
    for (const PathStep& step : path) {
        const GraphEdge& edge = graph.edges[std::size_t(step.edge)];
        if (step.edge == e) {
            const int to = edge.from == step.from ? edge.to : edge.from;
            // On edges of 100 m and 50 m, 120 m lies 20 m into the second. The clamp puts a
            // negative distance at the start and 200 m at the far end of the last edge.
            return pointAlong(graph.nodes[std::size_t(step.from)], graph.nodes[std::size_t(to)],
                              std::clamp(metres - before, 0.0, edge.metres));
        }
        before += edge.metres;
    }
    return {};
}

int edgeOnPath(const PipeGraph& graph, const std::vector<PathStep>& path, double metres) {
    double before = 0;
    for (const PathStep& step : path) {
        const double length = graph.edges[std::size_t(step.edge)].metres;
        // A distance exactly at a joint belongs to the edge before it: with edges of 100 m and 50
        // m, 100 gives the first. A negative distance gives the first edge as well.
        if (metres <= before + length) return step.edge;
        before += length;
    }
    // Past the end, also by mere rounding, the last edge is the answer; -1 means an empty path.
    return path.empty() ? -1 : path.back().edge;
}

}  // namespace lc::fleet
