// SPDX-License-Identifier: GPL-3.0-or-later
// The graph of a network, its loggers on the pipes and the pairs along it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fleet/geodesy.h"
#include "fleet/pair_manifest.h"
#include "fleet/pairing.h"
#include "fleet/pipe_graph.h"

namespace lc::fleet {
namespace {

const LonLat kOrigin{13.4, 52.5};

LonLat at(double x, double y) {
    const LocalPlane plane(kOrigin);
    return {kOrigin.lon + x / plane.metresPerDegreeLon, kOrigin.lat + y / plane.metresPerDegreeLat};
}

Pipe pipe(const char* id, const char* material, double velocity, std::vector<std::pair<double, double>> points) {
    Pipe p;
    p.id = id;
    p.material = material;
    p.velocityMps = velocity;
    for (auto [x, y] : points) p.points.push_back(at(x, y));
    return p;
}

std::vector<std::string> pairNames(const Network& n, const std::vector<LoggerPair>& pairs) {
    std::vector<std::string> names;
    for (const auto& p : pairs)
        names.push_back(n.loggers[std::size_t(p.logger1)].id + "-" + n.loggers[std::size_t(p.logger2)].id);
    return names;
}

TEST(Pairing, PathsStopAtTheNextLoggerAndAtTheSpacing) {
    Network n;
    // A line of 0..900 m; a branch joins at an inner vertex (450 m) within 0.3 m.
    n.pipes = {pipe("main", "steel", 1200, {{0, 0}, {450, 0}, {900, 0}}),
               pipe("branch", "PE", 400, {{450.3, 0}, {450.3, 200}})};
    n.loggers = {{"A", at(0, 0), ""},     {"B", at(300, 3), ""},  {"C", at(800, 0), ""},
                 {"D", at(450, 200), ""}, {"E", at(600, 20), ""}, {"F", at(700, 0), "nowhere"}};
    std::vector<std::string> problems;
    const PipeGraph g = buildGraph(n, GraphRules{}, problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "logger E lies more than 5 m from every pipe: not on the network");
    EXPECT_EQ(problems[1], "logger F names the pipe nowhere, which is not on the map");
    PairingRules rules;
    const std::vector<LoggerPair> pairs = pairLoggers(n, g, rules, problems);
    // A-C would pass B; B-C is 500 m, B-D 150 + 200 m, C-D 350 + 200 m (more than 500).
    EXPECT_EQ(pairNames(n, pairs), (std::vector<std::string>{"A-B", "B-C", "B-D"}));
    EXPECT_NEAR(pairs[1].metres, 500.0, 0.05);
    ASSERT_EQ(pairs[2].sections.size(), 2u);
    EXPECT_NEAR(pairs[2].sections[0].metres, 150.0, 0.05) << "the branch joins at the main's vertex";
    EXPECT_EQ(pairs[2].sections[1].material, "PE");
    // The place half way along B-C lies on the main at 550 m.
    const LonLat middle = placeOnPath(g, pairs[1].path, 250);
    EXPECT_NEAR(geodesicMetres(middle, at(550, 0)), 0.0, 0.01);
}

TEST(Pairing, SectionsMergeOneMaterialAndLeaveOutTooManyMaterials) {
    struct Case {
        std::vector<Pipe> pipes;
        std::vector<double> sections;  // their lengths; empty: the pair is left out
    };
    const Case cases[] = {
        // Two pipes of one material and velocity are one section.
        {{pipe("a", "steel", 1200, {{0, 0}, {100, 0}}), pipe("b", "steel", 1200, {{100, 0}, {200, 0}})}, {200}},
        // Of one material but another velocity they stay two.
        {{pipe("a", "steel", 1200, {{0, 0}, {100, 0}}), pipe("b", "steel", 1100, {{100, 0}, {200, 0}})}, {100, 100}},
        // A piece under a metre joins its neighbour, which then meets its own kind.
        {{pipe("a", "steel", 1200, {{0, 0}, {100, 0}}), pipe("b", "PE", 400, {{100, 0}, {100.6, 0}}),
          pipe("c", "steel", 1200, {{100.6, 0}, {200, 0}})},
         {200}},
        // Four materials are more than the evaluation takes.
        {{pipe("a", "steel", 1200, {{0, 0}, {50, 0}}), pipe("b", "PE", 400, {{50, 0}, {100, 0}}),
          pipe("c", "Guss", 1250, {{100, 0}, {150, 0}}), pipe("d", "PVC", 450, {{150, 0}, {200, 0}})},
         {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Network n;
        n.pipes = cases[i].pipes;
        n.loggers = {{"A", at(0, 0), ""}, {"B", at(200, 0), ""}};
        std::vector<std::string> problems;
        const PipeGraph g = buildGraph(n, GraphRules{}, problems);
        const std::vector<LoggerPair> pairs = pairLoggers(n, g, PairingRules{}, problems);
        if (cases[i].sections.empty()) {
            EXPECT_TRUE(pairs.empty()) << i;
            ASSERT_EQ(problems.size(), 1u) << i;
            EXPECT_NE(problems[0].find("pair A-B: its path needs 4 sections"), std::string::npos) << problems[0];
            continue;
        }
        ASSERT_EQ(pairs.size(), 1u) << i;
        ASSERT_EQ(pairs[0].sections.size(), cases[i].sections.size()) << i;
        for (std::size_t s = 0; s < cases[i].sections.size(); ++s)
            EXPECT_NEAR(pairs[0].sections[s].metres, cases[i].sections[s], 0.01) << i << " " << s;
    }
}

TEST(PairRows, LoggersMissingOnEitherSideAndShortOverlapsAreReported) {
    Network n;
    n.pipes = {pipe("main", "steel", 1200, {{0, 0}, {400, 0}})};
    n.loggers = {{"A", at(0, 0), ""}, {"B", at(200, 0), ""}, {"C", at(400, 0), ""}};
    std::vector<std::string> problems;
    const PipeGraph g = buildGraph(n, GraphRules{}, problems);
    const std::vector<LoggerPair> pairs = pairLoggers(n, g, PairingRules{}, problems);
    ASSERT_EQ(pairs.size(), 2u);
    auto recording = [](const char* logger, double start, double seconds) {
        LoggerRecording r;
        r.logger = logger;
        r.path = std::string(logger) + ".wav";
        r.start = UtcInstant{1799028000 + std::int64_t(start), start - std::floor(start)};
        r.seconds = seconds;
        return r;
    };
    // B starts 10.5 s after A; C has no recording, Z is not on the map.
    const std::vector<LoggerRecording> recordings{recording("A", 0, 30), recording("B", 10.5, 30),
                                                  recording("Z", 0, 30)};
    const std::vector<PairRow> rows = pairRows(
        n, pairs, recordings, [](const std::vector<PipeSection>&) { return 16.0; }, problems);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].offsetSeconds, 10.5);
    EXPECT_DOUBLE_EQ(rows[0].overlapSeconds, 19.5);
    EXPECT_EQ(problems, (std::vector<std::string>{"logger Z has a recording but is not on the map",
                                                  "logger C is on the map but has no recording"}));
    const std::vector<LoggerRecording> late{recording("A", 0, 30), recording("B", 20, 30), recording("C", 20, 30)};
    problems.clear();
    EXPECT_EQ(pairRows(
                  n, pairs, late, [](const std::vector<PipeSection>&) { return 16.0; }, problems)
                  .size(),
              1u);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("pair A-B: no_overlap: the recordings overlap by 10.0 s, a run needs 16.0 s"),
              std::string::npos)
        << problems[0];
}

}  // namespace
}  // namespace lc::fleet
