// SPDX-License-Identifier: GPL-3.0-or-later
// A logger network as it comes from the map: pipes (lines with their
// material, diameter and optionally wall and sound velocity) and loggers
// (points with their id and optionally the pipe they sit on). Coordinates
// are longitude and latitude on WGS 84, whatever the file's reference system.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lc::fleet {

struct LonLat {
    double lon = 0;
    double lat = 0;
};

struct Pipe {
    std::string id;
    std::string material;
    double diameterMm = 0;
    std::optional<double> wallMm;
    double velocityMps = 0;         // given, or from the velocity table
    std::vector<LonLat> points;     // two or more
};

struct Logger {
    std::string id;
    LonLat place;
    std::string pipe;  // the pipe it sits on; empty: the nearest within the snap distance
};

struct Network {
    std::vector<Pipe> pipes;
    std::vector<Logger> loggers;
};

// A material's sound velocity at a diameter; nullopt when the table knows
// neither the material nor a velocity at that diameter.
using VelocityLookup = std::function<std::optional<double>(const std::string& material, double diameterMm)>;

}  // namespace lc::fleet
