// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the generated night of tests/support/fleet_night.h into a folder:
// network.geojson, recordings.csv and the loggers' recordings.
#include <cstdio>
#include <filesystem>

#include "tests/support/fleet_night.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fleet_night DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    lc::test::writeNightNetwork(dir / "network.geojson");
    lc::test::writeNightRecordings(dir);
    return 0;
}
