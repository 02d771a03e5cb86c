// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-fleetmap NETWORK LEAKS.geojson OUT.png: draws a night's leaks
// over its network.
#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "dialogs/velocity_tables.h"
#include "fleet/network_reader.h"
#include "fleet/table_velocity.h"
#include "tools/fleetmap/leak_picture.h"

// Reads a pipe network and a GeoJSON file of leaks, turns each feature into a MappedLeak and saves
// the picture drawLeakPicture makes of both. The network comes first: without pipes the program
// stops before the leaks are opened. Wrong usage ends with 2, input or output that fails with 3.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: leakcorr-fleetmap NETWORK LEAKS.geojson OUT.png\n");
        return 2;
    }
    lc::ProgramFiles files;
    lc::setBuiltinVelocityTable(files);
    lc::fleet::Network network;
    std::vector<std::string> problems;
    // Pipes the night could not use are still drawn where they can be.
    lc::fleet::readNetwork(
        argv[1], [](const std::string&, double) { return std::optional<double>(1000.0); }, network, problems);
    if (network.pipes.empty()) {
        std::fprintf(stderr, "leakcorr-fleetmap: %s\n", problems.empty() ? "no pipes" : problems.front().c_str());
        return 3;
    }
    std::ifstream in(argv[2]);
    // With exceptions off, a parse error yields a discarded value instead of a throw. A file that
    // cannot be opened reads as empty text and so ends in the same message below.
    const nlohmann::json leaks = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr,
                                                       false);
    if (leaks.is_discarded() || !leaks.contains("features")) {
        std::fprintf(stderr, "leakcorr-fleetmap: %s is no GeoJSON FeatureCollection\n", argv[2]);
        return 3;
    }
    std::vector<lc::fleetmap::MappedLeak> mapped;
    for (const auto& f : leaks["features"]) {
        const auto& c = f["geometry"]["coordinates"];
        // GeoJSON puts longitude before latitude. Absent properties fall back to 0; a "pairs"
        // array of three entries counts as 3.
        mapped.push_back({{c[0].get<double>(), c[1].get<double>()},
                          f["properties"].value("uncertainty_m", 0.0),
                          int(f["properties"].value("pairs", nlohmann::json::array()).size())});
    }
    if (!lc::fleetmap::drawLeakPicture(network, mapped, 1200, 800).save(argv[3])) {
        std::fprintf(stderr, "leakcorr-fleetmap: cannot write %s\n", argv[3]);
        return 3;
    }
    return 0;
}
