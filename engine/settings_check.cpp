// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/settings_check.h"

#include <cmath>
#include <cstdio>

namespace lc::engine {
namespace {

// Checks settings and the velocity calculator's inputs against their limits, each check returning
// a message for the caller to show, or an empty string when the input passes. settingsProblem goes
// through the record in a fixed order and stops at the first problem, so a record with several
// gets one message. The chosen band and the excluded ones share bandProblem, which puts the
// caller's name for the band in front. The remaining functions turn the verdicts of the material
// lookup, wallProblem and water into text.
std::string bandProblem(const Band& b, const char* name) {
    // The negated comparisons also refuse NaN, which fails every comparison. An infinite HIGH
    // would pass both, hence the separate test.
    if (!(b.low_hz >= 0.0f) || !(b.high_hz > b.low_hz) || !std::isfinite(b.high_hz))
        return std::string(name) + ": need 0 <= LOW < HIGH";
    return {};
}

}  // namespace

std::string settingsProblem(const Settings& s) {
    const EvaluationSettings& e = s.evaluation;
    // An empty list passes: it means that no sections were given.
    if (e.sections.size() > 3) return "sections: give one to three sections L:V";
    for (const Section& section : e.sections) {
        if (!(section.length_m >= kMinLength && section.length_m <= kMaxLength))
            return "sections: a length must lie between 1 and 3000 m";
        if (!(section.velocity_mps >= kMinVelocity && section.velocity_mps <= kMaxVelocity))
            return "sections: a sound velocity must lie between 150 and 2000 m/s";
    }
    if (e.kind && *e.kind > 2) return "kind: expected cross|auto1|auto2";
    if (e.curve && *e.curve > 1) return "curve: expected corr|top";
    if (e.window && *e.window > 1) return "window: expected rect|hanning";
    if (e.band)
        if (std::string p = bandProblem(*e.band, "band"); !p.empty()) return p;
    if (e.excluded.size() > 9) return "exclude: at most nine bands";
    for (const Band& b : e.excluded)
        if (std::string p = bandProblem(b, "exclude"); !p.empty()) return p;
    if (e.coherentBand && e.autoFilter)
        return "band coherent and the automatic filter each choose the band; give one of them";
    const RunSettings& r = s.run;
    // With allPasses set the count is not looked at, so any value in it passes.
    if (!r.allPasses && (r.passes < 1 || r.passes > 100000)) return "passes: a whole number from 1";
    if (r.samplingHz && !(*r.samplingHz >= 100.0f && *r.samplingHz <= 100000.0f))
        return "sampling: 100 to 100000 Hz or auto";
    if (r.combine && *r.combine > 1) return "combine: expected sum|average";
    if (r.suppression > 2) return "suppression: expected manual|auto|off";
    return {};
}

std::string materialProblem(std::string_view key) {
    if (findPipeMaterial(key)) return {};
    std::string keys;
    for (const PipeMaterial& m : pipeMaterials()) keys += (keys.empty() ? "" : ", ") + m.key;
    return "unknown material \"" + std::string(key) + "\"; known are " + keys;
}

std::string pipeWallProblem(const PipeWall& w) {
    switch (wallProblem(w)) {
        case WallProblem::None: return {};
        case WallProblem::NotPositive: return "the outer diameter and the wall must be more than 0 mm";
        case WallProblem::TooThick: break;
    }
    char text[200];
    // PipeWall holds metres and the message speaks of millimetres: 0.06 m is shown as 60 mm.
    std::snprintf(text, sizeof text,
                  "a wall of %g mm leaves no bore in an outer diameter of %g mm; it must be thinner than half of it",
                  w.thicknessM * 1000.0, w.outerDiameterM * 1000.0);
    return text;
}

std::string waterTemperatureProblem(double temperatureC) {
    if (water(temperatureC)) return {};
    char text[120];
    std::snprintf(text, sizeof text, "the water's temperature must lie between %g and %g \u00b0C",
                  lowestWaterTemperatureC(), highestWaterTemperatureC());
    return text;
}

}  // namespace lc::engine
