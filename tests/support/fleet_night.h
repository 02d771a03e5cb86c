// SPDX-License-Identifier: GPL-3.0-or-later
// A generated night of a small logger network with known leaks, for the
// fleet tests, the cluster test and the benchmark.
//
//   W(0,0) ---- steel DN150 ---- J(300,0) ---- cast iron DN150 ---- E(600,0)
//                                   |
//                             PE, 400 m/s, to N(300,300)
//
// Loggers L1 (0,0), L2 (200,0), L3 (450,0), L4 (600,0), L5 (300,150),
// L6 (300,300) on the pipes, L7 40 m off them; a pipe P4 of a material no
// table knows lies apart. Leak A at (250,0) is heard by L2-L3 and L2-L5,
// leak B at (520,0) by L3-L4. L6 starts long after L5 has ended, L9 has a
// recording but is not on the map, L3 is a Broadcast WAV whose bext chunk
// gives its start, L4 records at 16 kHz.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fleet/geodesy.h"

namespace lc::test {

struct NightPoint {
    double x = 0, y = 0;  // metres east and north of the origin
};

inline const fleet::LonLat kNightOrigin{13.4, 52.5};

inline fleet::LonLat nightLonLat(NightPoint p) {
    const fleet::LocalPlane plane(kNightOrigin);
    return {kNightOrigin.lon + p.x / plane.metresPerDegreeLon, kNightOrigin.lat + p.y / plane.metresPerDegreeLat};
}

inline NightPoint nightPoint(fleet::LonLat p) {
    const fleet::LocalPlane plane(kNightOrigin);
    return {plane.x(p), plane.y(p)};
}

// Seconds of sound from a to b along the tree (both on its pipes).
inline double nightTravel(NightPoint a, NightPoint b) {
    constexpr double kSteel = 1220, kIron = 1250, kPe = 400;  // the table's steel and cast iron at DN150
    auto branch = [](NightPoint p) { return p.y > 0.01 ? 2 : p.x < 300 ? 0 : 1; };
    auto toJunction = [&](NightPoint p) {
        switch (branch(p)) {
            case 0: return (300 - p.x) / kSteel;
            case 1: return (p.x - 300) / kIron;
            default: return p.y / kPe;
        }
    };
    if (branch(a) == branch(b)) {
        const double d = branch(a) == 2 ? std::fabs(a.y - b.y) : std::fabs(a.x - b.x);
        return d / (branch(a) == 0 ? kSteel : branch(a) == 1 ? kIron : kPe);
    }
    return toJunction(a) + toJunction(b);
}

inline const NightPoint kLeakA{250, 0}, kLeakB{520, 0};

struct NightLogger {
    const char* id;
    NightPoint at;
    double startS;  // after 02:00:00 UTC
    int rateHz;
    bool onMap;
};

inline const std::vector<NightLogger>& nightLoggers() {
    static const std::vector<NightLogger> loggers{
        {"L1", {0, 0}, 0.0, 8000, true},       {"L2", {200, 0}, 0.3125, 8000, true},
        {"L3", {450, 0}, 0.0, 8000, true},     {"L4", {600, 0}, 1.0, 16000, true},
        {"L5", {300, 150}, 0.5, 8000, true},   {"L6", {300, 300}, 100.0, 8000, true},
        {"L7", {100, 40}, 0.0, 8000, true},    {"L9", {0, 0}, 0.0, 8000, false},
    };
    return loggers;
}

inline std::string nightCoordinates(std::initializer_list<NightPoint> points) {
    std::string text;
    for (NightPoint p : points) {
        const fleet::LonLat q = nightLonLat(p);
        char item[96];
        std::snprintf(item, sizeof item, "%s[%.10f,%.10f]", text.empty() ? "" : ",", q.lon, q.lat);
        text += item;
    }
    return text;
}

inline void writeNightNetwork(const std::filesystem::path& path) {
    auto pipe = [](const char* id, const char* material, int dn, const char* extra, std::initializer_list<NightPoint> pts) {
        return std::string(R"({"type":"Feature","properties":{"id":")") + id + R"(","material":")" + material +
               R"(","diameter_mm":)" + std::to_string(dn) + extra + R"(},"geometry":{"type":"LineString","coordinates":[)" +
               nightCoordinates(pts) + "]}}";
    };
    std::string features = pipe("P1", "steel", 150, "", {{0, 0}, {150, 0}, {300, 0}}) + ",\n" +
                           pipe("P2", "Guss", 150, "", {{300, 0}, {600, 0}}) + ",\n" +
                           pipe("P3", "PE", 100, R"(,"velocity_m_s":400)", {{300, 0}, {300, 300}}) + ",\n" +
                           pipe("P4", "unobtainium", 100, "", {{0, 100}, {100, 100}});
    for (const NightLogger& l : nightLoggers()) {
        if (!l.onMap) continue;
        features += std::string(",\n") + R"({"type":"Feature","properties":{"logger":")" + l.id +
                    R"("},"geometry":{"type":"Point","coordinates":)" + nightCoordinates({l.at}) + "}}";
    }
    std::ofstream(path) << R"({"type":"FeatureCollection","features":[)" << "\n" << features << "\n]}\n";
}

// The loggers' recordings (`seconds` long) and recordings.csv in `dir`.
inline void writeNightRecordings(const std::filesystem::path& dir, double seconds = 40) {
    constexpr int kSourceRate = 16000;  // the leaks' noise, on the night's own clock
    const double span = 150;            // seconds of the night the sources cover
    std::mt19937 random(20270104);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    std::vector<float> leakA(std::size_t(span * kSourceRate)), leakB(leakA.size());
    for (auto& v : leakA) v = gauss(random);
    for (auto& v : leakB) v = gauss(random);
    std::ofstream index(dir / "recordings.csv");
    index << "logger,file,start\n";
    for (const NightLogger& l : nightLoggers()) {
        const std::string file = std::string(l.id) + ".wav";
        const double heardA = std::exp(-std::fabs(nightTravel(kLeakA, l.at)) * 1220 / 150.0);
        const double heardB = 1.5 * std::exp(-std::fabs(nightTravel(kLeakB, l.at)) * 1250 / 150.0);
        const double delayA = nightTravel(kLeakA, l.at), delayB = nightTravel(kLeakB, l.at);
        const std::size_t frames = std::size_t(seconds * l.rateHz);
        std::vector<short> samples(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = 1.0 + l.startS + double(i) / l.rateHz;  // the sources start a second early
            const auto a = std::size_t(std::lround((t - delayA) * kSourceRate));
            const auto b = std::size_t(std::lround((t - delayB) * kSourceRate));
            double v = 0.5 * gauss(random);
            if (a < leakA.size()) v += heardA * leakA[a];
            if (b < leakB.size()) v += heardB * leakB[b];
            samples[i] = short(std::lround(std::clamp(v * 3000.0, -32767.0, 32767.0)));
        }
        SF_INFO info{};
        info.samplerate = l.rateHz;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open((dir / file).c_str(), SFM_WRITE, &info);
        const bool bext = std::strcmp(l.id, "L3") == 0;
        if (bext) {
            SF_BROADCAST_INFO b{};
            std::memcpy(b.origination_date, "2027-01-04", 10);
            std::memcpy(b.origination_time, "02:00:00", 8);
            const auto reference = std::uint64_t(std::llround((2 * 3600 + l.startS) * l.rateHz));
            b.time_reference_low = std::uint32_t(reference & 0xffffffff);
            b.time_reference_high = std::uint32_t(reference >> 32);
            sf_command(f, SFC_SET_BROADCAST_INFO, &b, sizeof b);
        }
        sf_write_short(f, samples.data(), sf_count_t(samples.size()));
        sf_close(f);
        char start[64];
        std::snprintf(start, sizeof start, "2027-01-04T02:%02d:%09.6fZ", int(l.startS / 60),
                      std::fmod(l.startS, 60.0));
        index << l.id << "," << file << "," << (bext ? "" : start) << "\n";
    }
}

}  // namespace lc::test
