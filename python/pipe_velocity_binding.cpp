// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/pipe_velocity_binding.h"

#include <cstdio>
#include <stdexcept>

#include "dsp/pipe_velocity.h"
#include "engine/json_schema_version.h"

namespace py = pybind11;

namespace lc::python {
namespace {

Restraint restraintNamed(const std::string& name) {
    if (name == "anchored") return Restraint::Anchored;
    if (name == "upstream") return Restraint::UpstreamAnchor;
    if (name == "joints") return Restraint::ExpansionJoints;
    throw py::value_error("restraint: \"" + name + "\" is not one of anchored, upstream, joints");
}

std::string materialKeys() {
    std::string keys;
    for (const PipeMaterial& m : pipeMaterials()) keys += (keys.empty() ? "" : ", ") + m.key;
    return keys;
}

Fluid fluidOf(double temperatureC, std::optional<double> bulkModulusGPa, std::optional<double> densityKgM3) {
    if (bulkModulusGPa.has_value() != densityKgM3.has_value())
        throw py::value_error("bulk_modulus_gpa and density_kg_m3 are given together or not at all");
    if (bulkModulusGPa) {
        if (!(*bulkModulusGPa > 0) || !(*densityKgM3 > 0))
            throw py::value_error("the fluid's bulk modulus and density must be more than 0");
        return Fluid{*bulkModulusGPa * 1e9, *densityKgM3};
    }
    if (const std::optional<Fluid> w = water(temperatureC)) return *w;
    char rule[120];
    std::snprintf(rule, sizeof rule, "temperature: the water's temperature must lie between %g and %g \u00b0C",
                  lowestWaterTemperatureC(), highestWaterTemperatureC());
    throw py::value_error(rule);
}

}  // namespace

py::dict pipeVelocity(const std::string& material, double odMm, double wallMm, double temperatureC,
                      const std::string& restraint, std::optional<double> bulkModulusGPa,
                      std::optional<double> densityKgM3) {
    const PipeMaterial* m = findPipeMaterial(material);
    if (!m) throw py::value_error("material: unknown material \"" + material + "\"; known are " + materialKeys());
    const PipeWall wall{odMm / 1000.0, wallMm / 1000.0};
    switch (wallProblem(wall)) {
        case WallProblem::None: break;
        case WallProblem::NotPositive: throw py::value_error("the outer diameter and the wall must be more than 0 mm");
        case WallProblem::TooThick: {
            char text[200];
            std::snprintf(
                text, sizeof text,
                "a wall of %g mm leaves no bore in an outer diameter of %g mm; it must be thinner than half of it",
                wallMm, odMm);
            throw py::value_error(text);
        }
    }
    const Fluid fluid = fluidOf(temperatureC, bulkModulusGPa, densityKgM3);
    const VelocityEstimate e = lc::pipeVelocity(fluid, *m, wall, restraintNamed(restraint));
    py::dict d;
    d["schema_version"] = engine::kJsonSchemaVersion;
    d["material"] = m->key;
    d["outer_diameter_mm"] = odMm;
    d["wall_mm"] = wallMm;
    d["fluid"] = bulkModulusGPa ? "given" : "water";
    d["temperature_c"] = bulkModulusGPa ? py::object(py::none()) : py::object(py::float_(temperatureC));
    d["bulk_modulus_gpa"] = fluid.bulkModulusPa / 1e9;
    d["density_kg_m3"] = fluid.densityKgM3;
    d["restraint"] = restraint;
    d["modulus_gpa"] = m->modulusPa / 1e9;
    d["modulus_spread"] = m->spread;
    d["velocity_mps"] = e.velocity;
    d["velocity_low_mps"] = e.low;
    d["velocity_high_mps"] = e.high;
    d["velocity_uncertainty"] = e.relativeUncertainty();
    return d;
}

}  // namespace lc::python
