// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli velocity: the sound velocity of a pipe and its range from the
// spread of the material's modulus.
#include <cstdio>
#include <iostream>

#include "dsp/pipe_velocity.h"
#include "engine/velocity_json.h"
#include "tools/cli/commands.h"

namespace lc::cli {
namespace {

// Estimates the sound velocity in a pipe from its fluid, wall and restraint, and prints it as JSON
// or as two lines of text. velocityCommand() converts the options to SI units and calculates once,
// so both forms show the same estimate. A restraint choice other than 1 or 2 counts as anchored.
// The material must be a known one and both pipe dimensions must be set before the command is
// called.
Restraint restraintOf(uint8_t choice) {
    switch (choice) {
        case 1: return Restraint::UpstreamAnchor;
        case 2: return Restraint::ExpansionJoints;
        default: return Restraint::Anchored;
    }
}

}  // namespace

int velocityCommand(const Options& o) {
    const VelocityOptions& v = o.velocity;
    const PipeMaterial& material = *findPipeMaterial(v.material);
    const bool otherFluid = v.bulkModulusGPa.has_value();
    // A given bulk modulus selects another fluid, and its density must then be given too;
    // otherwise the temperature must be one for which water() has a value. 2.2 GPa is passed on as
    // 2.2e9 Pa.
    const Fluid fluid = otherFluid ? Fluid{*v.bulkModulusGPa * 1e9, *v.densityKgM3} : *water(v.temperatureC);
    // Millimetres become metres: a pipe of 110 mm is calculated with 0.11.
    const PipeWall wall{*v.outerDiameter_mm / 1000.0, *v.wall_mm / 1000.0};
    const Restraint chosen = restraintOf(v.restraint);
    const VelocityEstimate e = pipeVelocity(fluid, material, wall, chosen);
    const char* restraint = engine::restraintName(chosen);
    if (o.json) {
        // Repeats the question beside the answer, with the dimensions in millimetres as asked. The
        // temperature is left out for another fluid, where it played no part.
        const engine::VelocityQuestion q{material,
                                         *v.outerDiameter_mm,
                                         *v.wall_mm,
                                         fluid,
                                         otherFluid ? std::nullopt : std::optional<double>(v.temperatureC),
                                         chosen};
        std::cout << engine::velocityJson(q, e).dump(2) << "\n";
        return kExitOk;
    }
    char fluidText[80];
    if (otherFluid)
        std::snprintf(fluidText, sizeof fluidText, "a fluid of %g GPa and %g kg/m3", fluid.bulkModulusPa / 1e9,
                      fluid.densityKgM3);
    else
        std::snprintf(fluidText, sizeof fluidText, "water at %g \u00b0C", v.temperatureC);
    char line[256];
    // The uncertainty and the material's spread are fractions, so 0.05 is printed as 5 %; the
    // modulus goes back from Pa to GPa.
    std::snprintf(line, sizeof line,
                  "%.0f m/s, from %.0f to %.0f m/s (+- %.1f %%)\n%s %g x %g mm, E %g GPa +- %g %%, %s, restraint %s\n",
                  e.velocity, e.low, e.high, 100.0 * e.relativeUncertainty(), material.name.c_str(),
                  *v.outerDiameter_mm, *v.wall_mm, material.modulusPa / 1e9, 100.0 * material.spread, fluidText,
                  restraint);
    std::cout << line;
    return kExitOk;
}

}  // namespace lc::cli
