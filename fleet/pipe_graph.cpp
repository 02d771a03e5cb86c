// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/pipe_graph.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "fleet/geodesy.h"
#include "fleet/spatial_grid.h"

namespace lc::fleet {
namespace {

// Cells of the edge index; an edge is filed under every cell its box touches.
constexpr double kEdgeCellMetres = 64.0;
// The index's plane is about the first vertex; over a large network its
// scale drifts from the true one by a few per cent, so queries reach wider.
constexpr double kIndexReach = 1.2;

// Where a logger meets one edge. `off` starts at infinity so that the first edge considered beats
// an empty Snap; `logger` is filled in once the best edge is accepted.
struct Snap {
    int logger = 0;
    double along = 0;  // metres from the edge's first node
    double off = std::numeric_limits<double>::infinity();
};

// Joins the pipes' vertices into nodes and edges, then snaps the loggers to those edges and splits
// them where loggers sit, and lists the edges at each node last. Node and edge numbers are
// positions in g_, from which nothing is removed, so a number handed out earlier stays valid.
// build() moves the graph out, so a builder serves one call.
class GraphBuilder {
public:
    // Keeps references to all three arguments, so they must outlive the builder. The first pipe,
    // if there is one, must have a point. The floor of 0.01 keeps the node cells larger than zero
    // when the join distance is 0.
    GraphBuilder(const Network& network, const GraphRules& rules, std::vector<std::string>& problems)
        : network_(network), rules_(rules), problems_(problems),
          plane_(network.pipes.empty() ? LonLat{} : network.pipes.front().points.front()),
          nodeIndex_(std::max(2 * rules.joinMetres, 0.01)), edgeIndex_(kEdgeCellMetres) {}

    PipeGraph build() {
        for (std::size_t p = 0; p < network_.pipes.size(); ++p) addPipe(int(p));
        placeLoggers();
        // Filled last, since placing loggers adds nodes and edges and moves the end of a split
        // edge.
        g_.incident.assign(g_.nodes.size(), {});
        for (std::size_t e = 0; e < g_.edges.size(); ++e) {
            g_.incident[std::size_t(g_.edges[e].from)].push_back(int(e));
            g_.incident[std::size_t(g_.edges[e].to)].push_back(int(e));
        }
        return std::move(g_);
    }

private:
    // The node at `p`: one already within the join distance, else a new one.
    int nodeAt(LonLat p) {
        const double x = plane_.x(p), y = plane_.y(p), r = rules_.joinMetres * kIndexReach;
        int found = -1;
        // Starting at the join distance makes it the limit as well: at 0.5 m, a node 0.4 m away is
        // taken, and then only one at 0.4 m or nearer replaces it. The node found keeps its own
        // place; `p` does not move it.
        double best = rules_.joinMetres;
        nodeIndex_.query(x - r, y - r, x + r, y + r, [&](int n) {
            const double d = geodesicMetres(p, g_.nodes[std::size_t(n)]);
            if (d <= best) {
                best = d;
                found = n;
            }
        });
        if (found >= 0) return found;
        return newNode(p);
    }

    // Grows nodes and nodeLogger together, so that both have an entry for each node; -1 means no
    // logger yet.
    int newNode(LonLat p) {
        const int n = int(g_.nodes.size());
        g_.nodes.push_back(p);
        g_.nodeLogger.push_back(-1);
        nodeIndex_.insert(n, plane_.x(p), plane_.y(p), plane_.x(p), plane_.y(p));
        return n;
    }

    void addPipe(int p) {
        const Pipe& pipe = network_.pipes[std::size_t(p)];
        // Enters the id even if all vertices fall on one node and no edge follows, so that a
        // logger naming this pipe is not told it is missing from the map.
        edgesOfPipe_.emplace(pipe.id, std::vector<int>{});
        int previous = nodeAt(pipe.points.front());
        for (std::size_t i = 1; i < pipe.points.size(); ++i) {
            const int next = nodeAt(pipe.points[i]);
            if (next == previous) continue;  // a vertex repeated, or within the join distance
            addEdge(previous, next, p);
            previous = next;
        }
    }

    int addEdge(int from, int to, int pipe) {
        const int e = int(g_.edges.size());
        const LonLat a = g_.nodes[std::size_t(from)], b = g_.nodes[std::size_t(to)];
        g_.edges.push_back({from, to, pipe, geodesicMetres(a, b)});
        edgeIndex_.insert(e, plane_.x(a), plane_.y(a), plane_.x(b), plane_.y(b));
        edgesOfPipe_[network_.pipes[std::size_t(pipe)].id].push_back(e);
        return e;
    }

    // The nearest point of edge `e` to `p`, in a plane about `p`.
    Snap snapTo(int e, LonLat p) const {
        const GraphEdge& edge = g_.edges[std::size_t(e)];
        const LocalPlane here(p);
        const LonLat a = g_.nodes[std::size_t(edge.from)], b = g_.nodes[std::size_t(edge.to)];
        const double ax = here.x(a), ay = here.y(a), bx = here.x(b), by = here.y(b);
        const double dx = bx - ax, dy = by - ay, squared = dx * dx + dy * dy;
        // Projects `p`, the origin of the plane, onto the edge and clamps to its ends. With a =
        // (-30, 4) and b = (70, 4), t = 3000 / 10000 = 0.3, so a 100 m edge gives along = 30 and
        // off = 4. An edge without length gives t = 0.
        const double t = squared > 0 ? std::clamp(-(ax * dx + ay * dy) / squared, 0.0, 1.0) : 0.0;
        Snap s;
        s.along = t * edge.metres;
        s.off = std::hypot(ax + t * dx, ay + t * dy);
        return s;
    }

    void placeLoggers() {
        g_.loggerNode.assign(network_.loggers.size(), -1);
        // Snaps are collected for all loggers before any edge is split: a split shortens the edge,
        // and distances measured along the whole edge would no longer fit it.
        std::map<int, std::vector<Snap>> snapsOfEdge;
        for (std::size_t l = 0; l < network_.loggers.size(); ++l) {
            const Logger& logger = network_.loggers[l];
            Snap best;
            int bestEdge = -1;
            auto consider = [&](int e) {
                Snap s = snapTo(e, logger.place);
                if (s.off < best.off) {
                    best = s;
                    bestEdge = e;
                }
            };
            // A logger that names its pipe is measured against that pipe's edges alone, even where
            // another pipe lies nearer.
            if (!logger.pipe.empty()) {
                auto it = edgesOfPipe_.find(logger.pipe);
                if (it == edgesOfPipe_.end()) {
                    problems_.push_back("logger " + logger.id + " names the pipe " + logger.pipe +
                                        ", which is not on the map");
                    continue;
                }
                for (int e : it->second) consider(e);
            } else {
                const double x = plane_.x(logger.place), y = plane_.y(logger.place);
                // 5 m of snap distance searches 7 m around the logger. An edge may be visited more
                // than once; the strict comparison in `consider` makes that harmless.
                const double r = rules_.snapMetres * kIndexReach + 1.0;
                edgeIndex_.query(x - r, y - r, x + r, y + r, consider);
            }
            if (bestEdge < 0 || best.off > rules_.snapMetres) {
                problems_.push_back("logger " + logger.id + " lies more than " + formatMetres(rules_.snapMetres) +
                                    " from " + (logger.pipe.empty() ? "every pipe" : "its pipe " + logger.pipe) +
                                    ": not on the network");
                continue;
            }
            best.logger = int(l);
            snapsOfEdge[bestEdge].push_back(best);
        }
        for (auto& [e, snaps] : snapsOfEdge) splitEdge(e, snaps);
    }

    // Puts the loggers snapped to edge `e` on nodes: an end node when they
    // sit within the join distance of it, else a new node that splits the edge.
    void splitEdge(int e, std::vector<Snap>& snaps) {
        std::sort(snaps.begin(), snaps.end(), [](const Snap& a, const Snap& b) { return a.along < b.along; });
        // Copies, not references: newNode and addEdge below may reallocate the vectors, and edge
        // `e` itself is changed at the first split.
        const GraphEdge original = g_.edges[std::size_t(e)];
        const LonLat a = g_.nodes[std::size_t(original.from)], b = g_.nodes[std::size_t(original.to)];
        int last = original.from;
        double lastAlong = 0;
        bool first = true;
        for (const Snap& s : snaps) {
            int node;
            // The start is tested first, so it wins on an edge so short that both ends are within
            // the join distance.
            if (s.along <= rules_.joinMetres) {
                node = original.from;
            } else if (s.along >= original.metres - rules_.joinMetres) {
                // This logger shares the node made for the one before it, and placeLogger then
                // reports it: at a join distance of 0.5 m, snaps at 30.0 and 30.3 m meet on one
                // node.
                node = original.to;
            } else if (s.along - lastAlong <= rules_.joinMetres && last != original.from) {
                node = last;
            } else {
                node = newNode(pointAlong(a, b, s.along));
                const LonLat from = g_.nodes[std::size_t(last)], here = g_.nodes[std::size_t(node)];
                // The first split shortens edge `e` in place, later ones append. Loggers at 30 and
                // 70 m of a 100 m edge leave `e` as 0 to 30, then add 30 to 70, and the line after
                // the loop adds 70 to 100.
                if (first) {
                    g_.edges[std::size_t(e)].to = node;
                    g_.edges[std::size_t(e)].metres = geodesicMetres(from, here);
                    first = false;
                } else {
                    addEdge(last, node, original.pipe);
                }
                last = node;
                lastAlong = s.along;
            }
            placeLogger(s.logger, node);
        }
        // Without a new node `last` is still the start, and edge `e` remains whole.
        if (last != original.from) addEdge(last, original.to, original.pipe);
    }

    // A node holds one logger and the first to come keeps it: along an edge the one nearer its
    // start, between edges the one on the lower edge number. The other's loggerNode stays -1.
    void placeLogger(int logger, int node) {
        const int there = g_.nodeLogger[std::size_t(node)];
        if (there >= 0) {
            problems_.push_back("logger " + network_.loggers[std::size_t(logger)].id + " sits where logger " +
                                network_.loggers[std::size_t(there)].id + " sits; it is left out");
            return;
        }
        g_.nodeLogger[std::size_t(node)] = logger;
        g_.loggerNode[std::size_t(logger)] = node;
    }

    static std::string formatMetres(double m) {
        char text[32];
        std::snprintf(text, sizeof text, "%g m", m);
        return text;
    }

    const Network& network_;
    const GraphRules& rules_;
    std::vector<std::string>& problems_;
    LocalPlane plane_;
    // The edge index is not updated when a split shortens an edge, so it must not be queried for
    // exact pieces after placeLoggers has begun splitting.
    SpatialGrid nodeIndex_, edgeIndex_;
    std::unordered_map<std::string, std::vector<int>> edgesOfPipe_;
    PipeGraph g_;
};

}  // namespace

// Adds to `problems` without clearing it. The graph refers to pipes and loggers by their positions
// in `network`, so it fits only that network in that order.
PipeGraph buildGraph(const Network& network, const GraphRules& rules, std::vector<std::string>& problems) {
    return GraphBuilder(network, rules, problems).build();
}

}  // namespace lc::fleet
