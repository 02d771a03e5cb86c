// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet mode at scale: a street grid of about 1,000 km of pipes with
// 10,000 loggers (read from GeoJSON with GDAL, the graph, the pairing) and
// the mapping of a result for every pair; then a night of 33 loggers in a
// row, two leaks, evaluated pair by pair through the batch on one worker
// and on one per core, and mapped. Prints pairs per second for each step.
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dialogs/velocity_tables.h"
#include "fleet/geodesy.h"
#include "fleet/leak_map.h"
#include "fleet/network_reader.h"
#include "fleet/pair_manifest.h"
#include "fleet/pairing.h"
#include "fleet/pipe_graph.h"
#include "fleet/table_velocity.h"
#include "platform/cpu_budget.h"
#include "tools/cli/batch_manifest.h"
#include "tools/cli/batch_runner.h"

namespace fs = std::filesystem;
using namespace lc;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kGrid = 71;  // nodes a side: 2 * 71 * 70 streets of 100 m, 994 km
constexpr double kStreetMetres = 100;
constexpr int kLoggers = 10000;
const fleet::LonLat kOrigin{13.0, 52.0};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The scale at kOrigin serves every point, so x and y are plain east and north offsets in metres
// and one metre step is the same change in degrees anywhere on the grid.
fleet::LonLat at(double x, double y) {
    const fleet::LocalPlane plane(kOrigin);
    return {kOrigin.lon + x / plane.metresPerDegreeLon, kOrigin.lat + y / plane.metresPerDegreeLat};
}

std::string point(double x, double y) {
    const fleet::LonLat p = at(x, y);
    char text[64];
    // Nine decimals of a degree are about 0.1 mm on the ground, so rounding in the text does not
    // shift pipes or loggers noticeably.
    std::snprintf(text, sizeof text, "[%.9f,%.9f]", p.lon, p.lat);
    return text;
}

// The street grid and the loggers at random places along the streets, up
// to 2 m beside them.
void writeGrid(const fs::path& path) {
    std::ofstream out(path);
    out << R"({"type":"FeatureCollection","features":[)"
        << "\n";
    const char* materials[] = {"Guss", "Stahl", "PE", "PVC"};
    int id = 0;
    bool first = true;
    // The separator goes before every feature but the first, because JSON allows no comma after
    // the last one.
    auto feature = [&](const std::string& text) {
        out << (first ? "" : ",\n") << text;
        first = false;
    };
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            for (int d = 0; d < 2; ++d) {
                // Direction 0 runs from node (i, j) to (i + 1, j), direction 1 to (i, j + 1).
                // Nodes on the far edge have no neighbour that way, which leaves 70 * 71 streets
                // in each direction, 9,940 in all. Streets that meet at a node get the same
                // coordinate text for it.
                if ((d == 0 && i + 1 >= kGrid) || (d == 1 && j + 1 >= kGrid)) continue;
                const double x = i * kStreetMetres, y = j * kStreetMetres;
                const double x2 = d == 0 ? x + kStreetMetres : x, y2 = d == 1 ? y + kStreetMetres : y;
                // Ids start at P1. The material follows i + j, so it changes from node to node
                // along a street line: node (2, 3) gives 5 % 4 = 1, "Stahl", for both streets that
                // start there.
                feature(std::string(R"({"type":"Feature","properties":{"id":"P)") + std::to_string(++id) +
                        R"(","material":")" + materials[(i + j) % 4] +
                        R"(","diameter_mm":150},"geometry":{"type":"LineString","coordinates":[)" + point(x, y) + "," +
                        point(x2, y2) + "]}}");
            }
    // The fixed seed gives the same grid on every run of a build, so its timings can be compared.
    std::mt19937 random(11);
    // A street index stops at 69, since a street needs a node at its far end, while 71 parallel
    // lines can be chosen across. Loggers stay at least 5 m from the nodes along their street.
    std::uniform_int_distribution<int> street(0, kGrid - 2), across(0, kGrid - 1);
    std::uniform_real_distribution<double> along(5, kStreetMetres - 5), beside(-2, 2);
    for (int l = 0; l < kLoggers; ++l) {
        const bool east = l % 2 == 0;
        const double a = street(random) * kStreetMetres + along(random),
                     b = across(random) * kStreetMetres + beside(random);
        feature(std::string(R"({"type":"Feature","properties":{"logger":"G)") + std::to_string(l) +
                R"("},"geometry":{"type":"Point","coordinates":)" + (east ? point(a, b) : point(b, a)) + "}}");
    }
    out << "\n]}\n";
}

// A result line for every pair: the leak half way.
std::string resultLines(const fleet::Network& n, const std::vector<fleet::LoggerPair>& pairs) {
    std::string lines;
    for (const auto& p : pairs) {
        char line[256];
        // One JSON object per line, with the pair's loggers named in the order of the pair. A path
        // of 320 m puts the leak at 160.000 m.
        std::snprintf(line, sizeof line,
                      R"({"loggers":["%s","%s"],"distance_ch1_fine_m":%.3f,"distance_uncertainty_m":0.02,)"
                      R"("band_coherence":{"at_peak":0.3,"at_peak_noise":0.01}})"
                      "\n",
                      n.loggers[std::size_t(p.logger1)].id.c_str(), n.loggers[std::size_t(p.logger2)].id.c_str(),
                      p.metres / 2);
        lines += line;
    }
    return lines;
}

// 33 loggers 150 m apart on a steel main, 30 s each at 8 kHz, two leaks.
void writeLine(const fs::path& dir) {
    constexpr int kRate = 8000, kCount = 33;
    constexpr double kSpacing = 150, kVelocity = 1220, kSeconds = 30;
    // Both leaks lie off the middle between their neighbours: 1000 m is 100 m past N6 and 50 m
    // before N7, 3700 m is 100 m past N24 and 50 m before N25.
    const double leaks[] = {1000, 3700};
    std::mt19937 random(5);
    std::normal_distribution<float> gauss(0, 1);
    // The sources last 6 s longer than a recording, because the sample index below is shifted by
    // up to 5 s.
    const std::size_t span = std::size_t((kSeconds + 6) * kRate);
    std::vector<std::vector<float>> sources(std::size(leaks), std::vector<float>(span));
    for (auto& s : sources)
        for (auto& v : s) v = gauss(random);
    std::ofstream net(dir / "network.geojson"), index(dir / "recordings.csv");
    // The main is a single straight pipe of 32 * 150 = 4800 m. The feature array stays open, and
    // each logger then adds itself with a leading comma.
    net << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"id":"main","material":"Stahl","diameter_mm":150},"geometry":{"type":"LineString","coordinates":[)"
        << point(0, 0) << "," << point(kSpacing * (kCount - 1), 0) << "]}}";
    index << "logger,file,start\n";
    for (int l = 0; l < kCount; ++l) {
        const double x = l * kSpacing;
        net << ",\n"
            << R"({"type":"Feature","properties":{"logger":"N)" << l
            << R"("},"geometry":{"type":"Point","coordinates":)" << point(x, 0) << "}}";
        std::vector<short> samples(std::size_t(kSeconds * kRate));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Each logger draws its own background noise, so only the leak sources are common to
            // two recordings.
            double v = 0.5 * gauss(random);
            for (std::size_t k = 0; k < std::size(leaks); ++k) {
                const double d = std::fabs(leaks[k] - x);
                // A farther logger reads an earlier source sample and so hears the same sound
                // later: at 610 m the travel time is 0.5 s and the shift 36,000 samples instead of
                // 40,000. The longest way, 3800 m, takes about 3.1 s, so the index never falls
                // below zero. The level drops to 37 % every 300 m.
                v += std::exp(-d / 300) * sources[k][i + std::size_t(std::lround((5 - d / kVelocity) * kRate))];
            }
            // The limit comes before the conversion, since a peak beyond 16 bits would otherwise
            // turn into a wrong sample, possibly of the opposite sign.
            samples[i] = short(std::lround(std::clamp(v * 3000, -32767.0, 32767.0)));
        }
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        const std::string file = "N" + std::to_string(l) + ".wav";
        SNDFILE* f = sf_open((dir / file).c_str(), SFM_WRITE, &info);
        sf_write_short(f, samples.data(), sf_count_t(samples.size()));
        sf_close(f);
        // All recordings carry the same start time, so equal sample numbers mean the same moment
        // at every logger.
        index << "N" << l << "," << file << ",2027-01-04T02:00:00Z\n";
    }
    net << "\n]}\n";
}

}  // namespace

int main() {
    // The process id keeps the folders of two runs at the same time apart.
    const fs::path root = fs::temp_directory_path() / ("lc-fleet-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "program");
    ProgramFiles files;
    setBuiltinVelocityTable(files);
    const fleet::VelocityLookup velocity = fleet::tableVelocity(files.ivmat);

    writeGrid(root / "grid.geojson");
    std::vector<std::string> problems;
    fleet::Network grid;
    auto start = Clock::now();
    fleet::readNetwork((root / "grid.geojson").string(), velocity, grid, problems);
    const double read = secondsSince(start);
    start = Clock::now();
    const fleet::PipeGraph graph = fleet::buildGraph(grid, fleet::GraphRules{}, problems);
    const double built = secondsSince(start);
    start = Clock::now();
    const std::vector<fleet::LoggerPair> pairs = fleet::pairLoggers(grid, graph, fleet::PairingRules{}, problems);
    const double paired = secondsSince(start);
    // The result lines are made outside the timed steps, so that the mapping figure covers
    // mapLeaks alone.
    const std::string lines = resultLines(grid, pairs);
    start = Clock::now();
    const std::vector<fleet::Leak> leaks = fleet::mapLeaks(grid, graph, pairs, lines, problems);
    const double mapped = secondsSince(start);
    std::printf("fleet: %zu pipes (%.0f km), %zu loggers, %zu pairs within 500 m\n", grid.pipes.size(),
                (2.0 * kGrid * (kGrid - 1) * kStreetMetres) / 1000, grid.loggers.size(), pairs.size());
    std::printf("  read (GDAL, GeoJSON)   %7.2f s\n", read);
    std::printf("  graph and snapping     %7.2f s\n", built);
    std::printf("  pairing                %7.2f s   %9.0f pairs/s\n", paired, double(pairs.size()) / paired);
    std::printf("  mapping                %7.2f s   %9.0f pairs/s (%zu leaks)\n", mapped, double(pairs.size()) / mapped,
                leaks.size());

    const fs::path night = root / "night";
    fs::create_directories(night / "out");
    writeLine(night);
    fleet::Network line;
    problems.clear();
    fleet::readNetwork((night / "network.geojson").string(), velocity, line, problems);
    const fleet::PipeGraph lineGraph = fleet::buildGraph(line, fleet::GraphRules{}, problems);
    const std::vector<fleet::LoggerPair> linePairs = fleet::pairLoggers(line, lineGraph, fleet::PairingRules{},
                                                                        problems);
    std::vector<fleet::LoggerRecording> recordings;
    fleet::readRecordingsIndex(night / "recordings.csv", recordings, problems);
    const std::vector<fleet::PairRow> rows = fleet::pairRows(
        line, linePairs, recordings, [](const std::vector<fleet::PipeSection>&) { return 20.0; }, problems);
    // The stream is a temporary that closes at the end of this statement, so the table is
    // completely on disk when readManifest opens it.
    std::ofstream(night / "out/pairs.csv") << fleet::pairsCsv(line, rows, night / "out");
    cli::Manifest manifest;
    std::string error;
    if (!cli::readManifest(night / "out/pairs.csv", manifest, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The folder has to be set before the rows are copied into the rounds, as the copies take
    // their options from here.
    for (auto& row : manifest.rows) row.options.dir = (root / "program").string();
    if (!cli::prepareSharedFolder(manifest, (root / "program").string())) return 1;
    // The night's 32 pairs twenty times over, for a time that load and the
    // start of the workers do not decide; the results of the last round map.
    cli::Manifest rounds = manifest;
    // The count starts at 1 because the rounds already hold one copy: 32 rows become 640.
    for (int r = 1; r < 20; ++r) rounds.rows.insert(rounds.rows.end(), manifest.rows.begin(), manifest.rows.end());
    std::string results;
    for (std::size_t jobs : {std::size_t(1), std::size_t(usableCpus())}) {
        int failures = 0;
        // Without this the second pass would append to the first, and every pair would reach the
        // mapping twice.
        results.clear();
        start = Clock::now();
        // The callback changes the failure count and the results without a lock, so its calls must
        // not overlap.
        cli::runBatchRows(rounds, jobs, [&](std::size_t row, const cli::CommandOutcome& o) {
            failures += o.exitCode != 0;
            // Failures count in every round, but only the last one is kept: of 640 rows, 0 to 607
            // end here and 608 to 639 go on.
            if (row < rounds.rows.size() - manifest.rows.size()) return true;
            nlohmann::ordered_json j = o.json;
            // The logger names tie an outcome to its pair, in the same form as the lines written
            // by resultLines.
            j["loggers"] = {rounds.rows[row].logger1, rounds.rows[row].logger2};
            results += j.dump() + "\n";
            return true;
        });
        const double seconds = secondsSince(start);
        std::printf("  evaluation, %2zu worker%s %6.2f s   %9.1f pairs/s (%zu pairs of 30 s at 8 kHz, %d failed)\n",
                    jobs, jobs == 1 ? " " : "s", seconds, double(rounds.rows.size()) / seconds, rounds.rows.size(),
                    failures);
    }
    // The results are those of the last pass, the one with a worker per usable core.
    const std::vector<fleet::Leak> found = fleet::mapLeaks(line, lineGraph, linePairs, results, problems);
    std::printf("  the night's leaks: %zu (at", found.size());
    for (const auto& leak : found) {
        const auto& h = leak.best();
        // Distances are measured from the first logger, which stands at the start of the main, so
        // they compare directly with the placed 1000 and 3700 m.
        std::printf(" %.1f m", fleet::geodesicMetres(line.loggers[0].place, h.place));
    }
    std::printf(" from N0; placed at 1000 and 3700 m)\n");
    fs::remove_all(root);
    return 0;
}
