// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record of an evaluation: how the passes of a run are made
// and how their spectra are evaluated. Each evaluation setting is applied
// only when given, so a stored measurement keeps everything else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lc::engine {

struct Section {
    Section() = default;
    Section(float length, float velocity) : length_m(length), velocity_mps(velocity) {}

    float length_m = 0;
    float velocity_mps = 0;
    // The pipe the velocity was computed from (its material key, outer
    // diameter and wall), and the velocity's relative uncertainty from the
    // material's spread; empty for a velocity given as it is.
    std::string material;
    double outerDiameter_mm = 0, wall_mm = 0;
    std::optional<double> velocityUncertainty;
};

struct Band {
    float low_hz = 0;
    float high_hz = 0;
};

struct EvaluationSettings {
    std::vector<Section> sections;  // 1..3 when given
    std::optional<uint8_t> kind;    // 0 cross, 1 auto yellow, 2 auto green
    std::optional<uint8_t> curve;   // 0 correlation, 1 TOP
    std::optional<uint8_t> window;  // 0 rectangle, 1 Hanning
    std::optional<Band> band;
    bool coherentBand = false;   // the band from the coherence
    std::vector<Band> excluded;  // up to nine
    bool autoFilter = false;
    double waterTemperatureC = 10.0;            // for sections given by their pipe
    std::optional<double> velocityUncertainty;  // relative, for every section
    std::optional<double> lengthUncertainty;    // relative, for every section
    std::optional<double> lengthUncertaintyM;   // metres, for every section
};

// How a run makes its passes (ignored for a stored measurement).
struct RunSettings {
    int passes = 16;
    bool allPasses = false;           // every full block of a recording
    std::optional<float> samplingHz;  // empty: the set-up chooses
    std::optional<uint8_t> combine;   // 0 sum, 1 average
    uint8_t suppression = 2;          // 0 manual, 1 automatic, 2 off
};

struct Settings {
    EvaluationSettings evaluation;
    RunSettings run;
    std::string programFolder;  // where the start files live; empty: the per-user data folder
    std::string outFile;        // the measurement is written there when named
};

}  // namespace lc::engine
